// The real window under a private Xvfb server: the picture on the screen equals the headless
// snapshot at the window's scale, clicks land on the framebuffer pixel under them, typed keys
// arrive as DOS programs see them, the close button reaches the program, Enter ends it.
// Skipped when Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef DISPLAY_TEST_XLIB
#include <X11/Xlib.h>
#endif

#include "platform/png_writer.h"
#include "tests/platform/display_process.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, row after row
};

std::uint32_t Big32(const std::string& data, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
    };
    return (b(at) << 24) | (b(at + 1) << 16) | (b(at + 2) << 8) | b(at + 3);
}

// The colour component under mask, scaled to 8 bits.
std::uint32_t Component(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    std::uint32_t value = (pixel & mask) >> shift, max = mask >> shift;
    return value * 255 / max;
}

// An XWD window dump (32 or 24 bits a pixel, true colour): header of big-endian 32-bit fields,
// the window name, the colour map entries (12 bytes each), then the rows.
bool ParseXwd(const std::string& data, Picture& picture) {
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

bool LoadPng(const std::string& path, Picture& picture) {
    std::vector<std::uint8_t> rgb;
    if (!pngfile::ReadRgb(path, picture.width, picture.height, rgb)) return false;
    picture.rgb.resize(rgb.size() / 3);
    for (size_t i = 0; i < picture.rgb.size(); ++i)
        picture.rgb[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                         rgb[3 * i + 2];
    return true;
}

// Pixels of the window that differ from the frame enlarged by scale (all when sizes differ).
long Differences(const Picture& window, const Picture& frame, int scale) {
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

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Xvfb : public ::testing::Test {
  protected:
    // A file of this test process alone (tests run side by side in one folder).
    static std::string Scratch(const std::string& name) {
        return "xvfb_" + std::to_string(getpid()) + "_" + name;
    }

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!proc::OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
        // Xvfb picks a free display number itself and writes it when it is ready.
        server = proc::Start(
            {"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, {},
            Scratch("xvfb.err"));
        std::string number;
        ASSERT_TRUE(proc::ReadLine(server, number, 20000))
            << proc::ReadWholeFile(Scratch("xvfb.err"));
        display = ":" + number;
    }
    void TearDown() override {
        if (probe.pid > 0 && waitpid(probe.pid, nullptr, WNOHANG) == 0) {
            kill(probe.pid, SIGKILL);
            proc::Wait(probe);
        }
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            proc::Wait(server);
        }
        for (const char* name : {"xvfb.err", "tool.err", "window_program.err", "window.xwd"})
            std::remove(Scratch(name).c_str());
    }

    // Runs an X tool on the private server; its first output line.
    std::string Tool(const std::vector<std::string>& args, int* status = nullptr) {
        proc::Child child = proc::Start(args, {"DISPLAY=" + display}, Scratch("tool.err"));
        std::vector<std::string> lines;
        int result = proc::Finish(child, lines);
        if (status != nullptr) *status = result;
        return lines.empty() ? "" : lines.front();
    }

    // Starts the program in a window at the given scale and waits for "ready" and the window.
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
                << proc::ReadWholeFile(Scratch("window_program.err"));
            ASSERT_EQ(line, readyLine);
        }
        window = VisibleWindow(title);
        ASSERT_FALSE(window.empty()) << "no window " << title;
    }

    // The id of the shown window with this title, once there is one (empty when none comes).
    std::string VisibleWindow(const std::string& title, int attempts = 200) {
        std::string id;
        for (int attempt = 0; attempt < attempts && id.empty(); ++attempt) {
            id = Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
            if (id.empty()) Pause(50);
        }
        return id;
    }

    void Key(const std::string& key) {
        Tool({"xdotool", "windowfocus", "--sync", window});
        Tool({"xdotool", "key", key});
    }

    // The window's picture once it equals the frame at the scale (it may take a few presents).
    long CompareWindow(const Picture& frame, int scale) {
        long differ = -1;
        for (int attempt = 0; attempt < 50; ++attempt) {
            int status = 0;
            Tool({"xwd", "-silent", "-id", window, "-out", Scratch("window.xwd")}, &status);
            Picture shot;
            if (status == 0 && ParseXwd(proc::ReadWholeFile(Scratch("window.xwd")), shot)) {
                differ = Differences(shot, frame, scale);
                if (differ == 0) return 0;
            }
            Pause(100);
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

// The headless snapshot of a program, taken by a one-line script.
Picture HeadlessSnapshot(const std::vector<std::string>& args, const std::string& png) {
    std::remove(png.c_str());
    proc::WriteWholeFile(png + ".events", "snapshot " + png + "\n");
    proc::Child child =
        proc::Start(args, {"ZUBEN_HEADLESS", "ZUBEN_EVENTS=" + png + ".events"}, "/dev/null");
    std::vector<std::string> lines;
    int status = proc::Finish(child, lines);
    EXPECT_EQ(status, 3) << "a script of one snapshot is used up at the next wait";
    Picture picture;
    EXPECT_TRUE(LoadPng(png, picture)) << png;
    return picture;
}

TEST_F(Xvfb, WindowShowsTheSnapshotAtTwiceItsSize) {
    Picture frame = HeadlessSnapshot({DISPLAY_PROBE, "wait-enter"}, "xvfb_probe.png");
    ASSERT_EQ(frame.width, 640);
    StartInWindow({DISPLAY_PROBE, "wait-enter"}, "display_probe", 2, "ready");
    EXPECT_EQ(CompareWindow(frame, 2), 0);
    Key("Return");
    ExpectLine("key 13");
    EXPECT_EQ(proc::Wait(probe), 0);
}

TEST_F(Xvfb, ClicksLandOnTheFramePixelUnderThem) {
    for (int scale : {1, 2}) {
        window.clear();
        StartInWindow({DISPLAY_PROBE, "events"}, "display_probe", scale, "ready");
        struct Point {
            int x, y, button;
        } points[] = {{0, 0, 1}, {639, 479, 3}, {123, 45, 1}, {320, 240, 3}, {1, 478, 1}};
        for (const Point& p : points) {
            // The first window pixel of the frame pixel, then the last one.
            for (int corner = 0; corner < scale; ++corner) {
                std::string wx = std::to_string(p.x * scale + corner);
                std::string wy = std::to_string(p.y * scale + corner);
                Tool({"xdotool", "mousemove", "--window", window, wx, wy, "click",
                      std::to_string(p.button)});
                ExpectLine("down " + std::to_string(p.button == 1 ? 1 : 2) + " " +
                           std::to_string(p.x) + " " + std::to_string(p.y));
            }
        }
        Tool({"xdotool", "windowfocus", "--sync", window});
        Tool({"xdotool", "type", "aB"});
        ExpectLine("key 97");
        ExpectLine("key 66");
        Tool({"xdotool", "key", "Delete", "F10", "Escape"});
        for (const char* line : {"key 0", "key 83", "key 0", "key 68", "key 27"})
            ExpectLine(line);
        Tool({"xdotool", "key", "Return"});
        ExpectLine("key 13");
        EXPECT_EQ(proc::Wait(probe), 0) << "scale " << scale;
    }
}

TEST_F(Xvfb, TextModeHidesTheWindowAndGraphicsModeShowsIt) {
    Picture frame = HeadlessSnapshot({DISPLAY_PROBE, "wait-enter"}, "xvfb_text_mode.png");
    StartInWindow({DISPLAY_PROBE, "wait-enter"}, "display_probe", 1, "ready");
    Key("h");
    ExpectLine("key 104");
    ExpectLine("text mode");
    EXPECT_EQ(VisibleWindow("display_probe", 1), "");
    // In text mode keys come from the terminal: a line end is Enter.
    ASSERT_EQ(write(probe.in, "\n", 1), 1);
    ExpectLine("key 13");
    ExpectLine("graphics mode");
    EXPECT_EQ(VisibleWindow("display_probe"), window);
    EXPECT_EQ(CompareWindow(frame, 1), 0);
    Key("Return");
    ExpectLine("key 13");
    EXPECT_EQ(proc::Wait(probe), 0);
}

TEST_F(Xvfb, ResizedWindowKeepsThePictureCentred) {
    Picture frame = HeadlessSnapshot({DISPLAY_PROBE, "events"}, "xvfb_resized.png");
    StartInWindow({DISPLAY_PROBE, "events"}, "display_probe", 1, "ready");
    // 1000 x 700: the picture stays at 1x, centred at (180, 110).
    Tool({"xdotool", "windowsize", "--sync", window, "1000", "700"});
    Picture expected;
    expected.width = 1000;
    expected.height = 700;
    expected.rgb.assign(1000 * 700, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            expected.rgb[static_cast<size_t>(y + 110) * 1000 + x + 180] =
                frame.rgb[static_cast<size_t>(y) * 640 + x];
    EXPECT_EQ(CompareWindow(expected, 1), 0);
    Tool({"xdotool", "mousemove", "--window", window, "190", "130", "click", "1"});
    ExpectLine("down 1 10 20");
    Tool({"xdotool", "mousemove", "--window", window, "5", "699", "click", "1"});
    ExpectLine("down 1 0 479"); // in the letterbox: held on the picture's edge
    Key("Return");
    ExpectLine("key 13");
    EXPECT_EQ(proc::Wait(probe), 0);
}

#ifdef DISPLAY_TEST_XLIB
// The window manager's close button: a WM_DELETE_WINDOW message to the window.
void SendCloseRequest(const std::string& display, const std::string& window) {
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

TEST_F(Xvfb, CloseButtonReachesTheProgram) {
    StartInWindow({DISPLAY_PROBE, "wait-enter"}, "display_probe", 1, "ready");
    SendCloseRequest(display, window);
    ExpectLine("close requested");
    ExpectLine("key 27"); // the Esc that wakes a waiting ReadKey
    Tool({"xdotool", "windowfocus", "--sync", window});
    Tool({"xdotool", "key", "Return"});
    ExpectLine("key 13");
    EXPECT_EQ(proc::Wait(probe), 0);
}
#endif

TEST_F(Xvfb, ViewerShowsAMetafileAsItsSnapshot) {
    std::string viewer = std::string(ZUBEN_BINARY_DIR) + "/orvaview";
    std::string metafile = std::string(ZUBEN_SOURCE_DIR) + "/tests/output/golden/picture.orv";
    if (access(viewer.c_str(), X_OK) != 0 || access(metafile.c_str(), R_OK) != 0)
        GTEST_SKIP() << "orvaview or its metafile is not there";
    Picture frame = HeadlessSnapshot({viewer, metafile}, "xvfb_viewer.png");
    ASSERT_GT(frame.width, 0);
    StartInWindow({viewer, metafile}, "orvaview", 1, "");
    EXPECT_EQ(CompareWindow(frame, 1), 0);
    Tool({"xdotool", "windowfocus", "--sync", window});
    Tool({"xdotool", "key", "Return"});
    EXPECT_EQ(proc::Wait(probe), 0);
}

} // namespace
