// Printing through `lp`: the text goes down a pipe into lp's standard input; lp's own output is
// discarded so that it cannot disturb the screen.
#include "platform/printing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace printing {

namespace {

inline constexpr int ExecFailed = 127; // the child's status when lp cannot be executed

// The child: the pipe becomes standard input, output and errors go to /dev/null, then lp.
[[noreturn]] void RunLp(int readEnd, int writeEnd) {
    close(writeEnd);
    if (dup2(readEnd, STDIN_FILENO) < 0) _exit(ExecFailed);
    close(readEnd);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    char program[] = "lp";
    char* arguments[] = {program, nullptr};
    execvp(program, arguments);
    _exit(ExecFailed);
}

// Writes all of text; false when lp stopped reading.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool PrintText(const std::string& text, std::string& problem) {
    int fds[2];
    if (pipe(fds) != 0) {
        problem = "no pipe to lp";
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        problem = "lp could not be started";
        return false;
    }
    if (child == 0) RunLp(fds[0], fds[1]);
    close(fds[0]);
    // A lp that ends early must not kill the program with SIGPIPE.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    bool written = WriteAll(fds[1], text);
    close(fds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            problem = "lp could not be waited for";
            return false;
        }
    }
    if (!WIFEXITED(status)) {
        problem = "lp was stopped";
        return false;
    }
    int code = WEXITSTATUS(status);
    if (code == ExecFailed) {
        problem = "lp could not be started";
        return false;
    }
    if (code != 0) {
        problem = "lp failed with status " + std::to_string(code);
        return false;
    }
    if (!written) {
        problem = "lp did not read the whole text";
        return false;
    }
    return true;
}

} // namespace printing
