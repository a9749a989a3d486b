// File services: whole-file replacement through a temporary file and rename.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

bool WriteAll(int fd, const std::string& contents) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int CreateReplacement(const std::string& path, std::string& tempPath) {
    // The temporary file lives beside the target so that rename stays within one file system.
    tempPath = path + ".tmpXXXXXX";
    int fd = mkstemp(tempPath.data());
    if (fd < 0) return -1;
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & umask.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

bool ReplaceFile(const std::string& path, const std::string& contents) {
    std::string temp;
    int fd = CreateReplacement(path, temp);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, contents) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

} // namespace files
