// The dialogs and the file chooser in a real window under a private Xvfb server: a click on an
// entry at its place in the window chooses it at scale 1 and 2, typed digits, names, Backspace
// and Esc reach the dialogs as keys, an open menu looks as it does headless, every dialog gives
// the screen back, also with the program's own cursor.
// Skipped when Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/program_state.h"
#include "tests/support/files.h"
#include "tests/support/xvfb_session.h"

namespace {

using namespace xvfb;

const int FrameW = 640, FrameH = 480; // the VGA screen graphics start in

class DialogWindow : public Session {
  protected:
    // Starts the probe in a window at the scale and waits until its dialog is open: the mouse
    // moves in the window until the probe names the framebuffer point to click.
    void StartDialog(const std::vector<std::string>& args, int scale) {
        // A window of an earlier run in this test must be gone before the next one is looked for.
        for (const auto gone = std::chrono::steady_clock::now() + ShownWithin;
             !VisibleWindow("dialog_probe", 1).empty() && std::chrono::steady_clock::now() < gone;)
            Pause(20);
        std::vector<std::string> command = {DIALOG_PROBE};
        command.insert(command.end(), args.begin(), args.end());
        StartInWindow(command, "dialog_probe", scale, "");
        placement = WindowPlacement(FrameW, FrameH);
        ASSERT_EQ(placement.w, FrameW * scale) << "the window is not at scale " << scale;
        std::string line;
        bool ready = false;
        const auto deadline = std::chrono::steady_clock::now() + ShownWithin;
        for (int attempt = 0; !ready && std::chrono::steady_clock::now() < deadline; ++attempt) {
            // Away from the edges: the own cursor keeps the mouse 10 pixels inside them.
            MoveTo(20 + attempt % 2, 20);
            ready = proc::ReadLine(probe, line, 100);
        }
        ASSERT_TRUE(ready) << testsupport::ReadFile(Scratch("window_program.err"));
        std::istringstream words(line);
        std::string word;
        words >> word >> targetX >> targetY;
        ASSERT_EQ(word, "ready") << line;
    }

    // Moves the pointer to framebuffer point (x, y), the centre of its window pixels; then the
    // further xdotool commands.
    void MoveTo(int x, int y, const std::vector<std::string>& then = {}) {
        int scale = placement.w / FrameW;
        std::vector<std::string> args = {"xdotool",
                                         "mousemove",
                                         "--window",
                                         window,
                                         std::to_string(placement.x + x * scale + scale / 2),
                                         std::to_string(placement.y + y * scale + scale / 2)};
        args.insert(args.end(), then.begin(), then.end());
        Tool(args);
    }
    // Clicks the left button there.
    void Click(int x, int y) { MoveTo(x, y, {"click", "1"}); }
    void ClickTarget() { Click(targetX, targetY); }

    void TypeText(const std::string& text) {
        Tool({"xdotool", "windowfocus", "--sync", window});
        Tool({"xdotool", "type", text});
    }

    // The dialog's answer after the action. A menu forgets keys and clicks that come in while
    // it opens, so a lost action is made again (until a window may take to come has passed);
    // the action must give the same answer twice.
    std::string AnswerAfter(const std::function<void()>& action) {
        std::string line;
        for (const auto deadline = std::chrono::steady_clock::now() + ShownWithin;
             std::chrono::steady_clock::now() < deadline;) {
            action();
            if (proc::ReadLine(probe, line, 2000)) return line;
        }
        StopProbe(); // nothing more to wait for
        return "no answer";
    }

    // The dialog's answer after keys that must arrive once (the input field keeps every key).
    std::string AnswerAfterOnce(const std::function<void()>& action) {
        action();
        std::string line;
        if (proc::ReadLine(probe, line)) return line;
        StopProbe();
        return "no answer";
    }

    // The dialog gave the screen back and the probe ended well.
    void ExpectEnd() {
        ExpectLine("screen restored");
        EXPECT_EQ(proc::Wait(probe), 0);
    }

    display::Placement placement;
    int targetX = 0, targetY = 0;
};

TEST_F(DialogWindow, ClickedMenuEntryIsChosenAtScaleOneAndTwo) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // Entry 4 heads the second column.
        ASSERT_NO_FATAL_FAILURE(StartDialog({"menu", "4"}, scale));
        EXPECT_EQ(AnswerAfter([&] { ClickTarget(); }), "chosen 4");
        ExpectEnd();
    }
}

