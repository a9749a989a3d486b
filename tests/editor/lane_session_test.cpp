// Scripted sessions of the real build/zuben on the lambda map's lanes: fragments added (an
// empty field adds nothing, a negative size is refused), deleted and moved (to 0 and below
// refused), the whole lane entered again and found by its new name, the lane framed while its
// menu is open, clicks beside the lanes; each checked in the work saved on the way out and,
// where nothing may change, in the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/lane_listing.h"
#include "editor/map_edits.h"
#include "editor/program_state.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/editor/command_support.h"
#include "tests/support/mapping_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// The VGA screen of the run folder: GelArea (31, 23, 607, 287); lambda's 7 lanes and the marker
// give 8 lanes from column 117, 61 wide, so the first sample lane starts at column 178.
constexpr int F = 178, W = 61, GelTop = 23;
constexpr int MenuRow = 250; // the lane menu opens low, the frame shows above it

std::string OpenLane(int i) {
    return "click left " + std::to_string(F + (i - 1) * W + W / 2) + " " + std::to_string(MenuRow) +
           "\n";
}
// The lane menu's entries.
using zubentest::lane::AddFragment, zubentest::lane::ChangeCompleteLane,
    zubentest::lane::DeleteFragment, zubentest::lane::ExplainFragment,
    zubentest::lane::MoveFragment;
const int QuitLaneMenu = zubentest::lane::Quit;
// The entries of "change complete lane" on lambda's map.
std::string LaneEnzyme(const char* text) {
    return Choose(LaneEnzymeEntry({"EcoRI", "HindIII", "BamHI"}, text));
}
const std::string Finished = LaneEnzyme("* finished *");
// Any key takes a message box away.
const std::string Dismiss = "key x\n";

std::vector<double> Observed(int lane) {
    const Lane& l = zuben.map.work.lanes[lane];
    return std::vector<double>(l.observed + 1, l.observed + 1 + l.observedCount);
}

const std::vector<double> Eco = {21.226, 7.421, 5.804, 5.643, 4.878, 3.530};
const std::vector<double> Hind = {23.130, 9.416, 6.557, 4.361, 2.322, 2.027, 0.564, 0.125};
const std::vector<double> Bam = {16.841, 7.233, 6.770, 6.527, 5.626, 5.505};

