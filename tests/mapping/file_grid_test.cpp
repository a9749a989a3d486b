// The optimised map put on the work file's grid: the best grid point near what was found, the
// fixed values left alone, and never a map worse than the start as saved.
#include "mapping/file_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/mapping_support.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

using namespace mapping_test;

// A 1000 kB linear map: enzyme A cuts at 0.6 (600 + 400 kB seen), enzyme B at 0.25 (250 + 750
// kB seen), and a lane of both.
void TwoCutMap() {
    StartWork(work, 1000, false);
    AddEnzyme(work, "A", 'A', {0.6});
    AddEnzyme(work, "B", 'B', {0.25});
    AddLane(work, "A", {1}, {600, 400});
    AddLane(work, "B", {2}, {750, 250});
    AddLane(work, "AB", {1, 2}, {400, 350, 250});
    DigestAll(work, cutList);
}

// The score of w as its file holds it, read back and drawn.
double SavedScore(const Work& w) {
    Work read = w;
    EXPECT_EQ(ParseWork(FormatWork(w), read).reason, "");
    CutList list;
    return ScoreAsShown(read, list);
}

TEST(FileGrid, AMapOffTheGridIsWalkedToTheBestGridPointNearIt) {
    TwoCutMap();
    Work start = work;
    start.enzymes[1].cuts[1] = 0.7; // a start to beat
    // Found off the grid near the truth, where plain rounding (0.6001, 0.2499, 1000.001 kB)
    // misses it by a step in each value.
    work.enzymes[1].cuts[1] = 0.60006;
    work.enzymes[2].cuts[1] = 0.24994;
    work.sequenceSize = 1000.0006;
    Work rounded = work;
    RoundToFileGrid(rounded);
    ASSERT_EQ(rounded.enzymes[1].cuts[1], 0.6001);
    ASSERT_EQ(rounded.sequenceSize, 1000.001);
    GridOutcome outcome = SettleOnFileGrid(work, cutList, start);
    EXPECT_FALSE(outcome.keptStart);
    EXPECT_EQ(work.enzymes[1].cuts[1], 0.6);
    EXPECT_EQ(work.enzymes[2].cuts[1], 0.25);
    EXPECT_EQ(work.sequenceSize, 1000.0);
    EXPECT_EQ(outcome.score, 0.0);
    EXPECT_EQ(SavedScore(work), outcome.score) << "the file holds exactly the map settled on";
    EXPECT_GT(outcome.evaluations, 0);
}

TEST(FileGrid, FixedValuesStayAndCirclesStayWithinOneTurn) {
    TwoCutMap();
    work.circular = true;
    work.sizeFixed = true;
    work.cutFree[2][1] = false;
    const Work start = work;
    work.enzymes[1].cuts[1] = 1.60004; // one turn on, off the grid
    work.enzymes[2].cuts[1] = 0.25003; // fixed: only rounded as the file holds it
    work.sequenceSize = 1000.0004;
    SettleOnFileGrid(work, cutList, start);
    EXPECT_EQ(work.enzymes[2].cuts[1], 0.25);
    EXPECT_EQ(work.sequenceSize, 1000.0);
    EXPECT_GE(work.enzymes[1].cuts[1], 0.0);
    EXPECT_LT(work.enzymes[1].cuts[1], 1.0);
    EXPECT_EQ(SavedScore(work), TotalScore(work));
}

TEST(FileGrid, NothingOnTheGridBeatsTheStartSoTheStartIsKeptAsSaved) {
    // The bundled-lambda case in small: the run found a better map in memory, but on the grid
    // nothing near it beats the start, which the file already holds.
    TwoCutMap();
    work.enzymes[1].cuts[1] = 0.6000004; // off the grid, but rounds to the start
    const Work start = work;
    work.enzymes[1].cuts[1] = 0.64;
    work.enzymes[2].cuts[1] = 0.21; // a map worse than the start on any grid point near it
    Work before = start;
    GridOutcome outcome = SettleOnFileGrid(work, cutList, start);
    EXPECT_TRUE(outcome.keptStart);
    EXPECT_EQ(work.enzymes[1].cuts[1], 0.6);
    EXPECT_EQ(work.enzymes[2].cuts[1], 0.25);
    EXPECT_EQ(outcome.score, outcome.start);
    RoundToFileGrid(before);
    EXPECT_EQ(FormatWork(work), FormatWork(before));
}

TEST(FileGrid, AnOptimisedExampleIsNeverSavedWorseThanItsStart) {
    // The bundled lambda map at budgets where rounding the map found to the file's grid made it
    // worse than the start (0.0914 -> 0.1046 and 0.0935): now the start, or better.
    for (long budget : {3000L, 200000L}) {
        SCOPED_TRACE(budget);
        ASSERT_EQ(LoadWork(work, std::string(ZUBEN_SOURCE_DIR) + "/examples/lambda.map").reason,
                  "");
        work.sizeFixed = false;
        const Work start = work;
        OptimiseControl control;
        static long limit;
        limit = budget;
        control.stopWanted = [](void*, long evaluations) { return evaluations >= limit; };
        Optimise(work, cutList, control);
        GridOutcome outcome = SettleOnFileGrid(work, cutList, start);
        Work asLoaded = start;
        EXPECT_LE(outcome.score, ScoreAsShown(asLoaded, cutList));
        EXPECT_LE(outcome.score, outcome.start);
        EXPECT_EQ(SavedScore(work), outcome.score);
    }
}

} // namespace
