// Scripted sessions of the real build/zuben: a dialog of several steps that rewrites the work
// (new work, "change complete lane", "resize clone") leaves the work in memory, on the screen
// and on disk as it was until its last step has ended, so a close or an end signal on the way
// saves the old work, whole.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

const std::string Esc = "key {Esc}\n";

std::string Type(const std::string& text) {
    return "key " + text + "{Enter}\n";
}

// The steps of a new work on lambda from the GLOBAL MENU: the name and size kept (Esc gives
// each field back), two enzymes, EcoRI and BamHI of the table; then two lanes.
const std::string NewMap = "key g\n" + Choose(global::NewMap) + Choose(choose::StartNewWork);
const std::string NewWork = NewMap + Esc + Esc + Type("2") + Choose(TableEnzymeEntry("EcoRI")) +
                            Choose(TableEnzymeEntry("BamHI"));
std::string LaneChoice(const char* text) {
    return Choose(LaneEnzymeEntry({"EcoRI", "BamHI"}, text));
}
const std::string TwoLanes = Type("2") + LaneChoice("EcoRI") + LaneChoice("* finished *") +
                             LaneChoice("BamHI") + LaneChoice("* finished *");

TEST(WorkAsideSession, AnEndDuringTheNewWorkSavesTheOldWorkWhole) {
    const std::string untouched = SavedUntouched("work_aside_new");
    struct Case {
        const char* name;
        std::string script; // after resuming lambda
    } cases[] = {
        // The case as a user met it: Esc three times, then SIGTERM while the enzymes are asked.
        {"signal_in_the_enzyme_chooser", NewMap + Esc + Esc + Esc + "signal TERM\n"},
        {"close_in_a_lane_digest", NewWork + Type("2") + LaneChoice("EcoRI") + "close\n"},
        {"signal_in_the_fragments",
         NewWork + TwoLanes + Choose(choose::Manually) + Type("3.5") + "signal TERM\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("work_aside_") + c.name);
        session.UseRunFolder();
        ZubenRun run = session.Run(ResumeLastWork + c.script);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(session.Read("zuben.map"), untouched);
    }
}

// New work begun at the start question, a signal before it is in place: the last session's
// work file is left as it was, as before the question.
TEST(WorkAsideSession, AnEndDuringNewWorkBegunAtTheStartLeavesTheLastWorkFile) {
    ZubenSession session("work_aside_start_up");
    session.UseRunFolder();
    ZubenRun run = session.Run(StartNewWork + Choose(choose::StartNewWork) + Esc + Esc + Esc +
                               "signal TERM\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
}

TEST(WorkAsideSession, TheNewWorkTakesThePlaceOfTheOldOnceItsLastDialogHasEnded) {
    ZubenSession session("work_aside_complete");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + NewWork + TwoLanes + Choose(choose::Manually) +
                               Type("48.502") + Type("0") + Type("48.502") + Type("0") + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = session.Read("zuben.map");
    EXPECT_NE(saved.find("Number of lanes   : 2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Total enzymes     : 2\r\n"), std::string::npos) << saved;
}

// "change complete lane" on lane 1 (EcoRI), a signal while its fragments are asked: the lane is
// saved as it was, not with the digest and fragments given so far.
TEST(WorkAsideSession, AnEndDuringChangeCompleteLaneSavesTheLaneAsItWas) {
    const std::string untouched = SavedUntouched("work_aside_lane");
    ZubenSession session("work_aside_lane");
    session.UseRunFolder();
    ZubenRun run =
        session.Run(ResumeLastWork + "click left 208 250\n" + Choose(lane::ChangeCompleteLane) +
                    Choose(LaneEnzymeEntry({"EcoRI", "HindIII", "BamHI"}, "BamHI")) +
                    Choose(LaneEnzymeEntry({"EcoRI", "HindIII", "BamHI"}, "* finished *")) +
                    Type("9.9") + "signal TERM\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), untouched);
}

// "resize clone", "rescale map size" to 60 kB, the field accepted by pressing the mouse on it
// and the window closed before the button is up: the command has not ended, the map stays.
TEST(WorkAsideSession, AnEndBeforeTheResizeHasEndedSavesTheMapAsItWas) {
    const std::string untouched = SavedUntouched("work_aside_resize");
    ZubenSession session("work_aside_resize");
    session.UseRunFolder();
    ZubenRun run =
        session.Run(ResumeLastWork + "click left 300 430\n" + Choose(map::ResizeClone) +
                    Choose(map::Rescale) + "key 60\n" + "move 300 436\ndown left\nclose\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), untouched);
}

} // namespace
