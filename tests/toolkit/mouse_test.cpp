// The mouse: the own XOR cross (show, hide, movement, range, viewport kept), the driver's
// cursor, and waiting for the buttons to be released.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/event_script.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "toolkit/mouse.h"

namespace {

void KeepRunning() {} // a used-up script lets the polls go on instead of ending the test

std::vector<unsigned> Screen() {
    gfx::ViewPortType view;
    gfx::GetViewSettings(view);
    int cx = gfx::GetX(), cy = gfx::GetY();
    gfx::SetViewPort(0, 0, gfx::GetMaxX(), gfx::GetMaxY(), true);
    std::vector<unsigned> pixels;
    for (int y = 0; y <= gfx::GetMaxY(); ++y) {
        for (int x = 0; x <= gfx::GetMaxX(); ++x) {
            pixels.push_back(gfx::GetPixel(x, y));
        }
    }
    gfx::SetViewPort(view.left, view.top, view.right, view.bottom, view.clip);
    gfx::MoveTo(cx, cy);
    return pixels;
}

unsigned At(const std::vector<unsigned>& screen, int x, int y) {
    return screen[std::size_t(y) * (gfx::GetMaxX() + 1) + x];
}

// The pixels where two screens differ, as "x,y" texts.
std::vector<std::string> Differences(const std::vector<unsigned>& a,
                                     const std::vector<unsigned>& b) {
    std::vector<std::string> out;
    for (int y = 0; y <= gfx::GetMaxY(); ++y) {
        for (int x = 0; x <= gfx::GetMaxX(); ++x) {
            if (At(a, x, y) != At(b, x, y)) {
                out.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    return out;
}

// The pixels of a cross centred at (x, y).
std::vector<std::string> Cross(int x, int y) {
    std::vector<std::string> out;
    for (int py = y - CursorArm; py <= y + CursorArm; ++py) {
        for (int px = x - CursorArm; px <= x + CursorArm; ++px) {
            if (px == x || py == y) {
                out.push_back(std::to_string(px) + "," + std::to_string(py));
            }
        }
    }
    return out;
}

void DrawPattern() {
    for (int y = 0; y <= gfx::GetMaxY(); y += 3) {
        for (int x = 0; x <= gfx::GetMaxX(); x += 2) {
            gfx::PutPixel(x, y, (x + y) % 16);
        }
    }
}

// A 640 x 480 screen in 16 colours and the mouse as at program start.
void FreshScreenAndMouse() {
    int driver = gfx::VGA, mode = gfx::VGAHI;
    gfx::InitGraph(driver, mode, "");
    ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
    events::Clear();
    events::SetEndHandler(KeepRunning);
    input::ResetInput();
    ResetMouse();
}

class OwnCursor : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FreshScreenAndMouse());
        InitMouse(true);
        DrawPattern();
    }
    void TearDown() override {
        ReleaseMouseHandler();
        events::SetEndHandler(nullptr);
        ResetMouse();
    }
};

TEST_F(OwnCursor, ShowDrawsTheCrossAndHideLeavesTheScreenAsItWas) {
    input::FeedMouseMove(100, 60);
    std::vector<unsigned> before = Screen();
    ShowMouseCursor();
    std::vector<unsigned> shown = Screen();
    EXPECT_EQ(Differences(before, shown), Cross(100, 60));
    EXPECT_EQ(At(shown, 100, 60), At(before, 100, 60) ^ 15u);
    EXPECT_TRUE(CurrentMouse().CursorVisible);
    HideMouseCursor();
    EXPECT_EQ(Screen(), before);
    EXPECT_FALSE(CurrentMouse().CursorVisible);
}

TEST_F(OwnCursor, FollowsTheMouseWhileShownOnly) {
    input::FeedMouseMove(100, 60);
    std::vector<unsigned> before = Screen();
    ShowMouseCursor();
    input::FeedMouseMove(300, 200); // the driver calls the movement handler
    EXPECT_EQ(Differences(before, Screen()), Cross(300, 200));
    HideMouseCursor();
    input::FeedMouseMove(50, 50); // hidden: nothing is drawn
    EXPECT_EQ(Screen(), before);
    ShowMouseCursor();
    EXPECT_EQ(Differences(before, Screen()), Cross(50, 50));
    HideMouseCursor();
    EXPECT_EQ(Screen(), before);
}

TEST_F(OwnCursor, TheMouseStaysTenPixelsFromTheEdges) {
    int buttons, x, y;
    input::FeedMouseMove(0, 0);
    ReadMouse(buttons, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    input::FeedMouseMove(5000, 5000);
    ReadMouse(buttons, x, y);
    EXPECT_EQ(x, gfx::GetMaxX() - 10);
    EXPECT_EQ(y, gfx::GetMaxY() - 10);
    std::vector<unsigned> before = Screen();
    ShowMouseCursor(); // the whole cross lies on the screen
    EXPECT_EQ(Differences(before, Screen()), Cross(x, y));
    HideMouseCursor();
}

TEST_F(OwnCursor, HideTwiceThenShowOnceShowsItAgain) {
    input::FeedMouseMove(200, 100);
    std::vector<unsigned> before = Screen();
    ShowMouseCursor();
    HideMouseCursor();
    HideMouseCursor(); // does nothing: the own cursor does not nest
    EXPECT_EQ(Screen(), before);
    ShowMouseCursor();
    ShowMouseCursor(); // does nothing either
    EXPECT_EQ(Differences(before, Screen()), Cross(200, 100));
    HideMouseCursor();
    EXPECT_EQ(Screen(), before);
}

TEST_F(OwnCursor, KeepsTheCallersViewportAndPosition) {
    gfx::SetViewPort(40, 30, 300, 200, true);
    gfx::MoveTo(7, 9);
    input::FeedMouseMove(20, 20); // outside the caller's viewport
    std::vector<unsigned> before = Screen();
    ShowMouseCursor();
    EXPECT_EQ(Differences(before, Screen()), Cross(20, 20)); // drawn in screen coordinates
    input::FeedMouseMove(45, 33);
    HideMouseCursor();
    gfx::ViewPortType view;
    gfx::GetViewSettings(view);
    EXPECT_EQ(view.left, 40);
    EXPECT_EQ(view.top, 30);
    EXPECT_EQ(view.right, 300);
    EXPECT_EQ(view.bottom, 200);
    EXPECT_EQ(gfx::GetX(), 7);
    EXPECT_EQ(gfx::GetY(), 9);
    EXPECT_EQ(Screen(), before);
}

TEST_F(OwnCursor, InitMouseClearsTheViewportAndBuildsANewCross) {
    gfx::SetViewPort(100, 100, 199, 199, true);
    InitMouse(true);
    std::vector<unsigned> screen = Screen();
    EXPECT_EQ(At(screen, 150, 150), 0u);
    EXPECT_EQ(At(screen, 99, 99), 0u); // the pattern has colour 0 at (99, 99)
    EXPECT_EQ(At(screen, 98, 99), 5u); // outside the viewport: kept
    EXPECT_EQ(CurrentMouse().screenViewport.left, 100);
    EXPECT_FALSE(CurrentMouse().CursorVisible);
}

TEST_F(OwnCursor, NoMovementAfterTheHandlerIsReleased) {
    input::FeedMouseMove(100, 100);
    std::vector<unsigned> before = Screen();
    ShowMouseCursor();
    ReleaseMouseHandler();
    input::FeedMouseMove(200, 200);
    EXPECT_EQ(Differences(before, Screen()), Cross(100, 100));
}

class DriverCursor : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(FreshScreenAndMouse()); }
    void TearDown() override { events::SetEndHandler(nullptr); }
};

