// The mouse driver interface and the keyboard queue, fed directly (as the window feeds them).
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/event_script.h"
#include "platform/graphics.h"
#include "platform/input.h"

namespace {

class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        events::Clear();
        input::SetScreen(640, 480);
        input::ResetInput();
    }
};

TEST_F(Input, CursorCounterNests) {
    // Hidden after a reset; two hides need two shows; shows never go above "shown".
    EXPECT_EQ(input::MouseReset(), 2);
    EXPECT_FALSE(input::MouseCursorVisible());
    input::MouseShowCursor();
    EXPECT_TRUE(input::MouseCursorVisible());
    input::MouseShowCursor();
    input::MouseHideCursor();
    EXPECT_FALSE(input::MouseCursorVisible());
    input::MouseShowCursor();
    EXPECT_TRUE(input::MouseCursorVisible());
    input::MouseHideCursor();
    input::MouseHideCursor();
    input::MouseShowCursor();
    EXPECT_FALSE(input::MouseCursorVisible());
    input::MouseShowCursor();
    EXPECT_TRUE(input::MouseCursorVisible());
}

int handlerCalls = 0;
void CountCalls() {
    ++handlerCalls;
}

TEST_F(Input, ResetRestoresRangesAndRemovesTheHandler) {
    input::MouseSetXRange(100, 200);
    input::MouseSetYRange(100, 200);
    handlerCalls = 0;
    input::MouseSetHandler(1, CountCalls);
    input::FeedMouseMove(150, 150);
    EXPECT_EQ(handlerCalls, 1);
    input::MouseShowCursor();
    EXPECT_EQ(input::MouseReset(), 2);
    EXPECT_FALSE(input::MouseCursorVisible());
    input::FeedMouseMove(639, 479);
    EXPECT_EQ(handlerCalls, 1);
    int buttons = 0, x = 0, y = 0;
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
}

TEST_F(Input, ScreenChangeHoldsThePosition) {
    input::FeedMouseMove(600, 400);
    input::SetScreen(320, 200);
    int buttons = 0, x = 0, y = 0;
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 199);
    input::SetScreen(640, 480);
}

TEST_F(Input, ButtonsAreBits) {
    input::FeedMouseButton(1, true);
    int buttons = 0, x = 0, y = 0;
    input::MouseGetState(buttons, x, y);
    input::FeedMouseButton(2, true);
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(buttons, 3); // both: neither a left (1) nor a right (2) click
    input::FeedMouseButton(1, false);
    input::FeedMouseButton(4, true); // no such button
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(buttons, 2);
}

TEST_F(Input, EveryButtonChangeIsSeenByAPoll) {
    // A quick click (press and release before the program polls) and a second click elsewhere:
    // each poll returns the next change, with the position it happened at.
    input::FeedMouseMove(10, 10);
    input::FeedMouseButton(1, true);
    input::FeedMouseButton(1, false);
    input::FeedMouseMove(20, 30);
    input::FeedMouseMove(25, 35);
    input::FeedMouseButton(2, true);
    input::FeedMouseMove(40, 50);
    input::FeedMouseButton(2, false);
    struct Seen {
        int buttons, x, y;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 5; ++i) {
        Seen s{};
        input::MouseGetState(s.buttons, s.x, s.y);
        seen.push_back(s);
    }
    EXPECT_EQ(seen,
              (std::vector<Seen>{{1, 10, 10}, {0, 10, 10}, {2, 25, 35}, {0, 40, 50}, {0, 40, 50}}));
}

TEST_F(Input, KeysComeInOrderWithExtendedPairs) {
    input::FeedKey('a');
    input::FeedExtendedKey(input::ScanDel);
    input::FeedKey(13);
    input::FeedKey(0);   // not a character: ignored
    input::FeedKey(300); // out of range: ignored
    std::vector<int> got;
    while (input::KeyPressed())
        got.push_back(input::ReadKey());
    EXPECT_EQ(got, (std::vector<int>{'a', 0, 83, 13}));
}

// The keys left after a dialog opening drops those typed before it could be seen.
std::vector<int> KeysLeftAfterDiscard() {
    input::DiscardKeysTypedAhead();
    std::vector<int> left;
    while (input::KeyPressed())
        left.push_back(input::ReadKey());
    return left;
}

TEST_F(Input, AnOpeningDropsOnlyTheKeysTypedBeforeTheScreenWasSeen) {
    // Nothing presented (headless, text mode): every key waiting goes.
    input::FeedKey('a');
    EXPECT_EQ(KeysLeftAfterDiscard(), std::vector<int>{});
    // The screen as it stands was presented between the keys: those typed after it stay, however
    // late the opening comes; an extended key goes or stays whole.
    input::FeedKey('a');
    input::FeedExtendedKey(input::ScanDel);
    input::NoteShown(gfx::FrameVersion());
    input::FeedExtendedKey(input::ScanUp);
    input::FeedKey('1');
    EXPECT_EQ(KeysLeftAfterDiscard(), (std::vector<int>{0, input::ScanUp, '1'}));
    // Once read, a key is no longer there to keep; the next opening keeps the later ones.
    input::FeedKey('2');
    EXPECT_EQ(KeysLeftAfterDiscard(), std::vector<int>{'2'});
    // What was presented is not what the framebuffer holds now (the present is still to come),
    // or the window went away: every key waiting goes.
    input::NoteShown(gfx::FrameVersion() + 1);
    input::FeedKey('3');
    EXPECT_EQ(KeysLeftAfterDiscard(), std::vector<int>{});
    input::NoteShown(gfx::FrameVersion());
    input::FeedKey('4');
    input::NoteGone();
    EXPECT_EQ(KeysLeftAfterDiscard(), std::vector<int>{});
}

TEST_F(Input, HeadlessOpenMakesNoWindow) {
    ASSERT_TRUE(display::Headless());
    EXPECT_TRUE(display::Open(1024, 768));
    EXPECT_FALSE(display::WindowOpen());
    EXPECT_TRUE(input::MouseInstalled());
    input::FeedMouseMove(2000, 2000);
    int buttons = 0, x = 0, y = 0;
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(x, 1023); // the ranges follow the opened screen
    EXPECT_EQ(y, 767);
    display::Close();
    input::SetScreen(640, 480);
}

} // namespace
