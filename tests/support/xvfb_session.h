// A private Xvfb server for the window tests: a program started in a real window, X tools run
// against it, XWD window dumps compared with headless PNG snapshots. The tests using it skip
// when Xvfb, xdotool or xwd is missing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/png_writer.h"
#include "tests/support/display_process.h"
#include "tests/support/files.h"

// After the suite's headers: Xlib defines None, a name of theirs (ProblemCode::None).
#ifdef DISPLAY_TEST_XLIB
#include <X11/Xlib.h>
#endif

namespace xvfb {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, row after row
};

inline std::uint32_t Big32(const std::string& data, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
    };
    return (b(at) << 24) | (b(at + 1) << 16) | (b(at + 2) << 8) | b(at + 3);
}

// The colour component under mask, scaled to 8 bits.
inline std::uint32_t Component(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    std::uint32_t value = (pixel & mask) >> shift, max = mask >> shift;
    return value * 255 / max;
}

// An XWD window dump (32 or 24 bits a pixel, true colour): header of big-endian 32-bit fields,
// the window name, the colour map entries (12 bytes each), then the rows.
inline bool ParseXwd(const std::string& data, Picture& picture) {
    if (data.size() < 100) return false;
    std::uint32_t headerSize = Big32(data, 0), format = Big32(data, 8);
    std::uint32_t width = Big32(data, 16), height = Big32(data, 20), byteOrder = Big32(data, 28);
    std::uint32_t bitsPerPixel = Big32(data, 44), bytesPerLine = Big32(data, 48);
    std::uint32_t red = Big32(data, 56), green = Big32(data, 60), blue = Big32(data, 64);
    std::uint32_t colours = Big32(data, 76);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
    size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (data.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.assign(static_cast<size_t>(width) * height, 0);
    size_t bytes = bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            size_t at = start + static_cast<size_t>(y) * bytesPerLine + x * bytes;
            std::uint32_t pixel = 0;
            for (size_t i = 0; i < bytes; ++i) {
                std::uint32_t b = static_cast<unsigned char>(data[at + i]);
                pixel |= byteOrder == 0 ? b << (8 * i) : b << (8 * (bytes - 1 - i));
            }
            picture.rgb[static_cast<size_t>(y) * width + x] = (Component(pixel, red) << 16) |
                                                              (Component(pixel, green) << 8) |
                                                              Component(pixel, blue);
        }
    return true;
}

