// The real window under a private Xvfb server: the picture on the screen equals the headless
// snapshot at the window's scale, clicks land on the framebuffer pixel under them, typed keys
// arrive as DOS programs see them, the close button reaches the program, Enter ends it.
// Skipped when Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/xvfb_session.h"

namespace {

using namespace xvfb;
using Xvfb = xvfb::Session;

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
TEST_F(Xvfb, CloseButtonReachesTheProgram) {
    StartInWindow({DISPLAY_PROBE, "wait-enter"}, "display_probe", 1, "ready");
    SendCloseRequest(display, window);
    ExpectLine("close requested");
    ExpectLine("key 27"); // the Esc that wakes a waiting ReadKey; the probe then ends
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
