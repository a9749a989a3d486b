// Scripted sessions of build/zuben (see zuben_session.h).
#include "tests/support/zuben_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/font8x8.h"
#include "platform/png_writer.h"
#include "tests/support/files.h"

namespace zubentest {

namespace {

const char* const ScriptFile = "session.events";
const char* const InputFile = "session.stdin";
const char* const OutputFile = "session.stdout";
const char* const ErrorFile = "session.stderr";

void RedirectTo(const std::string& path, int fd, int flags) {
    int file = open(path.c_str(), flags, 0644);
    if (file >= 0) {
        dup2(file, fd);
        close(file);
    }
}

} // namespace

std::string Choose(int entry) {
    return "key " + std::to_string(entry) + "{Enter}\n";
}

std::uint32_t Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

namespace {

// Whether text stands readably with its first cell's top-left corner at (x, y).
bool TextAt(const Picture& picture, const std::string& text, int x, int y, Picture::Place& place) {
    bool haveColour = false, haveBackground = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* rows = gfx::GlyphRows(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const std::uint32_t pixel = picture.At(x + 8 * static_cast<int>(i) + column, y + row);
                if (pixel == 0xFFFFFFFFu) return false;
                const bool set = (rows[row] >> (7 - column)) & 1;
                std::uint32_t& wanted = set ? place.colour : place.background;
                bool& have = set ? haveColour : haveBackground;
                if (!have) {
                    wanted = pixel;
                    have = true;
                } else if (pixel != wanted) {
                    return false;
                }
                if (haveColour && haveBackground && place.colour == place.background) return false;
            }
        }
    }
    return haveColour && haveBackground;
}

} // namespace

Picture::Place Picture::Find(const std::string& text, int x1, int y1, int x2, int y2) const {
    Place place;
    const int right = std::min(x2, width - 8 * static_cast<int>(text.size()));
    const int bottom = std::min(y2, height - 8);
    for (int y = std::max(y1, 0); y <= bottom; ++y)
        for (int x = std::max(x1, 0); x <= right; ++x)
            if (TextAt(*this, text, x, y, place)) {
                place.found = true;
                place.x = x;
                place.y = y;
                return place;
            }
    return Place{};
}

long Differences(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return static_cast<long>(std::max(a.rgb.size(), b.rgb.size()) / 3);
    long differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) ++differ;
    return differ;
}

std::string ExampleFile(const std::string& name) {
    return std::string(ZUBEN_SOURCE_DIR) + "/examples/" + name;
}

std::string FileContent(const std::string& path) {
    return testsupport::ReadFile(path);
}

ZubenSession::ZubenSession(const std::string& name) {
    folder_ = (std::filesystem::current_path() / ("session_" + name)).string();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

std::string ZubenSession::Path(const std::string& file) const {
    return folder_ + "/" + file;
}

void ZubenSession::Write(const std::string& file, const std::string& text) const {
    std::ofstream(Path(file), std::ios::binary) << text;
}

std::string ZubenSession::Read(const std::string& file) const {
    return FileContent(Path(file));
}

bool ZubenSession::Exists(const std::string& file) const {
    return std::filesystem::exists(Path(file));
}

void ZubenSession::CopyExample(const std::string& example, const std::string& as) const {
    Write(as.empty() ? example : as, FileContent(ExampleFile(example)));
}

void ZubenSession::UseRunFolder() const {
    const std::string command =
        std::string("bash '") + ZUBEN_SOURCE_DIR + "/scripts/prepare-run.sh' '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) std::abort();
}

pid_t ZubenSession::Start(const std::string& script, const std::string& input,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& env) const {
    std::vector<std::string> command = {program_.empty() ? std::string(ZUBEN_BINARY_DIR) + "/zuben"
                                                         : program_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return StartProgram(command, script, input, env);
}

bool ZubenSession::RunOnTerminal(const std::string& script, const std::vector<std::string>& env,
                                 ZubenRun& run) const {
    if (std::system("script -qec true /dev/null >/dev/null 2>&1 </dev/null") != 0) return false;
    const std::string zuben = std::string(ZUBEN_BINARY_DIR) + "/zuben";
    run = Finish(StartProgram({"script", "-qec", zuben, "/dev/null"}, script, "", env));
    return true;
}

pid_t ZubenSession::StartProgram(const std::vector<std::string>& command, const std::string& script,
                                 const std::string& input,
                                 const std::vector<std::string>& env) const {
    Write(ScriptFile, script);
    Write(InputFile, input);
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder_.c_str()) != 0) _exit(126);
    RedirectTo(InputFile, 0, O_RDONLY);
    RedirectTo(OutputFile, 1, O_WRONLY | O_CREAT | O_TRUNC);
    RedirectTo(ErrorFile, 2, O_WRONLY | O_CREAT | O_TRUNC);
    setenv("ZUBEN_EVENTS", Path(ScriptFile).c_str(), 1);
    setenv("XDG_CONFIG_HOME", Path("xdg-config").c_str(), 1);
    setenv("XDG_DATA_HOME", Path("xdg-data").c_str(), 1);
    for (const std::string& e : env) {
        std::size_t eq = e.find('=');
        if (eq == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

ZubenRun ZubenSession::Finish(pid_t pid, int timeoutMs) const {
    ZubenRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (status != -1) {
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            run.status = 128 + WTERMSIG(status);
    }
    run.out = Read(OutputFile);
    run.err = Read(ErrorFile);
    return run;
}

ZubenRun ZubenSession::Run(const std::string& script, const std::string& input,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& env, int timeoutMs) const {
    return Finish(Start(script, input, arguments, env), timeoutMs);
}

Picture ZubenSession::Snapshot(const std::string& file) const {
    Picture picture;
    if (!pngfile::ReadRgb(Path(file), picture.width, picture.height, picture.rgb))
        picture = Picture{};
    return picture;
}

} // namespace zubentest
