// Scripted sessions of the real build/zuben typing numbers as people type them: a comma as the
// decimal separator in every kind of number field, a text no field can read refused with the
// field's message and asked again (never read as 0 or as its digits alone), and the key "L"
// finding a lane by its name in any case and of any length.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// The VGA screen of the run folder: lambda's 7 lanes and the marker give lanes 61 wide, the
// first sample lane from column 178.
constexpr int F = 178, W = 61;
std::string OpenLane(int i) {
    return "click left " + std::to_string(F + (i - 1) * W + W / 2) + " 250\n";
}
using lane::AddFragment, lane::ChangeCompleteLane;
const int QuitLaneMenu = lane::Quit;
// "* finished *" of a lane's enzyme menu on lambda's 3 enzymes.
const int Finished = LaneEnzymeEntry({"EcoRI", "HindIII", "BamHI"}, "* finished *");
const std::string Dismiss = "key x\n";

std::string Type(const std::string& text) {
    return "key " + text + "{Enter}\n";
}

Work Saved(const ZubenSession& session) {
    Work w;
    EXPECT_EQ(ParseWork(session.Read("zuben.map"), w).reason, "");
    return w;
}

std::vector<double> Observed(const Work& w, int lane) {
    const Lane& l = w.lanes[lane];
    return std::vector<double>(l.observed + 1, l.observed + 1 + l.observedCount);
}

const std::vector<double> Eco = {21.226, 7.421, 5.804, 5.643, 4.878, 3.530};

// "add fragment" on lane 1 with what was typed: the comma reads as a decimal point; a text
// that cannot be read is refused with the field's message, and the field asked again (Esc
// there gives back its empty default: nothing is added).
TEST(NumbersSession, AddFragmentTakesACommaAndRefusesWhatItCannotRead) {
    struct Case {
        const char* typed;
        bool refused;
        std::vector<double> lane;
    } cases[] = {
        {"0,5", false, {21.226, 7.421, 5.804, 5.643, 4.878, 3.530, 0.5}},
        {",25", false, {21.226, 7.421, 5.804, 5.643, 4.878, 3.530, 0.25}},
        {"1,5e1", false, {21.226, 15.0, 7.421, 5.804, 5.643, 4.878, 3.530}},
        {"1,2,3", true, Eco},
        {"1.2,3", true, Eco},
        {"1e", true, Eco},
        {"+", true, Eco},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ZubenSession session("numbers_add_fragment");
        session.UseRunFolder();
        std::string script = ResumeLastWork + OpenLane(1) + Choose(AddFragment) + Type(c.typed) +
                             "snapshot answered.png\n";
        if (c.refused) script += Dismiss + "snapshot again.png\nkey {Esc}\n";
        ZubenRun run = session.Run(script + Choose(QuitLaneMenu) + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Observed(Saved(session), 1), c.lane);
        const Picture answered = session.Snapshot("answered.png");
        EXPECT_EQ(answered.Shows("Error in real conversion"), c.refused);
        if (c.refused) {
            EXPECT_TRUE(session.Snapshot("again.png").Shows("add a EcoRI fragment"));
        }
    }
}

// "change complete lane": the list of fragments takes "0,088" as 0.088 kB (not 88 kB) and a
// value it cannot read does not end the list: it is refused and asked again.
TEST(NumbersSession, LaneFragmentsTakeACommaAndAnUnreadableValueDoesNotEndTheList) {
    ZubenSession session("numbers_lane_fragments");
    session.UseRunFolder();
    ZubenRun run =
        session.Run(ResumeLastWork + OpenLane(1) + Choose(ChangeCompleteLane) + Choose(Finished) +
                    Type("0,088") + Type("2..5") + "snapshot refused.png\n" + Dismiss +
                    Type("2,5") + Type("0") + Choose(QuitLaneMenu) + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Observed(Saved(session), 1), (std::vector<double>{2.5, 0.088}));
    EXPECT_TRUE(session.Snapshot("refused.png").Shows("Error in real conversion"));
}

