// The whole-file reader and FileExists: plain POSIX reads in blocks, stat for the kind of name.
#include "platform/file_reading.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

Problem Refusal(ProblemCode code) {
    switch (code) {
    case ProblemCode::NotFound:
        return Fail(code, "not found");
    case ProblemCode::IsDirectory:
        return Fail(code, "is a directory");
    case ProblemCode::NotRegular:
        return Fail(code, "not a regular file");
    case ProblemCode::TooLarge:
        return Fail(code, "is too large");
    case ProblemCode::NoHeader:
        return Fail(code, "has no header");
    default:
        return Fail(ProblemCode::Unreadable, "cannot be read");
    }
}

Problem OpenError(int error) {
    if (error == ENOENT || error == ENOTDIR) return Refusal(ProblemCode::NotFound);
    if (error == EISDIR) return Refusal(ProblemCode::IsDirectory);
    return Refusal(ProblemCode::Unreadable);
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// The first line of what has been read so far, once it is complete (a line end has come, or
// MaxHeaderBytes have come without one, or the file ended); false while more is needed.
bool FirstLine(std::string_view text, bool ended, std::string_view& line) {
    std::size_t end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) {
        line = text.substr(0, std::min(end, MaxHeaderBytes));
        return true;
    }
    if (text.size() >= MaxHeaderBytes || ended) {
        line = text.substr(0, MaxHeaderBytes);
        return true;
    }
    return false;
}

} // namespace

Problem ReadWholeFile(const std::string& path, std::string& contents, std::size_t maxBytes,
                      const HeaderCheck& header) {
    if (path.empty()) return Refusal(ProblemCode::NotFound);
    // A FIFO, device or socket is refused before it is opened, and the open itself never
    // waits: a FIFO without a writer (or one put in place meanwhile) must not hold the program.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return OpenError(errno);
    if (S_ISDIR(status.st_mode)) return Refusal(ProblemCode::IsDirectory);
    if (!S_ISREG(status.st_mode)) return Refusal(ProblemCode::NotRegular);
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) return OpenError(errno);
    if (fstat(file.fd, &status) != 0) return Refusal(ProblemCode::Unreadable);
    if (S_ISDIR(status.st_mode)) return Refusal(ProblemCode::IsDirectory);
    if (!S_ISREG(status.st_mode)) return Refusal(ProblemCode::NotRegular);
    // The size is known at once (it is refused once its first line has been looked at, which
    // tells the more useful reason); a file that grows meanwhile is counted as it is read.
    const bool tooLarge = maxBytes != NoSizeLimit &&
                          static_cast<unsigned long long>(status.st_size) > maxBytes;
    if (tooLarge && !header) return Refusal(ProblemCode::TooLarge);

    std::string text;
    // Room for the whole file at once, so that a large one (a genome) is not copied as the
    // text grows and never needs twice its size.
    if (!tooLarge) text.reserve(static_cast<std::size_t>(status.st_size) + 1);
    bool headerSeen = !header;
    char block[65536];
    for (;;) {
        ssize_t n = read(file.fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refusal(errno == EISDIR ? ProblemCode::IsDirectory : ProblemCode::Unreadable);
        }
        bool ended = n == 0;
        // Never more than maxBytes + 1 bytes are kept: one more than allowed tells the size.
        std::size_t room = maxBytes == NoSizeLimit ? static_cast<std::size_t>(n)
                                                   : maxBytes + 1 - text.size();
        text.append(block, std::min(static_cast<std::size_t>(n), room));
        std::string_view line;
        if (!headerSeen && FirstLine(text, ended, line)) {
            if (!header(line)) return Refusal(ProblemCode::NoHeader);
            headerSeen = true;
            if (tooLarge) return Refusal(ProblemCode::TooLarge);
        }
        if (maxBytes != NoSizeLimit && text.size() > maxBytes)
            return Refusal(ProblemCode::TooLarge);
        if (ended) break;
    }
    contents = std::move(text);
    return {};
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    // O_NONBLOCK: a FIFO without a writer must not hold the test up.
    Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat status;
    return file.fd >= 0 && fstat(file.fd, &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace files
