// Scripted sessions of the real build/zuben: a way out of every dialog. Esc leaves "choose:",
// the enzyme choosers of new work and of "change complete lane", and "choose an enzyme" with
// nothing changed ("RESTART choice" stays an entry for starting over); "load saved work" and
// "start new work" over a work changed since it was saved ask first whether to save it.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/file_chooser.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

const std::string Esc = "key {Esc}\n";
const std::string Shown = "snapshot before.png\n"; // the lambda screen before the dialog

std::string Type(const std::string& text) {
    return "key " + text + "{Enter}\n";
}

// "start new work" of "choose:" from the GLOBAL MENU; the name, size and enzyme count kept.
const std::string StartNewWork = "key g\n" + Choose(global::NewMap) + Choose(choose::StartNewWork);
const std::string ThreeFields = Esc + Esc + Esc;

TEST(DialogExitSession, EscLeavesEachDialogWithNothingChanged) {
    const std::string untouched = SavedUntouched("dialog_exit_each");
    struct Case {
        const char* name;
        std::string script; // after the snapshot of the screen before
    } cases[] = {
        {"choose", "key g\n" + Choose(global::NewMap) + Esc},
        {"map_enzymes", StartNewWork + ThreeFields + Choose(TableEnzymeEntry("EcoRI")) + Esc},
        {"lane_enzymes", StartNewWork + ThreeFields + Choose(TableEnzymeEntry("EcoRI")) +
                             Choose(TableEnzymeEntry("HindIII")) +
                             Choose(TableEnzymeEntry("BamHI")) + Type("7") +
                             Choose(LaneEnzymeEntry({"EcoRI", "HindIII", "BamHI"}, "EcoRI")) + Esc},
        {"choose_an_enzyme", "click left 300 430\n" + Choose(map::AddCut) + Esc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("dialog_exit_") + c.name);
        session.UseRunFolder();
        // The pointer stays on the frame of the screen, where no menu is drawn.
        ZubenRun run = session.Run("move 0 0\n" + ResumeLastWork + Shown + c.script +
                                   "move 0 0\nsnapshot after.png\n" + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Differences(session.Snapshot("before.png"), session.Snapshot("after.png")), 0)
            << "the screen is as before the dialog";
        EXPECT_EQ(session.Read("zuben.map"), untouched);
    }
}

// "change complete lane", Esc in the lane's enzyme chooser: the lane stays as it was and its
// menu stays open for the next command.
TEST(DialogExitSession, EscLeavesChangeCompleteLaneAndTheLaneMenuStaysOpen) {
    const std::string untouched = SavedUntouched("dialog_exit_lane");
    ZubenSession session("dialog_exit_lane");
    session.UseRunFolder();
    ZubenRun run =
        session.Run(ResumeLastWork + "click left 208 250\n" + Choose(lane::ChangeCompleteLane) +
                    Choose(LaneEnzymeEntry({"EcoRI", "HindIII", "BamHI"}, "HindIII")) + Esc +
                    "snapshot menu.png\n" + Choose(lane::Quit) + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(session.Snapshot("menu.png").Shows("lane: EcoRI"));
    EXPECT_EQ(session.Read("zuben.map"), untouched);
}

// The number of pbr322.map in the file list of "load saved work".
int Pbr322Entry(const ZubenSession& session) {
    DirectoryListing listing;
    EXPECT_TRUE(ReadDirectoryListing(session.Folder() + "/", "*.map", listing));
    for (int k = 1; k <= listing.entryCount; ++k)
        if (listing.names[k] == "pbr322.map") return k;
    ADD_FAILURE() << "no pbr322.map";
    return 0;
}

// A change of lambda: a fragment of 1.5 kB added to lane 2.
const std::string Change =
    "click left 269 250\n" + Choose(lane::AddFragment) + Type("1.5") + Choose(lane::Quit);
const char* const Question = "the work has changed: save it first?";

TEST(DialogExitSession, LoadSavedWorkOverAChangedWorkAsksToSaveItFirst) {
    struct Case {
        const char* name;
        bool changed;
        std::string answer; // to the question, when it is asked
        bool loaded;        // pbr322 is the work at the end
        bool kept;          // the changed work was saved as kept.map
    } cases[] = {
        {"unchanged", false, "", true, false},
        {"yes", true, Choose(save_first::Yes) + Type("kept"), true, true},
        {"no", true, Choose(save_first::No), true, false},
        {"cancel", true, Esc, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("dialog_exit_load_") + c.name);
        session.UseRunFolder();
        std::string script = ResumeLastWork + (c.changed ? Change : "") + "key g\n" +
                             Choose(global::LoadSavedWork) + "snapshot asked.png\n";
        if (c.changed) script += c.answer;
        if (c.kept) script += "key x\n"; // the line that says where it was saved
        if (c.loaded)
            script += Choose(Pbr322Entry(session));
        else
            script += Choose(global::QuitThisMenu);
        ZubenRun run = session.Run(script + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(session.Snapshot("asked.png").Shows(Question), c.changed);
        const std::string saved = session.Read("zuben.map");
        EXPECT_EQ(saved.find("plasmid pBR322") != std::string::npos, c.loaded);
        EXPECT_EQ(session.Exists("kept.map"), c.kept);
        if (c.kept) {
            EXPECT_NE(session.Read("kept.map").find("   1.500 "), std::string::npos);
        }
    }
}

TEST(DialogExitSession, StartNewWorkOverAChangedWorkAsksToSaveItFirst) {
    ZubenSession session("dialog_exit_new_work");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + Change + StartNewWork + "snapshot asked.png\n" +
                               Esc + "snapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(session.Snapshot("asked.png").Shows(Question));
    // Cancelled: no new work was asked for, the changed work stays.
    EXPECT_FALSE(session.Snapshot("after.png").Shows("name/comment of map (60 chars)"));
    EXPECT_NE(session.Read("zuben.map").find("   1.500 "), std::string::npos);
}

} // namespace