inline bool LoadPng(const std::string& path, Picture& picture) {
    std::vector<std::uint8_t> rgb;
    if (!pngfile::ReadRgb(path, picture.width, picture.height, rgb)) return false;
    picture.rgb.resize(rgb.size() / 3);
    for (size_t i = 0; i < picture.rgb.size(); ++i)
        picture.rgb[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                         rgb[3 * i + 2];
    return true;
}

// Pixels of the window that differ from the frame enlarged by scale (all when sizes differ).
inline long Differences(const Picture& window, const Picture& frame, int scale) {
    if (window.width != frame.width * scale || window.height != frame.height * scale)
        return static_cast<long>(window.rgb.size()) + 1;
    long differ = 0;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (window.rgb[static_cast<size_t>(y) * window.width + x] !=
                frame.rgb[static_cast<size_t>(y / scale) * frame.width + x / scale])
                ++differ;
    return differ;
}

inline void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// How long a window or a picture may take to come. Only a program that hangs or shows
// something else takes so long: a loaded machine, a build with the sanitizers and the first
// start of a program (its libraries read from disk) can take many seconds, and waiting costs a
// passing test nothing.
inline constexpr std::chrono::seconds ShownWithin{30};

// The fixture: its own Xvfb for each test, the program under test in probe.
class Session : public ::testing::Test {
  protected:
    // A file of this test process alone (tests run side by side in one folder).
    static std::string Scratch(const std::string& name) {
        return "xvfb_" + std::to_string(getpid()) + "_" + name;
    }

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!proc::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
        // Xvfb picks a free display number itself and writes it when it is ready. Without
        // -noreset it resets when its last client leaves, and a program connecting meanwhile
        // (the next one of a test, right after an X tool) finds no display.
        server = proc::Start({"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24",
                              "-nolisten", "tcp", "-noreset"},
                             {}, Scratch("xvfb.err"));
        std::string number;
        ASSERT_TRUE(proc::ReadLine(server, number))
            << testsupport::ReadFile(Scratch("xvfb.err"));
        display = ":" + number;
    }
    void TearDown() override {
        StopProbe();
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            proc::Wait(server);
        }
        for (const char* name : {"xvfb.err", "tool.err", "window_program.err", "window.xwd"})
            std::remove(Scratch(name).c_str());
    }
    // Ends a program under test that is still running.
    void StopProbe() {
        if (probe.pid > 0 && waitpid(probe.pid, nullptr, WNOHANG) == 0) {
            kill(probe.pid, SIGKILL);
            proc::Wait(probe);
        }
    }

    // Runs an X tool on the private server; its output lines.
    std::vector<std::string> ToolLines(const std::vector<std::string>& args,
                                       int* status = nullptr) {
        proc::Child child = proc::Start(args, {"DISPLAY=" + display}, Scratch("tool.err"));
        std::vector<std::string> lines;
        int result = proc::Finish(child, lines);
        if (status != nullptr) *status = result;
        return lines;
    }
    // Its first output line.
    std::string Tool(const std::vector<std::string>& args, int* status = nullptr) {
        std::vector<std::string> lines = ToolLines(args, status);
        return lines.empty() ? "" : lines.front();
    }

    // Starts the program in a window at the given scale and waits for readyLine (unless empty)
    // and the window.
    void StartInWindow(const std::vector<std::string>& args, const std::string& title, int scale,
                       const std::string& readyLine) {
        probe =
            proc::Start(args,
                        {"DISPLAY=" + display, "ZUBEN_HEADLESS", "ZUBEN_EVENTS", "SDL_VIDEODRIVER",
                         "WAYLAND_DISPLAY", "ZUBEN_SCALE=" + std::to_string(scale)},
                        Scratch("window_program.err"), true);
        if (!readyLine.empty()) {
            std::string line;
            ASSERT_TRUE(proc::ReadLine(probe, line))
                << testsupport::ReadFile(Scratch("window_program.err"));
            ASSERT_EQ(line, readyLine);
        }
        window = VisibleWindow(title);
        ASSERT_FALSE(window.empty()) << "no window " << title << ": "
                                     << testsupport::ReadFile(Scratch("window_program.err"));
    }

    // The id of the shown window with this title, once there is one (empty when none comes
    // within ShownWithin, or after the attempts when given).
    std::string VisibleWindow(const std::string& title, int attempts = 0) {
        std::string id;
        const auto deadline = std::chrono::steady_clock::now() + ShownWithin;
        for (int attempt = 0; id.empty() && (attempts > 0 ? attempt < attempts
                                                          : std::chrono::steady_clock::now() < deadline);
             ++attempt) {
            id = Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
            if (id.empty()) Pause(50);
        }
        return id;
    }

    void Key(const std::string& key) {
        Tool({"xdotool", "windowfocus", "--sync", window});
        Tool({"xdotool", "key", key});
    }

    // Where the picture of a frameW x frameH framebuffer lies in the window as it is now.
    display::Placement WindowPlacement(int frameW, int frameH) {
        int width = 0, height = 0;
        for (const std::string& line :
             ToolLines({"xdotool", "getwindowgeometry", "--shell", window})) {
            if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
        }
        return display::PlaceFrame(width, height, frameW, frameH);
    }

    // The window's picture as it is now; false when it cannot be taken.
    bool Shot(Picture& shot) {
        int status = 0;
        Tool({"xwd", "-silent", "-id", window, "-out", Scratch("window.xwd")}, &status);
        return status == 0 && ParseXwd(testsupport::ReadFile(Scratch("window.xwd")), shot);
    }

    // The pixels of the window that differ from the frame at the scale: 0 once the window shows
    // it (it may take a few presents), else what it showed last when ShownWithin has passed.
    long CompareWindow(const Picture& frame, int scale) {
        long differ = -1;
        for (auto deadline = std::chrono::steady_clock::now() + ShownWithin;
             std::chrono::steady_clock::now() < deadline; Pause(100)) {
            Picture shot;
            if (!Shot(shot)) continue;
            differ = Differences(shot, frame, scale);
            if (differ == 0) return 0;
        }
        return differ;
    }

    void ExpectLine(const std::string& expected) {
        std::string line;
        ASSERT_TRUE(proc::ReadLine(probe, line)) << "waiting for " << expected;
        EXPECT_EQ(line, expected);
    }

    std::string display;
    proc::Child server, probe;
    std::string window;
};

// The headless snapshot of a program, taken by a one-line script at its first wait.
inline Picture HeadlessSnapshot(const std::vector<std::string>& args, const std::string& png) {
    std::remove(png.c_str());
    testsupport::WriteFile(png + ".events", "snapshot " + png + "\n");
    proc::Child child =
        proc::Start(args, {"ZUBEN_HEADLESS", "ZUBEN_EVENTS=" + png + ".events"}, "/dev/null");
    std::vector<std::string> lines;
    int status = proc::Finish(child, lines);
    EXPECT_EQ(status, 3) << "a script of one snapshot is used up at the next wait";
    Picture picture;
    EXPECT_TRUE(LoadPng(png, picture)) << png;
    return picture;
}

#ifdef DISPLAY_TEST_XLIB
// The window manager's close button: a WM_DELETE_WINDOW message to the window.
inline void SendCloseRequest(const std::string& display, const std::string& window) {
    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
}
#endif

} // namespace xvfb
