// Scripted sessions of the real build/zuben on the lambda map: a cut added, moved and deleted
// with the mouse and found again in the saved work, "which cut ?" on two close cuts, the marks
// of the lanes following a drag, DUDOVOR with ZUBEN_MAX_EVALS saving what zuben-batch optimise
// --max-evals saves, and an end signal during the optimisation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/map_edits.h"
#include "editor/program_state.h"
#include "mapping/digest.h"
#include "mapping/score.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/process.h"
#include "tests/support/mapping_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// The VGA screen of the run folder: MapArea (31, 311, 607, 455), margin 29, L 518.
constexpr int LineStart = 31 + 29, L = 518;
constexpr int MapRow = 380; // a row of the map area
// The MAP menu opened by a click on the map, away from the cuts the tests pick.
const std::string OpenMapMenu = "click left 300 430\n";
// Its entries.
using zubentest::map::AddCut, zubentest::map::DeleteCut, zubentest::map::MoveCut,
    zubentest::map::SetPosition;

int Column(double p) {
    return LineStart + static_cast<int>(std::lround(p * L));
}
double PositionOf(int x) {
    return static_cast<double>(x - LineStart) / L;
}
std::string ClickAt(int x) {
    return "click left " + std::to_string(x) + " " + std::to_string(MapRow) + "\n";
}
std::string MoveTo(int x) {
    return "move " + std::to_string(x) + " " + std::to_string(MapRow) + "\n";
}

// The lambda map's cuts, from the bundled file: EcoRI (1), HindIII (2), BamHI (3).
const double Bam1 = 5505.0 / 48502, Eco5 = 44972.0 / 48502;
// BamHI in "choose an enzyme" of "add cut".
const std::string BamHI = Choose(MapEnzymeEntry(tables::Lambda(), "BamHI"));

// Loads the work the session saved on its way out into the program's Work.
void LoadSaved(const ZubenSession& session) {
    ASSERT_EQ(LoadWork(zuben.map.work, session.Path("zuben.map")).reason, "");
}