TEST_F(DialogWindow, OpenMenuLooksAsItDoesHeadless) {
    Picture frame = HeadlessSnapshot({DIALOG_PROBE, "menu", "2"}, Scratch("menu.png"));
    std::remove((Scratch("menu.png") + ".events").c_str());
    std::remove(Scratch("menu.png").c_str());
    ASSERT_EQ(frame.width, FrameW);
    ASSERT_NO_FATAL_FAILURE(StartDialog({"menu", "2"}, 2));
    EXPECT_EQ(CompareWindow(frame, 2), 0);
    EXPECT_EQ(AnswerAfter([&] { ClickTarget(); }), "chosen 2");
    ExpectEnd();
}

TEST_F(DialogWindow, TypedNumberOrEscChoosesFromTheMenu) {
    struct Case {
        std::vector<std::string> keys;
        const char* answer;
    } cases[] = {
        {{"2", "Return"}, "chosen 2"},
        {{"Escape"}, "chosen 5"},     // Esc chooses the last entry
        {{"3", "space"}, "chosen 3"}, // any other key ends a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_NO_FATAL_FAILURE(StartDialog({"menu", "1"}, 1));
        EXPECT_EQ(AnswerAfter([&] {
                      for (const std::string& key : c.keys)
                          Key(key);
                  }),
                  c.answer);
        ExpectEnd();
    }
}

TEST_F(DialogWindow, InputFieldTakesTypedNameEscOrClickKeepsTheDefault) {
    // A typed name replaces the default; Backspace takes back its last character.
    ASSERT_NO_FATAL_FAILURE(StartDialog({"input", "zuben.map"}, 2));
    EXPECT_EQ(AnswerAfterOnce([&] {
                  TypeText("Lambdx");
                  Key("BackSpace");
                  TypeText("a.MAP");
                  Key("Return");
              }),
              "text [Lambda.MAP]");
    ExpectEnd();

    ASSERT_NO_FATAL_FAILURE(StartDialog({"input", "zuben.map"}, 1));
    EXPECT_EQ(AnswerAfterOnce([&] {
                  TypeText("other");
                  Key("Escape");
              }),
              "text [zuben.map]");
    ExpectEnd();

    // A click on the field accepts it as it stands.
    ASSERT_NO_FATAL_FAILURE(StartDialog({"input", "zuben.map"}, 1));
    EXPECT_EQ(AnswerAfter([&] { ClickTarget(); }), "text [zuben.map]");
    ExpectEnd();
}

TEST_F(DialogWindow, YesNoByClickAndEscKeepsTheDefault) {
    ASSERT_NO_FATAL_FAILURE(StartDialog({"yesno", "1"}, 2));
    EXPECT_EQ(AnswerAfter([&] { ClickTarget(); }), "answer yes");
    ExpectEnd();

    ASSERT_NO_FATAL_FAILURE(StartDialog({"yesno", "1"}, 1));
    EXPECT_EQ(AnswerAfter([&] { Key("Escape"); }), "answer no");
    ExpectEnd();
}

// On the SVGA driver the program draws its own cursor into the screen as the mouse moves.
TEST_F(DialogWindow, OwnCursorLeavesNoTraceAndClicksAndKeysStillWork) {
    ASSERT_NO_FATAL_FAILURE(StartDialog({"svga", "menu", "5"}, 1));
    EXPECT_EQ(AnswerAfter([&] { ClickTarget(); }), "chosen 5");
    ExpectEnd();

    ASSERT_NO_FATAL_FAILURE(StartDialog({"svga", "input", "zuben.map"}, 2));
    EXPECT_EQ(AnswerAfterOnce([&] {
                  Click(100, 100); // outside the field: nothing happens
                  TypeText("gel");
                  Key("Return");
              }),
              "text [gel]");
    ExpectEnd();
}

TEST_F(DialogWindow, ClickedFileOfTheChooserGivesItsFullName) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string directory = std::string(cwd) + "/" + Scratch("files");
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((directory + "/maps").c_str(), 0755), 0);
    const char* files[] = {"LAMBDA.MAP", "alpha.map", "notes.txt", "maps/inner.map"};
    for (const char* name : files)
        testsupport::WriteFile(directory + "/" + name, "x\n");

    for (const char* name : {"LAMBDA.MAP", "notes.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(StartDialog({"file", directory, name}, name[0] == 'L' ? 2 : 1));
        EXPECT_EQ(AnswerAfter([&] { ClickTarget(); }), "file " + directory + "/" + name);
        ExpectEnd();
    }
    for (const char* name : files)
        std::remove((directory + "/" + name).c_str());
    rmdir((directory + "/maps").c_str());
    rmdir(directory.c_str());
}

} // namespace
