// Scripted sessions in-process: parsing, and the delivery of one event at a time to a program
// that waits (polls the mouse with nothing new, or blocks in ReadKey).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/event_script.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/png_writer.h"

namespace {

class Script : public ::testing::Test {
  protected:
    void SetUp() override {
        events::Clear();
        events::SetEndHandler(nullptr);
        input::SetScreen(640, 480);
        input::ResetInput();
    }
    void TearDown() override {
        events::Clear();
        events::SetEndHandler(nullptr);
        display::SetCloseHandler(nullptr);
        display::CancelCloseRequest();
    }
    void Load(const std::string& text) { ASSERT_EQ(events::LoadText(text, "t").reason, ""); }
};

// A menu's wait: polls the mouse until a button is down or a key waits; returns the buttons.
int WaitForUser(int& x, int& y) {
    for (;;) {
        int buttons = 0;
        input::MouseGetState(buttons, x, y);
        if (buttons != 0) return buttons;
        if (input::KeyPressed()) return 0;
    }
}

void WaitRelease() {
    int buttons = 0, x = 0, y = 0;
    do
        input::MouseGetState(buttons, x, y);
    while (buttons != 0);
}

TEST_F(Script, BadLineIsNamedAndTheScriptStays) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"move 1\n", 1, "expected \"move X Y\""},
        {"move 1 2 3\n", 1, "expected \"move X Y\""},
        {"move x 2\n", 1, "expected \"move X Y\""},
        {"# comment\n\njump 3 4\n", 3, "unknown event \"jump\""},
        {"down middle\n", 1, "expected \"down left\" or \"down right\""},
        {"up\n", 1, "expected \"up left\" or \"up right\""},
        {"move 1 2\nclick left 5\n", 2, "expected \"click left|right [X Y]\""},
        {"click left a b\n", 1, "expected \"click left|right [X Y]\""},
        {"key\n", 1, "\"key\" needs the keys to type"},
        {"keytest\n", 1, "\"keytest\" needs the keys to type"},
        {"key ab{Foo}\n", 1, "unknown key {Foo}"},
        {"key {Enter\n", 1, "\"{\" without \"}\""},
        {"snapshot\n", 1, "expected \"snapshot FILE.png\""},
        {"signal KILL\n", 1, "expected \"signal TERM|INT|HUP\""},
        {"signal\n", 1, "expected \"signal TERM|INT|HUP\""},
        {"snapshot a.png b.png\n", 1, "expected \"snapshot FILE.png\""},
        {"close now\n", 1, "\"close\" takes nothing more"},
        {"Move 1 2\n", 1, "unknown event \"Move\""},
    };
    Load("key a\n");
    for (const Case& c : cases) {
        const std::string error = events::LoadText(c.text, "t").reason;
        EXPECT_NE(error, "") << c.text;
        std::string prefix = "event script t, line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(prefix + c.reason, 0), 0u) << c.text << " -> " << error;
        EXPECT_EQ(events::Remaining(), 1) << c.text;
    }
}

TEST_F(Script, LinesBecomeSteps) {
    // A click is two steps, a key line one per key press; comments, blanks and CR are skipped.
    Load("  # comment\r\n\r\nmove 3 4\r\nclick left\nclick right 1 2\nkey ab{Enter}{{}\n"
         "snapshot x.png\nclose\n");
    EXPECT_EQ(events::Remaining(), 1 + 2 + 2 + 4 + 1 + 1);
    EXPECT_TRUE(display::Headless());
}

TEST_F(Script, MissingFileIsReported) {
    EXPECT_EQ(events::LoadFile("no/such/script.txt").reason,
              "event script no/such/script.txt: not found");
    EXPECT_FALSE(events::Active());
}