TEST(MapSession, AddedCutIsSavedAtTheColumnOfTheClick) {
    const Work& work = zuben.map.work;
    ZubenSession session("map_add_cut");
    session.UseRunFolder();
    const int x = 401;
    ZubenRun run = session.Run(ResumeLastWork + OpenMapMenu + Choose(AddCut) + BamHI + MoveTo(x) +
                               "click left\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    LoadSaved(session);
    ASSERT_EQ(work.enzymes[3].cutCount, 6);
    EXPECT_NEAR(work.enzymes[3].cuts[6], PositionOf(x), 0.00005) << "written with 4 decimals";
}

TEST(MapSession, MovedAndDeletedCuts) {
    const Work& work = zuben.map.work;
    ZubenSession session("map_move_delete");
    session.UseRunFolder();
    const int to = 200;
    // BamHI's first cut moved; then a click near no cut ("no cut selected"), and the moved cut
    // chosen for deletion but answered no.
    ZubenRun run = session.Run(ResumeLastWork + OpenMapMenu + Choose(MoveCut) +
                               ClickAt(Column(Bam1)) + MoveTo(to) + "click left\n" + OpenMapMenu +
                               Choose(DeleteCut) + ClickAt(Column(0.05)) + "key x\n" + OpenMapMenu +
                               Choose(DeleteCut) + ClickAt(to) + "key {Esc}\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    LoadSaved(session);
    ASSERT_EQ(work.enzymes[3].cutCount, 5);
    EXPECT_NEAR(work.enzymes[3].cuts[1], PositionOf(to), 0.00005);

    // Resumed: deleted where it was moved to; the next cut moves down into its place.
    run =
        session.Run(ResumeLastWork + OpenMapMenu + Choose(DeleteCut) + ClickAt(to) + Yes + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    LoadSaved(session);
    ASSERT_EQ(work.enzymes[3].cutCount, 4);
    EXPECT_NEAR(work.enzymes[3].cuts[1], 22346.0 / 48502, 0.00005);
}

TEST(MapSession, WhichCutOffersBothCloseCuts) {
    const Work& work = zuben.map.work;
    ZubenSession session("map_which_cut");
    session.UseRunFolder();
    // Near EcoRI's last cut lies HindIII's last (44141 bp): entries E, H, then their
    // positions; the second position is HindIII's.
    ZubenRun run =
        session.Run(ResumeLastWork + OpenMapMenu + Choose(DeleteCut) + ClickAt(Column(Eco5)) +
                    "snapshot which.png\n" + Choose(4) + Yes + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    LoadSaved(session);
    EXPECT_EQ(work.enzymes[1].cutCount, 5);
    ASSERT_EQ(work.enzymes[2].cutCount, 6);
    EXPECT_NEAR(work.enzymes[2].cuts[6], 37584.0 / 48502, 0.00005);
    EXPECT_TRUE(session.Snapshot("which.png").Loaded());
}

// Forty cuts within the tolerance of a click: on the 640 x 480 screen a "which cut ?" menu
// holds 35 rows, so the 35 nearest are offered (before, the menu did not fit and the command
// ended without a choice).
TEST(MapSession, WhichCutOffersTheNearestThatFitTheScreen) {
    const Work& work = zuben.map.work;
    Work crowded;
    mapping_test::StartWork(crowded, 10, false);
    mapping_test::AddEnzyme(crowded, "AenI", 'A', {});
    mapping_test::AddEnzyme(crowded, "BenI", 'B', {});
    // A's cuts lie within 0.008 of the middle, B's from 0.0011 to 0.022 left of it: the five
    // farthest are B's last five.
    for (int k = 1; k <= MaxCutsPerEnzyme; ++k) {
        AppendCut(crowded, 1, 0.5 + 0.0004 * k);
        AppendCut(crowded, 2, 0.5 - 0.0011 * k);
    }
    ZubenSession session("map_which_cut_crowded");
    session.Write("zuben.map", FormatWork(crowded));
    session.UseRunFolder(); // keeps that zuben.map
    // Entry 35, the last row: B's fifteenth cut.
    ZubenRun run = session.Run(ResumeLastWork + OpenMapMenu + Choose(DeleteCut) +
                               ClickAt(Column(0.5)) + Choose(35) + Yes + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    LoadSaved(session);
    EXPECT_EQ(work.enzymes[1].cutCount, MaxCutsPerEnzyme);
    ASSERT_EQ(work.enzymes[2].cutCount, MaxCutsPerEnzyme - 1);
    for (int k = 1; k < MaxCutsPerEnzyme; ++k)
        EXPECT_NEAR(work.enzymes[2].cuts[k], 0.5 - 0.0011 * (k < 15 ? k : k + 1), 0.00005) << k;
}

TEST(MapSession, MarksOfTheLanesFollowTheDrag) {
    ZubenSession session("map_drag_marks");
    session.UseRunFolder();
    const int to = Column(0.3);
    ZubenRun run =
        session.Run(ResumeLastWork + "snapshot before.png\n" + OpenMapMenu + Choose(MoveCut) +
                    ClickAt(Column(Bam1)) + MoveTo(to - 40) + MoveTo(to) +
                    "snapshot mid.png\nclick left\n" + "snapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    Picture before = session.Snapshot("before.png"), mid = session.Snapshot("mid.png"),
            after = session.Snapshot("after.png");
    ASSERT_TRUE(before.Loaded() && mid.Loaded() && after.Loaded());
    // Gel area (31, 23, 607, 287): during the drag it already shows the marks the end shows
    // (the full redraw at the end touches up a few pixels where marks meet bands).
    long moved = 0, lagging = 0;
    for (int y = 24; y < 287; ++y)
        for (int x = 32; x < 607; ++x) {
            moved += before.At(x, y) != mid.At(x, y);
            lagging += mid.At(x, y) != after.At(x, y);
        }
    EXPECT_GT(moved, 100) << "the marks did not follow the pointer";
    EXPECT_LT(lagging * 10, moved) << moved;
}

// A key typed while a command waits for a left click on the map (picking a cut, dragging one,
// setting the position) does nothing there; the click still decides, and the program does not
// stall on the key it leaves unread.
TEST(MapSession, KeyTypedWhileTheMapWaitsForAClickLeavesTheClickInCharge) {
    const Work& work = zuben.map.work;
    const int to = 401;
    const std::string Typed = "key x\n";
    struct Case {
        const char* name;
        std::string script;
        int cut;         // BamHI's cut that lands at the click; 0: the position marker
        double expected; // where it is saved
    } cases[] = {
        {"add", OpenMapMenu + Choose(AddCut) + BamHI + Typed + MoveTo(to) + "click left\n", 6,
         PositionOf(to)},
        {"move",
         OpenMapMenu + Choose(MoveCut) + Typed + ClickAt(Column(Bam1)) + Typed + MoveTo(to) +
             "click left\n",
         1, PositionOf(to)},
        // The position marker is the pointer's share of the screen width (639).
        {"position", OpenMapMenu + Choose(SetPosition) + Typed + MoveTo(to) + "click left\n", 0,
         to / 639.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("map_key_while_waiting_") + c.name);
        session.UseRunFolder();
        ZubenRun run = session.Run(ResumeLastWork + c.script + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        LoadSaved(session);
        const double saved = c.cut == 0 ? work.lastPosition : work.enzymes[3].cuts[c.cut];
        EXPECT_NEAR(saved, c.expected, 0.00005);
    }
}

// The position marker is drawn by exclusive-or; with the screen's standard colour 0 (the
// default) it is drawn in white, so that it shows where "set position" put it.
TEST(MapSession, PositionMarkerShowsWhereItIsSet) {
    ZubenSession session("map_position_marker");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "snapshot before.png\n" + OpenMapMenu +
                               Choose(SetPosition) + MoveTo(401) + "click left\n" +
                               "snapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    LoadSaved(session);
    const int x = LineStart + static_cast<int>(zuben.map.work.lastPosition * L);
    Picture before = session.Snapshot("before.png"), after = session.Snapshot("after.png");
    ASSERT_TRUE(before.Loaded() && after.Loaded());
    // The marker: the 15 rows from axis + 7 up to axis - 7 (axis 383, cut tick 14).
    int changed = 0;
    for (int y = 383 - 7; y <= 383 + 7; ++y)
        changed += before.At(x, y) != after.At(x, y);
    EXPECT_EQ(changed, 15) << "column " << x;
}

// DUDOVOR started and quit, then the exit: the saved work is what zuben-batch saves with the
// same budget, byte for byte.
TEST(MapSession, DudovorWithABudgetSavesWhatTheBatchToolSaves) {
    struct Case {
        const char* example;
        long budget;
    } cases[] = {{"lambda-perturbed.map", 5000}, {"pbr322-perturbed.map", 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        ZubenSession session(std::string("dudovor_") + std::to_string(c.budget));
        session.CopyExample(c.example, "zuben.map");
        session.UseRunFolder(); // keeps that zuben.map
        const std::string budget = std::to_string(c.budget);
        ZubenRun run =
            session.Run(ResumeLastWork + "key g\n" + Choose(global::Dudovor) +
                            Choose(evaluate::StartOptimisation) + Choose(evaluate::Quit) + ExitYes,
                        "", {}, {"ZUBEN_MAX_EVALS=" + budget});
        ASSERT_EQ(run.status, 0) << run.err;
        process::Options quiet;
        quiet.quiet = true;
        process::Outcome batch =
            process::Run({std::string(ZUBEN_BINARY_DIR) + "/zuben-batch", "optimise",
                          ExampleFile(c.example), session.Path("batch.map"), "--max-evals", budget},
                         quiet);
        ASSERT_EQ(process::Problem("zuben-batch", batch), "");
        const std::string saved = session.Read("zuben.map");
        EXPECT_NE(saved, FileContent(ExampleFile(c.example))) << "the map was optimised";
        EXPECT_EQ(saved, session.Read("batch.map"));
    }
}

// DUDOVOR on the bundled lambda map with 1500 evaluations: no map on the file's grid near the
// one found (0.0887) scores below the start's 0.0914, so ZUBEN keeps the start and the exit
// saves it unchanged, as zuben-batch optimise saves it.
TEST(MapSession, DudovorNeverLeavesAMapWorseThanTheStartAsSaved) {
    ZubenSession session("dudovor_kept_start");
    session.UseRunFolder(); // lambda.map as the last work
    ZubenRun run =
        session.Run(ResumeLastWork + "key g\n" + Choose(global::Dudovor) +
                        Choose(evaluate::StartOptimisation) + Choose(evaluate::Quit) + ExitYes,
                    "", {}, {"ZUBEN_MAX_EVALS=1500"});
    ASSERT_EQ(run.status, 0) << run.err;
    process::Options quiet;
    quiet.quiet = true;
    process::Outcome batch =
        process::Run({std::string(ZUBEN_BINARY_DIR) + "/zuben-batch", "optimise",
                      ExampleFile("lambda.map"), session.Path("batch.map"), "--max-evals", "1500"},
                     quiet);
    ASSERT_EQ(process::Problem("zuben-batch", batch), "");
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
    EXPECT_EQ(session.Read("zuben.map"), session.Read("batch.map"));
}

// The total score of the work in a file, as ZUBEN shows it once loaded and drawn.
double Score(const std::string& path) {
    Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    EXPECT_EQ(LoadWork(work, path).reason, "");
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    return TotalScore(work);
}

// A key pressed during the run ("keytest") stops it as the user's key does, and the map it
// leaves is saved by the exit.
TEST(MapSession, AKeyDuringTheOptimisationStopsIt) {
    ZubenSession session("dudovor_key");
    session.CopyExample("lambda-perturbed.map", "zuben.map");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "key g\n" + Choose(global::Dudovor) +
                               Choose(evaluate::StartOptimisation) + "keytest x\n" +
                               Choose(evaluate::Quit) + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(Score(session.Path("zuben.map")), Score(ExampleFile("lambda-perturbed.map")));
}

// An end signal during the run stops it as a key would, and the program saves the map the
// optimiser ended on (its best), not a trial of the simplex.
TEST(MapSession, EndSignalDuringTheOptimisationSavesTheOptimisedMap) {
    ZubenSession session("dudovor_signal");
    session.CopyExample("lambda-perturbed.map", "zuben.map");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "key g\n" + Choose(global::Dudovor) +
                               Choose(evaluate::StartOptimisation) + "signal TERM\nkeytest x\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const double start = Score(ExampleFile("lambda-perturbed.map"));
    EXPECT_LT(Score(session.Path("zuben.map")), start / 2);
}

} // namespace