// A size the work file cannot keep (its text at 3 decimals wider than 10 characters) typed in
// any size field is refused with the reason and the field asked again: it is never stored, and
// the work saved reads back. The largest the file keeps, 999999.999 kB, is taken.
TEST(NumbersSession, SizesTooLargeForTheWorkFileAreAskedAgain) {
    const std::string openMap = "click left 300 430\n" + Choose(map::ResizeClone);
    struct Case {
        const char* name;
        std::string field; // the script up to the field, after resuming lambda
        const char* typed;
        bool refused;
        std::string then; // what answers the field and ends the command
        std::function<void(const Work&)> check;
    } cases[] = {
        {"fragment_1e300", OpenLane(1) + Choose(AddFragment), "1e300", true,
         Type("5") + Choose(QuitLaneMenu),
         [](const Work& w) {
             EXPECT_EQ(Observed(w, 1),
                       (std::vector<double>{21.226, 7.421, 5.804, 5.643, 5, 4.878, 3.530}));
         }},
        {"fragment_a_million", OpenLane(1) + Choose(AddFragment), "1000000", true,
         "key {Esc}\n" + Choose(QuitLaneMenu),
         [](const Work& w) { EXPECT_EQ(Observed(w, 1), Eco); }},
        {"fragment_the_largest", OpenLane(1) + Choose(AddFragment), "999999,999", false,
         Choose(QuitLaneMenu),
         [](const Work& w) { EXPECT_EQ(Observed(w, 1).front(), 999999.999); }},
        {"lane_fragments", OpenLane(1) + Choose(ChangeCompleteLane) + Choose(Finished), "-1e300",
         true, Type("2,5") + Type("0") + Choose(QuitLaneMenu),
         [](const Work& w) { EXPECT_EQ(Observed(w, 1), (std::vector<double>{2.5})); }},
        {"sequence_size",
         "key g\n" + Choose(global::NewMap) + Choose(choose::StartNewWork) + Type("big"), "1e300",
         true,
         Type("2,5") + Type("1") + Choose(TableEnzymeEntry("EcoRI")) + Type("0") +
             Choose(choose::NoFragmentsNow),
         [](const Work& w) {
             EXPECT_EQ(w.mapName, "big");
             EXPECT_EQ(w.sequenceSize, 2.5);
         }},
        {"rescale", openMap + Choose(map::Rescale), "12345678", true, Type("60"),
         [](const Work& w) { EXPECT_EQ(w.sequenceSize, 60); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("numbers_too_large_") + c.name);
        session.UseRunFolder();
        std::string script = ResumeLastWork + c.field + Type(c.typed) + "snapshot answered.png\n";
        if (c.refused) script += Dismiss;
        ZubenRun run = session.Run(script + c.then + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(session.Snapshot("answered.png").Shows("that number is too large"), c.refused);
        Work w;
        ASSERT_EQ(ParseWork(session.Read("zuben.map"), w).reason, "");
        c.check(w);
    }
}

// "insert at act. pos." that would leave a map larger than the work file keeps is refused
// with the reason, and the map stays as it was.
TEST(NumbersSession, AnInsertBeyondTheLargestSizeIsRefused) {
    ZubenSession session("numbers_insert_too_large");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "click left 300 430\n" + Choose(map::ResizeClone) +
                               Choose(map::Insert) + Type("999990") + "snapshot refused.png\n" +
                               Dismiss + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(session.Snapshot("refused.png").Shows("cannot be made larger"));
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
}

// New work typed in with commas: the size reads as 2.686 kB; a lane count of "2,5" is refused
// with the integer field's message (it is no whole number; it was read as 25 lanes).
TEST(NumbersSession, NewWorkTakesACommaInTheSizeAndRefusesOneInACount) {
    ZubenSession session("numbers_new_work");
    session.UseRunFolder();
    const auto lane = [](const char* text) { return Choose(LaneEnzymeEntry({"EcoRI"}, text)); };
    ZubenRun run = session.Run(StartNewWork + Choose(choose::StartNewWork) + Type("pUC19") +
                               Type("2,686") + Type("1") + Choose(TableEnzymeEntry("EcoRI")) +
                               Type("2,5") + "snapshot refused.png\n" + Dismiss + Type("1") +
                               lane("EcoRI") + lane("* finished *") + // lane 1: EcoRI
                               Choose(choose::Manually) + Type("2,686") + Type("0") + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Work w = Saved(session);
    EXPECT_EQ(w.sequenceSize, 2.686);
    EXPECT_EQ(w.laneCount, 1);
    EXPECT_EQ(Observed(w, 1), (std::vector<double>{2.686}));
    EXPECT_TRUE(session.Snapshot("refused.png").Shows("Error in integer conversion"));
}

// The key "L" finds a lane by its name typed in any case, also a name longer than 5
// characters; each lane found gets a fragment of its own size.
TEST(NumbersSession, TheLaneKeyFindsNamesInAnyCaseAndOfAnyLength) {
    struct Case {
        const char* typed;
        int lane;
        const char* size;
        double value;
    } cases[] = {
        {"ecori", 1, "0.21", 0.21},
        {"HINDIII", 2, "0.22", 0.22},
        {"BamHI", 3, "0.23", 0.23},
        {"eco+hind+bam", 7, "0.27", 0.27},
    };
    ZubenSession session("numbers_lane_key");
    session.UseRunFolder();
    std::string script = ResumeLastWork;
    for (const Case& c : cases)
        script +=
            "key l\n" + Type(c.typed) + Choose(AddFragment) + Type(c.size) + Choose(QuitLaneMenu);
    ZubenRun run = session.Run(script + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Work w = Saved(session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<double> lane = Observed(w, c.lane);
        EXPECT_NE(std::find(lane.begin(), lane.end(), c.value), lane.end());
    }
}

} // namespace
