// ZUBEN in a real window at scale 2 under a private Xvfb server: a right click opens the global
// menu where it was clicked, the key G opens it at the pointer, the close button, SIGTERM and
// the end of the X server end the program with the work saved, and a key ends an optimisation.
// Skipped when Xvfb, xdotool or xwd is missing.
#include <gtest/gtest.h>

#include <signal.h>

#include <initializer_list>
#include <string>

#include "editor/evaluate_menu.h"
#include "editor/program_state.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/mapping_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/scripted_screen.h"
#include "tests/support/xvfb_session.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;
using namespace stack_test;
using ZubenWindow = xvfb::Session;

constexpr int Scale = 2;

// The headless picture of the run folder's session after the script's events; lastWork holds
// the work file resumed instead of lambda.map (when not empty).
xvfb::Picture HeadlessFrame(const std::string& name, const std::string& events,
                            const std::string& lastWork = "") {
    // Named after the test too: the tests run side by side in one folder.
    ZubenSession session(
        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_frame_" +
        name);
    if (!lastWork.empty()) session.Write("zuben.map", lastWork);
    session.UseRunFolder();
    ZubenRun run = session.Run(events + "snapshot frame.png\n");
    EXPECT_EQ(run.status, 3) << "the script runs out while the program waits: " << run.err;
    xvfb::Picture frame;
    EXPECT_TRUE(xvfb::LoadPng(session.Path("frame.png"), frame));
    return frame;
}

const std::string RightClick = ResumeLastWork + "click right 200 150\n";

class ZubenInWindow : public ZubenWindow {
  protected:
    // Types the keys once the window shows what the script up to here leaves on the screen (a
    // dialog drops the keys typed before it could be seen, and only those, however long it
    // takes to start waiting after its picture is shown).
    void KeysWhenShown(const std::string& before, std::initializer_list<std::string> keys) {
        ASSERT_EQ(CompareWindow(HeadlessFrame(std::to_string(++step), before, lastWork), Scale), 0)
            << "step " << step;
        for (const std::string& key : keys)
            Key(key);
    }
    // Starts build/zuben in the session folder in a window, resumes the lambda work and opens
    // the global menu with a right click at frame pixel (200, 150).
    void StartWithMenu(const ZubenSession& session) {
        const std::string zuben = std::string(ZUBEN_BINARY_DIR) + "/zuben";
        StartInWindow({"/bin/sh", "-c", "cd '" + session.Folder() + "' && exec '" + zuben + "'"},
                      "zuben", Scale, "");
        KeysWhenShown("", {std::to_string(start::ResumeLastWork), "Return"});
        KeysWhenShown(ResumeLastWork, {});
        Tool({"xdotool", "mousemove", "--window", window, std::to_string(200 * Scale),
              std::to_string(150 * Scale), "click", "3"});
        KeysWhenShown(RightClick, {});
    }
    // The work made circular ("toggle circular" answered yes), and the "save work" name field
    // open when the end comes.
    void CircularInsideADialog() {
        const std::string circular = RightClick + Choose(global::ToggleCircular);
        KeysWhenShown(RightClick, {std::to_string(global::ToggleCircular), "Return"});
        KeysWhenShown(circular, {std::to_string(AnswerEntry(true, false)), "Return"});
        // The menu again (its next choice drops the keys typed before it waits).
        KeysWhenShown(circular + Yes, {std::to_string(global::SaveWork), "Return"});
        KeysWhenShown(circular + Yes + Choose(global::SaveWork), {});
    }
    int step = 0;
    std::string lastWork; // the work file the session resumes, when not lambda.map
};

TEST_F(ZubenInWindow, RightClickAndKeyGOpenTheGlobalMenuAtThePointer) {
    ZubenSession session("xvfb_menu");
    session.UseRunFolder();
    StartWithMenu(session);
    KeysWhenShown(RightClick, {"Escape"}); // "* quit this menu *"
    KeysWhenShown(ResumeLastWork, {"g"});
    EXPECT_EQ(CompareWindow(HeadlessFrame("menu", RightClick), Scale), 0)
        << "the menu at the pointer after the key G";
    kill(probe.pid, SIGTERM);
    EXPECT_EQ(proc::Wait(probe), 0);
}

#ifdef DISPLAY_TEST_XLIB
TEST_F(ZubenInWindow, CloseButtonInsideADialogSavesTheWorkAndEnds) {
    ZubenSession session("xvfb_close");
    session.UseRunFolder();
    StartWithMenu(session);
    CircularInsideADialog();
    xvfb::SendCloseRequest(display, window);
    EXPECT_EQ(proc::Wait(probe), 0);
    EXPECT_NE(session.Read("zuben.map").find("circular sequence : TRUE\r\n"), std::string::npos);
}
#endif

TEST_F(ZubenInWindow, SigtermInsideADialogSavesTheWorkAndEnds) {
    ZubenSession session("xvfb_sigterm");
    session.UseRunFolder();
    StartWithMenu(session);
    CircularInsideADialog();
    kill(probe.pid, SIGTERM);
    EXPECT_EQ(proc::Wait(probe), 0);
    EXPECT_NE(session.Read("zuben.map").find("circular sequence : TRUE\r\n"), std::string::npos);
}