TEST_F(Script, ClickReachesTheWaitLoopAtItsPosition) {
    Load("click left 10 20\nclick right\n");
    int x = 0, y = 0;
    EXPECT_EQ(WaitForUser(x, y), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    WaitRelease();
    EXPECT_EQ(events::Remaining(), 2); // the release came; the right click waits its turn
    EXPECT_EQ(WaitForUser(x, y), 2);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    WaitRelease();
    EXPECT_EXIT(WaitForUser(x, y), ::testing::ExitedWithCode(3), "input script ended");
}

TEST_F(Script, SingleReadsDoNotTakeEvents) {
    // A read of the mouse outside a wait loop (a cursor show, a release wait with no button
    // down) leaves the next event for the loop that follows.
    Load("click left 7 8\n");
    int buttons = 0, x = 0, y = 0;
    for (int i = 0; i < input::PollsBeforeRelease - 1; ++i)
        input::MouseGetState(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(events::Remaining(), 2);
    EXPECT_EQ(WaitForUser(x, y), 1);
}

TEST_F(Script, KeyTestsNeverReleaseEvents) {
    Load("key x\n");
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(input::KeyPressed());
    while (input::KeyPressed())
        input::ReadKey();
    EXPECT_EQ(events::Remaining(), 1);
    EXPECT_EQ(input::ReadKey(), 'x');
}

TEST_F(Script, TheKeyTestOfAComputationTakesKeytestKeysOneATime) {
    // A plain key waits for the program to wait; keys pressed during a computation reach its key
    // test, one a test, and stay there until they are read.
    Load("key a\nkeytest bc\nkey d\n");
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(input::KeyTest());
    int x = 0, y = 0;
    EXPECT_EQ(WaitForUser(x, y), 0);
    EXPECT_EQ(input::ReadKey(), 'a');
    EXPECT_FALSE(input::KeyPressed()) << "KeyPressed still never releases";
    EXPECT_TRUE(input::KeyTest());
    EXPECT_TRUE(input::KeyTest());
    EXPECT_EQ(events::Remaining(), 2) << "a key that waits is not pressed again";
    EXPECT_EQ(input::ReadKey(), 'b');
    EXPECT_TRUE(input::KeyTest());
    EXPECT_EQ(input::ReadKey(), 'c');
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(input::KeyTest()) << "the plain key after them";
    EXPECT_EQ(WaitForUser(x, y), 0);
    EXPECT_EQ(input::ReadKey(), 'd');
}

TEST_F(Script, KeysArriveOneAtATime) {
    // A loop that discards pending keys after each wait swallows nothing of the script.
    Load("key ab\n");
    int x = 0, y = 0;
    EXPECT_EQ(WaitForUser(x, y), 0);
    EXPECT_EQ(input::ReadKey(), 'a');
    EXPECT_FALSE(input::KeyPressed());
    while (input::KeyPressed())
        input::ReadKey();
    EXPECT_EQ(WaitForUser(x, y), 0);
    EXPECT_EQ(input::ReadKey(), 'b');
}

TEST_F(Script, ReadKeyGetsCharactersAndNamedKeys) {
    Load("key 1 {Enter}{Del}{F10}{Up}{{}}\nkey {Esc}{Backspace}{Tab}{Home}{End}{PgUp}{PgDn}{Ins}"
         "{Left}{Right}{Down}{F1}\n");
    std::vector<int> expected = {'1', ' ', 13, 0,  83, 0,  68, 0,  72, '{', '}', 27, 8, 9,  0, 71,
                                 0,   79,  0,  73, 0,  81, 0,  82, 0,  75,  0,   77, 0, 80, 0, 59};
    std::vector<int> got;
    for (size_t i = 0; i < expected.size(); ++i)
        got.push_back(input::ReadKey());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(events::Remaining(), 0);
}

TEST_F(Script, PositionIsHeldInTheRanges) {
    Load("move 700 -5\nmove 5 300\n");
    int x = 0, y = 0;
    int buttons = 0;
    while (events::Remaining() == 2)
        input::MouseGetState(buttons, x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    input::MouseSetXRange(100, 10); // reversed: swapped
    input::MouseSetYRange(50, 200);
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    while (events::Remaining() == 1)
        input::MouseGetState(buttons, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 200);
}

struct HandlerLog {
    int calls = 0;
    int x = -1, y = -1, buttons = -1;
    int remaining = -1;
};
HandlerLog handlerLog;

void RecordingHandler() {
    ++handlerLog.calls;
    input::MouseGetState(handlerLog.buttons, handlerLog.x, handlerLog.y);
    handlerLog.remaining = events::Remaining();
}

TEST_F(Script, MovementHandlerRunsFromThePoll) {
    handlerLog = HandlerLog{};
    input::MouseSetHandler(1, RecordingHandler);
    Load("move 5 6\nclick left 5 6\nclick left 9 9\n");
    int x = 0, y = 0;
    EXPECT_EQ(WaitForUser(x, y), 1);
    EXPECT_EQ(handlerLog.calls, 1); // the click at the same place is no movement
    EXPECT_EQ(handlerLog.x, 5);
    EXPECT_EQ(handlerLog.y, 6);
    EXPECT_EQ(handlerLog.remaining, 4); // the handler's own read released nothing
    WaitRelease();
    EXPECT_EQ(WaitForUser(x, y), 1);
    EXPECT_EQ(handlerLog.calls, 2);
    EXPECT_EQ(handlerLog.buttons, 0); // called on the move, before the press
    input::MouseSetHandler(0, nullptr);
}

TEST_F(Script, ButtonEventsOfTheHandlerMask) {
    handlerLog = HandlerLog{};
    input::MouseSetHandler(2 | 16, RecordingHandler); // left pressed, right released
    Load("down left\ndown right\nup left\nup right\n");
    int buttons = 0, x = 0, y = 0;
    std::vector<int> seen;
    while (events::Remaining() > 0) {
        input::MouseGetState(buttons, x, y);
        if (seen.empty() || seen.back() != buttons) seen.push_back(buttons);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 2, 0}));
    EXPECT_EQ(handlerLog.calls, 2);
    input::MouseSetHandler(0, nullptr);
}

int closeCalls = 0;
void CountClose() {
    ++closeCalls;
}

TEST_F(Script, CloseRequestRunsTheHandlerAndWakesReadKey) {
    closeCalls = 0;
    display::SetCloseHandler(CountClose);
    Load("close\n");
    EXPECT_EQ(input::ReadKey(), 27);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_TRUE(display::CloseRequested());
}

// A handler that asks the user (reads a key) before it answers, then decides to go on; a second
// request meanwhile does not call it again, but the handler hears of it.
std::vector<int> askedKeys;
std::vector<bool> askedAgain;
void AskingCloseHandler() {
    ++closeCalls;
    askedKeys.push_back(input::ReadKey());
    askedAgain.push_back(display::CloseAskedAgain());
    askedKeys.push_back(input::ReadKey());
    askedAgain.push_back(display::CloseAskedAgain());
    display::CancelCloseRequest();
}

TEST_F(Script, CloseHandlerMayWaitForTheUser) {
    closeCalls = 0;
    askedKeys.clear();
    askedAgain.clear();
    display::SetCloseHandler(AskingCloseHandler);
    Load("close\nkey y\nclose\nkey {Enter}\n");
    EXPECT_EQ(input::ReadKey(), 27); // the Esc queued once the handler returned
    EXPECT_EQ(closeCalls, 1);
    // The second request, inside the handler, only queued its Esc, which woke the handler's read.
    EXPECT_EQ(askedKeys, (std::vector<int>{'y', 27}));
    EXPECT_EQ(askedAgain, (std::vector<bool>{false, true}));
    EXPECT_FALSE(display::CloseRequested());
    EXPECT_FALSE(display::CloseAskedAgain()) << "forgotten with the request";
    EXPECT_EQ(input::ReadKey(), 13); // gone on: the script is read again
}

TEST_F(Script, StandingCloseRequestEndsEveryWaitAsEsc) {
    display::SetCloseHandler(nullptr);
    Load("close\nkey x\n");
    EXPECT_EQ(input::ReadKey(), 27);
    // Keys are no longer waited for, and a polling loop finds an Esc each time it looks.
    EXPECT_EQ(input::ReadKey(), 27);
    for (int poll = 0; poll < 3; ++poll) {
        int buttons = 0, x = 0, y = 0;
        input::MouseGetState(buttons, x, y);
        ASSERT_TRUE(input::KeyPressed());
        EXPECT_EQ(input::ReadKey(), 27);
        EXPECT_FALSE(input::KeyPressed()); // a loop that discards keys still ends
    }
    EXPECT_EQ(events::Remaining(), 1); // the script's "key x" was never taken
    display::CancelCloseRequest();
}

int endCalls = 0;
void CountEnd() {
    ++endCalls;
}

TEST_F(Script, UsedUpScriptEndsTheProgram) {
    Load("key a\n");
    EXPECT_EQ(input::ReadKey(), 'a');
    EXPECT_EXIT(input::ReadKey(), ::testing::ExitedWithCode(3), "^input script ended\n$");
    endCalls = 0;
    events::SetEndHandler(CountEnd); // a handler that returns: the wait gets Esc
    EXPECT_EQ(input::ReadKey(), 27);
    EXPECT_EQ(endCalls, 1);
}

TEST_F(Script, HeadlessWithoutScriptNeverHangs) {
    EXPECT_TRUE(input::MouseInstalled());
    EXPECT_EQ(input::MouseReset(), 2);
    int buttons = -1, x = -1, y = -1;
    input::MouseGetState(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(input::KeyPressed());
    EXPECT_EXIT(input::ReadKey(), ::testing::ExitedWithCode(3), "input script ended");
    EXPECT_EXIT(WaitForUser(x, y), ::testing::ExitedWithCode(3), "input script ended");
}

TEST_F(Script, SnapshotWritesTheFrameAsItStands) {
    int driver = gfx::VGA, mode = gfx::VGAHI;
    gfx::InitGraph(driver, mode, "");
    ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
    gfx::SetFillStyle(gfx::SOLIDFILL, 4);
    gfx::Bar(10, 20, 29, 39);
    gfx::PutPixel(0, 0, 15);
    std::string path = std::string(ZUBEN_BINARY_DIR) + "/script_snapshot_test.png";
    std::remove(path.c_str());
    Load("snapshot " + path + "\nkey q\n");
    EXPECT_EQ(input::ReadKey(), 'q'); // the snapshot is carried out, then the key released
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(pngfile::ReadRgb(path, w, h, rgb));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    gfx::FrameView frame;
    gfx::GetVisualFrame(frame);
    auto colourAt = [&](int x, int y) {
        size_t i = 3 * (static_cast<size_t>(y) * w + x);
        return (unsigned{rgb[i]} << 16) | (unsigned{rgb[i + 1]} << 8) | rgb[i + 2];
    };
    EXPECT_EQ(colourAt(0, 0), frame.rgb[15]);
    EXPECT_EQ(colourAt(10, 20), frame.rgb[4]);
    EXPECT_EQ(colourAt(29, 39), frame.rgb[4]);
    EXPECT_EQ(colourAt(30, 39), frame.rgb[0]);
    EXPECT_NE(frame.rgb[4], frame.rgb[0]);
    gfx::CloseGraph();
    std::remove(path.c_str());
}

TEST_F(Script, ASnapshotBeforeAKeytestKeyIsTakenAtTheKeyTest) {
    int driver = gfx::VGA, mode = gfx::VGAHI;
    gfx::InitGraph(driver, mode, "");
    ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
    std::string path = std::string(ZUBEN_BINARY_DIR) + "/script_keytest_snapshot_test.png";
    std::remove(path.c_str());
    Load("snapshot " + path + "\nkeytest s\n");
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    EXPECT_TRUE(input::KeyTest()) << "the computation's key test takes the key";
    EXPECT_TRUE(pngfile::ReadRgb(path, w, h, rgb)) << "and the snapshot before it";
    EXPECT_EQ(input::ReadKey(), 's');
    EXPECT_EQ(events::Remaining(), 0);
    gfx::CloseGraph();
    std::remove(path.c_str());
}

} // namespace
