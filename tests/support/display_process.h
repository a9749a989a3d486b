// Running a program as a child process for the display and script tests: environment changes,
// standard output read line by line, exit status. Timeouts only guard against a hung child.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/files.h"

namespace proc {

struct Child {
    pid_t pid = -1;
    int in = -1;        // the child's standard input (when asked for), else it reads /dev/null
    int out = -1;       // the child's standard output
    std::string buffer; // read but not yet taken as lines
};

// Environment of the child: NAME=VALUE sets, NAME alone (no "=") unsets.
inline Child Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& errPath = "/dev/null", bool withInput = false) {
    Child child;
    int pipeFds[2], inFds[2] = {-1, -1};
    if (pipe(pipeFds) != 0) return child;
    if (withInput && pipe(inFds) != 0) return child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        int in = withInput ? inFds[0] : open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        if (withInput) close(inFds[1]);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    child.out = pipeFds[0];
    if (withInput) {
        close(inFds[0]);
        child.in = inFds[1];
    }
    return child;
}

// The next line of the child's output (without its end), or false at its end or after the
// timeout.
inline bool ReadLine(Child& child, std::string& line, int timeoutMs = testsupport::HangMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t nl = child.buffer.find('\n');
        if (nl != std::string::npos) {
            line = child.buffer.substr(0, nl);
            child.buffer.erase(0, nl + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || child.out < 0) return false;
        pollfd p{child.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(child.out, chunk, sizeof chunk);
        if (n <= 0) {
            close(child.out);
            child.out = -1;
            if (child.buffer.empty()) return false;
            child.buffer += '\n';
            continue;
        }
        child.buffer.append(chunk, static_cast<size_t>(n));
    }
}

// Waits for the child to end; its exit status, 128 + signal, or -1 (killed) after the timeout.
inline int Wait(Child& child, int timeoutMs = testsupport::HangMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) break;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (child.out >= 0) close(child.out);
    if (child.in >= 0) close(child.in);
    child.out = child.in = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Reads all remaining output lines, then waits for the end.
inline int Finish(Child& child, std::vector<std::string>& lines, int timeoutMs = testsupport::HangMs) {
    std::string line;
    while (ReadLine(child, line, timeoutMs))
        lines.push_back(line);
    return Wait(child, timeoutMs);
}

// True when the program is found on PATH.
inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

} // namespace proc