TEST_F(DriverCursor, ShowAndHideDrawNothing) {
    InitMouse(false);
    DrawPattern();
    std::vector<unsigned> before = Screen();
    input::FeedMouseMove(100, 100);
    HideMouseCursor();
    HideMouseCursor();
    ShowMouseCursor();
    input::FeedMouseMove(150, 120);
    ShowMouseCursor();
    EXPECT_EQ(Screen(), before);
    EXPECT_FALSE(CurrentMouse().CursorVisible);
}

TEST_F(DriverCursor, WaitMouseReleaseReturnsOnceNoButtonIsDown) {
    InitMouse(false);
    input::FeedMouseButton(1, true);
    ASSERT_EQ(events::LoadText("down right\nup left\nup right\n", "release").reason, "");
    WaitMouseRelease();
    EXPECT_EQ(events::Remaining(), 0); // both buttons had to come up
    int buttons, x, y;
    ReadMouse(buttons, x, y);
    EXPECT_EQ(buttons, 0);
}

TEST_F(DriverCursor, TheDriversCursorNests) {
    InitMouse(false);
    EXPECT_TRUE(input::MouseCursorVisible()); // InitMouse shows it
    HideMouseCursor();
    HideMouseCursor();
    ShowMouseCursor();
    EXPECT_FALSE(input::MouseCursorVisible()); // hidden until the second show
    ShowMouseCursor();
    EXPECT_TRUE(input::MouseCursorVisible());
}

TEST_F(OwnCursor, TheDriversCursorStaysHidden) {
    EXPECT_FALSE(input::MouseCursorVisible());
    ShowMouseCursor();
    EXPECT_FALSE(input::MouseCursorVisible());
    HideMouseCursor();
}

// Without a window and outside a headless session there is no pointing device. Run in a child:
// the environment changes there, and its standard output goes to the standard error checked.
void InitMouseWithoutPointingDevice() {
    unsetenv("ZUBEN_HEADLESS");
    unsetenv("ZUBEN_EVENTS");
    events::Clear();
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    ResetMouse();
    InitMouse(false);
    std::fflush(stdout);
    std::exit(0);
}

TEST(MouseDeathTest, WithoutAPointingDeviceItSaysSo) {
    EXPECT_EXIT(InitMouseWithoutPointingDevice(), ::testing::ExitedWithCode(0),
                "Mouse not installed! call MOUSE.COM !$");
}

} // namespace
