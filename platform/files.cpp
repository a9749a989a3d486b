// Safe file writing: devices in place, links followed, hard links and foreign owners kept,
// temporary files renamed into place and removed on failure or on a terminating signal.
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace files {

namespace {

constexpr int MaxLinkHops = 40; // as the kernel's own limit on a chain of links
constexpr std::size_t CopyBlock = 1 << 16;

// --- Temporary files that a terminating signal removes -------------------------------------

// The handler may run at any moment, so the names live in fixed storage and each slot is
// published with one atomic flag: a slot is written completely before it is marked used.
constexpr int MaxTemporaries = 16;
constexpr std::size_t SlotLength = PATH_MAX + 32;
struct TemporarySlot {
    std::atomic<int> used{0};
    char name[SlotLength];
};
TemporarySlot temporaries[MaxTemporaries];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the flags");

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes every temporary file, then ends the program as the signal would have (the action
// was reset to the default on entry, so raising it again terminates). Only async-signal-safe
// calls here: unlink and raise.
extern "C" void RemoveTemporariesAndDie(int signal) {
    for (TemporarySlot& slot : temporaries)
        if (slot.used.load() != 0) unlink(slot.name);
    raise(signal);
}

// Puts the cleanup handler on each signal whose action is still the default. A program that
// handles a signal itself (to stop and save) keeps its handler: the write then finishes and
// removes its temporary file in the ordinary way.
void InstallCleanup() {
    for (int signal : CleanupSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

// Keeps the cleanup signals away while a temporary file is created, renamed or copied, so
// that it is always either registered or gone, and a copy over an old file is never cut off.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : CleanupSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

void Register(const std::string& name) {
    InstallCleanup();
    if (name.size() >= SlotLength) return;
    for (TemporarySlot& slot : temporaries) {
        if (slot.used.load() != 0) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.used.store(1);
        return;
    }
}

void Unregister(const std::string& name) {
    for (TemporarySlot& slot : temporaries)
        if (slot.used.load() != 0 && name == slot.name) {
            slot.used.store(0);
            return;
        }
}

// Creates a temporary file from a mkstemp pattern and registers it; -1 with errno on failure.
// The name is made absolute first, so that the signal handler finds the file even after the
// program has changed its working folder.
int MakeTemporary(std::string& pattern) {
    if (!pattern.empty() && pattern.front() != '/') {
        std::string folder(PATH_MAX, '\0');
        if (getcwd(folder.data(), folder.size()) != nullptr)
            pattern = std::string(folder.c_str()) + "/" + pattern;
    }
    SignalsHeld held;
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) Register(pattern);
    return fd;
}

void RemoveTemporary(const std::string& name) {
    SignalsHeld held;
    unlink(name.c_str());
    Unregister(name);
}

// --- Opening ---------------------------------------------------------------------------------

std::string FolderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return "";
    return name.substr(0, slash + 1);
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool Fail(OutputFile& output, int error) {
    output.error = error;
    return false;
}

bool AttachStream(OutputFile& output, int fd) {
    output.file = fdopen(fd, "wb");
    if (output.file != nullptr) return true;
    int error = errno;
    close(fd);
    if (output.targetFd >= 0) close(output.targetFd);
    output.targetFd = -1;
    if (!output.temporary.empty()) RemoveTemporary(output.temporary);
    output.temporary.clear();
    return Fail(output, error);
}

// A device, FIFO or socket: written where it is. A socket is connected to, as a stream if it
// takes one, else as datagrams.
bool OpenInPlace(OutputFile& output, const struct stat& info) {
    output.way = OutputWay::InPlace;
    if (!S_ISSOCK(info.st_mode)) {
        int fd = open(output.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Fail(output, errno);
        return AttachStream(output, fd);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (output.target.size() >= sizeof address.sun_path) return Fail(output, ENAMETOOLONG);
    std::memcpy(address.sun_path, output.target.c_str(), output.target.size() + 1);
    for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
        int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
        if (fd < 0) return Fail(output, errno);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return AttachStream(output, fd);
        int error = errno;
        close(fd);
        if (error != EPROTOTYPE) return Fail(output, error);
    }
    return Fail(output, EPROTOTYPE);
}

// A temporary file beside the target, to be renamed over it. With an old file it takes the
// old permissions and owner; false (temporary removed) when that owner cannot be kept.
bool OpenBeside(OutputFile& output, const struct stat* old) {
    std::string pattern = output.target + ".tmpXXXXXX";
    int fd = MakeTemporary(pattern);
    if (fd < 0 && errno == ENAMETOOLONG) {
        pattern = FolderOf(output.target) + ".tmpXXXXXX";
        fd = MakeTemporary(pattern);
    }
    if (fd < 0) return Fail(output, errno);
    output.temporary = pattern;
    mode_t mode = old != nullptr ? (old->st_mode & 07777) : NewFileMode();
    struct stat mine {};
    bool kept = true;
    if (old != nullptr && fstat(fd, &mine) == 0 &&
        (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid))
        kept = fchown(fd, old->st_uid, old->st_gid) == 0;
    if (!kept || fchmod(fd, mode) != 0) {
        int error = kept ? errno : EPERM;
        close(fd);
        RemoveTemporary(output.temporary);
        output.temporary.clear();
        return Fail(output, error);
    }
    output.way = OutputWay::Rename;
    return AttachStream(output, fd);
}

// The content goes to a temporary file in $TMPDIR (or /tmp) and is copied over the old file,
// already open for writing as targetFd, once complete.
bool OpenCopyOver(OutputFile& output, int targetFd) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = (folder != nullptr && *folder != '\0') ? folder : "/tmp";
    if (pattern.back() != '/') pattern += '/';
    pattern += "zuben-output-XXXXXX";
    int fd = MakeTemporary(pattern);
    if (fd < 0) {
        int error = errno;
        close(targetFd);
        return Fail(output, error);
    }
    output.temporary = pattern;
    output.targetFd = targetFd;
    output.way = OutputWay::CopyOver;
    return AttachStream(output, fd);
}

// The file a name stands for: a symbolic link's final target, the name itself otherwise.
// Relative link contents count from the link's folder. False (errno set) when the chain is
// too long or broken before its end; a dangling last link gives the name it points to.
bool ResolveLinks(const std::string& name, std::string& target) {
    target = name;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::string link(PATH_MAX, '\0');
        ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : FolderOf(target) + link;
    }
    errno = ELOOP;
    return false;
}

// --- Finishing -------------------------------------------------------------------------------

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Reserves the room a longer new content needs in the old file, so that a full disk stops an
// overwrite before the old content is touched (where the file system can reserve).
bool ReserveFor(int to, off_t size) {
    struct stat old {};
    if (fstat(to, &old) != 0) return false;
    return size <= old.st_size ||
           fallocate(to, FALLOC_FL_KEEP_SIZE, old.st_size, size - old.st_size) == 0 ||
           errno == EOPNOTSUPP || errno == ENOSYS;
}

// Writes a content held in memory over the old file, from its start, and cuts the old file to
// the new length.
bool WriteOver(int to, std::string_view contents) {
    auto size = static_cast<off_t>(contents.size());
    return ReserveFor(to, size) && WriteAllAt(to, contents.data(), contents.size(), 0) &&
           ftruncate(to, size) == 0 && fsync(to) == 0;
}

// Copies the complete temporary file over the old one, from its start, and cuts the old one
// to the new length.
bool CopyOver(int from, int to) {
    struct stat source {};
    if (fstat(from, &source) != 0 || !ReserveFor(to, source.st_size)) return false;
    std::string block(CopyBlock, '\0');
    off_t offset = 0;
    for (;;) {
        ssize_t n = pread(from, block.data(), block.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        if (!WriteAllAt(to, block.data(), static_cast<std::size_t>(n), offset)) return false;
        offset += n;
    }
    return ftruncate(to, offset) == 0 && fsync(to) == 0;
}

// Opens name as OpenOutput says. With the content in memory, an old file that is to be
// overwritten in place needs no temporary file: then only output.targetFd is open.
bool OpenTarget(OutputFile& output, const std::string& name, bool contentInMemory) {
    output = OutputFile{};
    if (name.empty()) return Fail(output, ENOENT);
    struct stat info {};
    // What the name finally stands for, as the kernel follows it: /dev/stdout or
    // /proc/self/fd/1 on a pipe name a pipe although their link text names no file.
    if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) return Fail(output, EISDIR);
        output.target = name;
        return OpenInPlace(output, info);
    }
    if (!ResolveLinks(name, output.target)) return Fail(output, errno);
    if (stat(output.target.c_str(), &info) != 0) {
        if (errno != ENOENT) return Fail(output, errno);
        return OpenBeside(output, nullptr);
    }
    if (S_ISDIR(info.st_mode)) return Fail(output, EISDIR);
    if (!S_ISREG(info.st_mode)) return OpenInPlace(output, info);
    // The user must be allowed to write the file itself, as for the shell's ">"; a writable
    // folder alone does not entitle anyone to replace someone else's file.
    int targetFd = open(output.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (targetFd < 0) return Fail(output, errno);
    if (info.st_nlink == 1 && OpenBeside(output, &info)) {
        close(targetFd);
        return true;
    }
    // Hard links, an owner a replacement could not keep, or no room beside the file.
    output.error = 0;
    if (!contentInMemory) return OpenCopyOver(output, targetFd);
    output.way = OutputWay::CopyOver;
    output.targetFd = targetFd;
    return true;
}

// The old file of a CopyOver without a temporary file gets the content straight from memory.
bool OverwriteFromMemory(OutputFile& output, std::string_view contents) {
    SignalsHeld held; // an overwrite is never cut off half-way
    errno = 0;
    bool ok = WriteOver(output.targetFd, contents);
    output.error = ok ? 0 : (errno != 0 ? errno : EIO);
    if (close(output.targetFd) != 0 && ok) {
        output.error = errno;
        ok = false;
    }
    output.targetFd = -1;
    return ok;
}

// The content written into place: false with output.error when that failed.
bool FinishTarget(OutputFile& output) {
    if (output.file == nullptr) return Fail(output, output.error != 0 ? output.error : EBADF);
    int error = 0;
    auto note = [&error](bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    };
    errno = 0;
    note(std::ferror(output.file) == 0);
    note(std::fflush(output.file) == 0);
    if (output.way == OutputWay::Rename) note(error != 0 || fsync(fileno(output.file)) == 0);
    if (output.way == OutputWay::CopyOver && error == 0) {
        SignalsHeld held;
        note(CopyOver(fileno(output.file), output.targetFd));
    }
    note(std::fclose(output.file) == 0);
    output.file = nullptr;
    if (output.targetFd >= 0) note(close(output.targetFd) == 0);
    output.targetFd = -1;
    if (output.way == OutputWay::Rename && error == 0) {
        SignalsHeld held;
        note(rename(output.temporary.c_str(), output.target.c_str()) == 0);
        if (error == 0) Unregister(output.temporary);
    }
    if (!output.temporary.empty() && (error != 0 || output.way == OutputWay::CopyOver))
        RemoveTemporary(output.temporary);
    output.temporary.clear();
    output.error = error;
    return error == 0;
}

// Writes `bytes` blanks to the temporary file and takes them back (see ProbeOutput): false,
// with output.error, when they do not fit.
bool ProbeTarget(OutputFile& output, std::size_t bytes) {
    if (output.file == nullptr) return Fail(output, output.error != 0 ? output.error : EBADF);
    if (output.way == OutputWay::InPlace) return true;
    if (std::fflush(output.file) != 0) return Fail(output, errno != 0 ? errno : EIO);
    // Straight to the file, past the stream's buffer, so that nothing of it stays behind.
    const int fd = fileno(output.file);
    const std::string blanks(4096, ' ');
    int error = 0;
    for (std::size_t done = 0; error == 0 && done < bytes;) {
        const std::size_t piece = std::min(blanks.size(), bytes - done);
        const ssize_t wrote = write(fd, blanks.data(), piece);
        if (wrote > 0)
            done += std::size_t(wrote);
        else if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote == 0)
            error = EIO;
    }
    if (ftruncate(fd, 0) != 0 || std::fseek(output.file, 0, SEEK_SET) != 0)
        return Fail(output, errno != 0 ? errno : EIO);
    return error == 0 || Fail(output, error);
}

Problem WriteProblem(int error) {
    return Fail(ProblemCode::CannotWrite, WriteErrorText(error != 0 ? error : EIO));
}

} // namespace

Problem OpenOutput(OutputFile& output, const std::string& name) {
    if (OpenTarget(output, name, false)) return {};
    return WriteProblem(output.error);
}

Problem FinishOutput(OutputFile& output) {
    if (FinishTarget(output)) return {};
    return WriteProblem(output.error);
}

void AbandonOutput(OutputFile& output) {
    if (output.file != nullptr) std::fclose(output.file);
    output.file = nullptr;
    if (output.targetFd >= 0) close(output.targetFd);
    output.targetFd = -1;
    if (!output.temporary.empty()) RemoveTemporary(output.temporary);
    output.temporary.clear();
}

Problem ProbeOutput(OutputFile& output, std::size_t bytes) {
    if (ProbeTarget(output, bytes)) return {};
    return WriteProblem(output.error);
}

Problem WriteFile(const std::string& name, std::string_view contents) {

    OutputFile output;
    bool ok = OpenTarget(output, name, true);
    if (ok && output.file == nullptr) {
        ok = OverwriteFromMemory(output, contents);
    } else if (ok) {
        errno = 0;
        if (std::fwrite(contents.data(), 1, contents.size(), output.file) == contents.size()) {
            ok = FinishTarget(output);
        } else {
            output.error = errno != 0 ? errno : EIO;
            AbandonOutput(output);
            ok = false;
        }
    }
    if (ok) return {};
    return WriteProblem(output.error);
}

std::string WriteErrorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] >= 'a'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

bool ReplacesAFile(const std::string& name) {
    struct stat info {};
    return !name.empty() && stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    struct stat first {}, second {};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code ignored;
    auto resolved = [&ignored](const std::string& name) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ignored),
                                                 ignored);
    };
    return resolved(a) == resolved(b);
}

} // namespace files