class LaneSession : public ::testing::Test {
  protected:
    static const char* TestName() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    LaneSession() : session(TestName()) { session.UseRunFolder(); }
    // Runs the commands after resuming lambda, then exits (which saves) and loads what was saved.
    void RunAndLoad(const std::string& commands) {
        ZubenRun run = session.Run(ResumeLastWork + commands + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(LoadWork(zuben.map.work, session.Path("zuben.map")).reason, "");
    }
    // What the session saves when nothing is done.
    std::string Untouched() {
        ZubenSession plain(std::string(TestName()) + "_untouched");
        plain.UseRunFolder();
        ZubenRun run = plain.Run(ResumeLastWork + ExitYes);
        EXPECT_EQ(run.status, 0) << run.err;
        return plain.Read("zuben.map");
    }
    ZubenSession session;
};

TEST_F(LaneSession, AddedFragmentsEmptyFieldAndNegativeSize) {
    // An empty field, then -2 (refused; the menu stays open), the listing looked at, then 1.5.
    RunAndLoad(OpenLane(2) + Choose(AddFragment) + "key {Enter}\n" + Choose(AddFragment) +
               "key -2{Enter}\n" + Dismiss + Choose(ExplainFragment) + "key {Esc}\n" +
               Choose(AddFragment) + "key 1.5{Enter}\n" + Choose(QuitLaneMenu));
    // The redraw on closing sorted the new size into its place.
    EXPECT_EQ(Observed(2),
              (std::vector<double>{23.130, 9.416, 6.557, 4.361, 2.322, 2.027, 1.5, 0.564, 0.125}));
    EXPECT_EQ(Observed(1), Eco);
    EXPECT_EQ(Observed(3), Bam);
}

TEST_F(LaneSession, DeletedSecondFragmentTheRestMoveDown) {
    // "* quit this menu *" of the choice first: nothing deleted.
    RunAndLoad(OpenLane(1) + Choose(DeleteFragment) + Choose(7) + Choose(DeleteFragment) +
               Choose(2) + Choose(QuitLaneMenu));
    EXPECT_EQ(Observed(1), (std::vector<double>{21.226, 5.804, 5.643, 4.878, 3.530}));
    EXPECT_EQ(Observed(2), Hind);
}

TEST_F(LaneSession, MiddleOfThreeDeletedTheThirdTakesItsPlace) {
    // "* finished *" at once keeps lane 1's EcoRI digest and names it by its letter; three
    // fragments typed over the old ones; the middle one deleted in the same menu.
    RunAndLoad(OpenLane(1) + Choose(ChangeCompleteLane) + Finished +
               "key 8{Enter}\nkey 6{Enter}\nkey 4{Enter}\nkey 0{Enter}\n" + Choose(DeleteFragment) +
               Choose(2) + Choose(QuitLaneMenu));
    const Lane& lane = zuben.map.work.lanes[1];
    EXPECT_EQ(lane.name, "E");
    ASSERT_EQ(lane.enzymeCount, 1);
    EXPECT_EQ(lane.enzymeIndexes[1], 1);
    EXPECT_EQ(Observed(1), (std::vector<double>{8, 4}));
}

TEST_F(LaneSession, MovedFragmentIsSavedWithItsNewSize) {
    RunAndLoad(OpenLane(3) + Choose(MoveFragment) + Choose(2) + "key 17.5{Enter}\n" +
               Choose(QuitLaneMenu));
    EXPECT_EQ(Observed(3), (std::vector<double>{17.5, 16.841, 6.770, 6.527, 5.626, 5.505}));
}

TEST_F(LaneSession, RefusedMovesChangeNeitherTheWorkNorTheScreen) {
    // Moves to 0 and to -3 refused, one accepted as offered, one chosen and quit; the gel is not
    // redrawn and the frame leaves no trace.
    ZubenRun run = session.Run(
        ResumeLastWork + "snapshot before.png\n" + OpenLane(3) + Choose(MoveFragment) + Choose(1) +
        "key 0{Enter}\n" + "snapshot refused.png\n" + Dismiss + Choose(MoveFragment) + Choose(4) +
        "key -3{Enter}\n" + Dismiss + Choose(MoveFragment) + Choose(2) + "key {Enter}\n" +
        Choose(MoveFragment) + Choose(7) + Choose(QuitLaneMenu) + "snapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), Untouched());
    const Picture before = session.Snapshot("before.png"), after = session.Snapshot("after.png");
    ASSERT_TRUE(before.Loaded() && after.Loaded());
    EXPECT_EQ(Differences(before, after), 0);
    EXPECT_GT(Differences(before, session.Snapshot("refused.png")), 0) << "no refusal shown";
}

// The work file keeps sizes to three decimals: a size below 0.001 kB, which it would save as
// 0.000, is refused whether added or moved to.
TEST_F(LaneSession, SizesBelowAThousandthOfAKilobaseAreRefused) {
    RunAndLoad(OpenLane(2) + Choose(AddFragment) + "key 0.0004{Enter}\n" + Dismiss +
               Choose(MoveFragment) + Choose(1) + "key 0.0009{Enter}\n" + Dismiss +
               Choose(AddFragment) + "key 0.001{Enter}\n" + Choose(QuitLaneMenu));
    std::vector<double> expected = Hind;
    expected.push_back(0.001);
    EXPECT_EQ(Observed(2), expected);
}

TEST_F(LaneSession, TheLaneIsFramedWhileItsMenuIsOpen) {
    ZubenRun run =
        session.Run(ResumeLastWork + "snapshot before.png\n" + OpenLane(2) + "snapshot open.png\n" +
                    Choose(QuitLaneMenu) + "snapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture before = session.Snapshot("before.png"), open = session.Snapshot("open.png"),
                  after = session.Snapshot("after.png");
    ASSERT_TRUE(before.Loaded() && open.Loaded() && after.Loaded());
    // Lane 2 runs from column 239 to 300: its left and right edges and its top row take the
    // gel's highlight colour, the next lane's edge does not.
    const int left = F + W, right = F + 2 * W, row = 60;
    const std::uint32_t highlight = open.At(left, row);
    EXPECT_NE(highlight, before.At(left, row));
    EXPECT_EQ(open.At(right, row), highlight);
    EXPECT_EQ(open.At(left + W / 2, GelTop), highlight);
    EXPECT_EQ(open.At(right + W, row), before.At(right + W, row));
    EXPECT_EQ(Differences(before, after), 0);
}

TEST_F(LaneSession, ClicksBesideTheSampleLanes) {
    // Right of the last lane (columns 605 and 606): nothing opens. On the marker lane and its
    // labels: the message, gone again after a key.
    ZubenRun run =
        session.Run(ResumeLastWork + "snapshot before.png\n" + "click left 606 150\n" +
                    "snapshot right.png\n" + "click left 150 150\n" + "snapshot marker.png\n" +
                    Dismiss + "click left 60 150\n" + Dismiss + "snapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture before = session.Snapshot("before.png");
    ASSERT_TRUE(before.Loaded());
    EXPECT_EQ(Differences(before, session.Snapshot("right.png")), 0);
    EXPECT_GT(Differences(before, session.Snapshot("marker.png")), 0);
    EXPECT_EQ(Differences(before, session.Snapshot("after.png")), 0);
}

TEST_F(LaneSession, ChangedCompleteLaneIsFoundByItsNewName) {
    // Lane 1 becomes a HindIII digest (after one "RESTART choice") with two typed fragments,
    // which renames it "H"; the key L with "H" opens its menu, where one more is added.
    RunAndLoad(OpenLane(1) + Choose(ChangeCompleteLane) + LaneEnzyme("BamHI") +
               LaneEnzyme("RESTART choice") + LaneEnzyme("HindIII") + Finished +
               "key 9{Enter}\nkey 4.5{Enter}\nkey 0{Enter}\n" + Choose(QuitLaneMenu) +
               "key l\nkey h{Enter}\n" + Choose(AddFragment) + "key 2{Enter}\n" +
               Choose(QuitLaneMenu));
    const Lane& lane = zuben.map.work.lanes[1];
    EXPECT_EQ(lane.name, "H");
    ASSERT_EQ(lane.enzymeCount, 1);
    EXPECT_EQ(lane.enzymeIndexes[1], 2);
    EXPECT_EQ(Observed(1), (std::vector<double>{9, 4.5, 2}));
    EXPECT_EQ(Observed(2), Hind);
}

TEST_F(LaneSession, ListingAfterAChangeShowsTheNewDigest) {
    Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    // Lane 1 becomes a BamHI digest, its six fragments kept as offered; the listing in the same
    // menu already pairs them with BamHI's fragments, though the gel is not redrawn yet.
    RunAndLoad(OpenLane(1) + Choose(ChangeCompleteLane) + LaneEnzyme("BamHI") + Finished +
               "key {Enter}\nkey {Enter}\nkey {Enter}\nkey {Enter}\nkey {Enter}\n"
               "key {Enter}\nkey {Enter}\n" +
               Choose(ExplainFragment) + "snapshot listing.png\nkey {Esc}\n" +
               Choose(QuitLaneMenu));
    ASSERT_EQ(work.lanes[1].enzymeIndexes[1], 3);
    EXPECT_EQ(Observed(1), Eco);
    RebuildCutList(cutList, work);
    SortLaneFragments(work, 1, cutList);
    const MenuDefinition listing = LaneListing(work.lanes[1], work.sequenceSize);
    ASSERT_EQ(listing.entries[listing.rows + 2], " 16.84") << "BamHI's largest fragment";
    EXPECT_TRUE(command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
        return command_test::ShowsMenu(session.Path("listing.png"), F + W / 2, MenuRow, listing,
                                       zuben.settings.config.c_2_lev, why);
    }));
}

// A digest of more fragments than a lane holds is told once the screen shows it, with the
// lane and how many are left out; a redraw that changes nothing does not tell it again.
TEST(LaneLeftOut, FragmentsBeyondThirtyAreToldOnce) {
    Work crowded;
    mapping_test::StartWork(crowded, 41, false);
    mapping_test::AddEnzyme(crowded, "AenI", 'A', {});
    mapping_test::AddEnzyme(crowded, "BenI", 'B', {});
    for (int k = 1; k <= MaxCutsPerEnzyme; ++k) { // 40 cuts 1 kB apart: 41 fragments
        AppendCut(crowded, 1, k / 41.0);
        AppendCut(crowded, 2, (k + 20) / 41.0);
    }
    mapping_test::AddLane(crowded, "AB", {1, 2}, {});
    mapping_test::AddLane(crowded, "A", {1}, {});
    ZubenSession session("lane_left_out");
    session.Write("zuben.map", FormatWork(crowded));
    session.UseRunFolder(); // keeps that zuben.map
    // "toggle circular" answered with the default keeps the map and redraws the screen.
    const std::string redraw = "key g\n" + Choose(global::ToggleCircular) + "key {Esc}\n" +
                               Choose(global::QuitThisMenu);
    ZubenRun run = session.Run(ResumeLastWork + "snapshot told.png\nkey x\n" +
                               "snapshot shown.png\n" + redraw + "snapshot again.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(
        command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
            return command_test::ShowsCentredMessage(
                session.Path("told.png"),
                "fragments beyond the 30 a lane holds are left out of the gel and the score: "
                "lane AB 11 of 41",
                50, zuben.settings.config.c_message, why);
        }));
    EXPECT_EQ(Differences(session.Snapshot("shown.png"), session.Snapshot("again.png")), 0)
        << "told again";
}

} // namespace