// DUDOVOR on a map that takes a second or more to settle by itself (30 free values, 30 lanes):
// a key typed into the window ends the run, the evaluate-map menu is back as it was before,
// and the map keeps what the run had found when the key came, not what the whole run finds.
TEST_F(ZubenInWindow, KeyEndsTheOptimisation) {
    ZubenSession session("xvfb_dudovor_key");
    {
        Work slow;
        mapping_test::SlowToSettle(slow);
        ASSERT_EQ(SaveWork(slow, session.Path("start.map")).reason, "");
    }
    lastWork = session.Read("start.map");
    // What the run saves when nothing stops it: what zuben-batch optimise saves.
    proc::Child batch = proc::Start({std::string(ZUBEN_BINARY_DIR) + "/zuben-batch", "optimise",
                                     session.Path("start.map"), session.Path("settled.map"),
                                     "--max-evals", "2000000000"},
                                    {});
    ASSERT_EQ(proc::Wait(batch), 0);
    const std::string settled = session.Read("settled.map");
    ASSERT_TRUE(settled != lastWork) << "the whole run changes the map";
    session.Write("zuben.map", lastWork);
    session.UseRunFolder(); // keeps that zuben.map
    StartWithMenu(session);
    const std::string evaluateMenu = RightClick + Choose(global::Dudovor);
    KeysWhenShown(RightClick, {std::to_string(global::Dudovor), "Return"});
    // "start optimization": its number, then the key that ends the number, again and again. The
    // keys that come before the score box is seen are dropped (they were not meant for the run),
    // the first one after it ends the run, and the menu takes the rest as no choice. Typed
    // without a pause, a key comes while the run goes on however the machine shares its time.
    KeysWhenShown(evaluateMenu, {std::to_string(evaluate::StartOptimisation)});
    proc::Child typing = proc::Start({"xdotool", "key", "--delay", "20", "--repeat", "1500", "x"},
                                     {"DISPLAY=" + display}, Scratch("typing.err"));
    const long differ = CompareWindow(HeadlessFrame("evaluate", evaluateMenu, lastWork), Scale);
    kill(typing.pid, SIGTERM);
    proc::Wait(typing);
    EXPECT_EQ(differ, 0) << "the score box is gone and the menu waits";
    kill(probe.pid, SIGTERM);
    EXPECT_EQ(proc::Wait(probe), 0);
    const std::string stopped = session.Read("zuben.map");
    EXPECT_TRUE(stopped != lastWork) << "the map keeps what the run found";
    EXPECT_TRUE(stopped != settled) << "the run ended before it would have settled by itself";
}

// "fix some cuts" of DUDOVOR: a click held as a hand holds it (150 ms) on an enzyme's letter
// does what typing the letter's number does, once: the menu then shows its cuts fixed.
TEST_F(ZubenInWindow, HeldClickInFixSomeCutsActsOnce) {
    ZubenSession session("xvfb_fix_cuts");
    session.UseRunFolder();
    StartWithMenu(session);
    const std::string fixMenu = RightClick + Choose(global::Dudovor) + Choose(evaluate::FixCuts);
    KeysWhenShown(RightClick, {std::to_string(global::Dudovor), "Return"});
    KeysWhenShown(RightClick + Choose(global::Dudovor),
                  {std::to_string(evaluate::FixCuts), "Return"});
    KeysWhenShown(fixMenu, {});
    // Where the menu lies: opened at the pointer (200, 150) on the lambda map.
    StartScreen();
    Work& work = zuben.map.work;
    ASSERT_EQ(LoadWork(work, ExampleFile("lambda.map")).reason, "");
    const StackItem item = MenuGeometry(200, 150, FixCutsDefinition(FixCutsPageFrom(work, 1)));
    int x = 0, y = 0;
    EntryPoint(item, 1, x, y); // EcoRI's letter
    Tool({"xdotool", "mousemove", "--window", window, std::to_string(x * Scale),
          std::to_string(y * Scale), "mousedown", "1"});
    xvfb::Pause(150);
    Tool({"xdotool", "mouseup", "1"});
    EXPECT_EQ(CompareWindow(HeadlessFrame("fixed", fixMenu + Choose(1)), Scale), 0)
        << "EcoRI's cuts are shown fixed";
    kill(probe.pid, SIGTERM);
    EXPECT_EQ(proc::Wait(probe), 0);
}

TEST_F(ZubenInWindow, LostDisplaySavesTheWorkAndEnds) {
    ZubenSession session("xvfb_lost");
    session.UseRunFolder();
    StartWithMenu(session);
    CircularInsideADialog();
    // The X server ends under the program, as at a logout.
    kill(server.pid, SIGTERM);
    proc::Wait(server);
    server.pid = -1;
    EXPECT_EQ(proc::Wait(probe), 0);
    EXPECT_NE(session.Read("zuben.map").find("circular sequence : TRUE\r\n"), std::string::npos);
}

} // namespace
