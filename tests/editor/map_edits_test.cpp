// The arithmetic of the map commands as a table of cases (insert, delete with its boundaries,
// invert, rotate both ways, rescale, refused answers), the fixed-cut flags following their
// cuts, and the choice of the cuts near a click.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/map_edits.h"

namespace {

// One value for each map command under test, so that a table row can name its command and Apply
// can make the call.
enum class Op { Rescale, Insert, Delete, Invert, Rotate };

// One row of the table. Sizes are in kB, while position and cuts are fractions of the size. The
// meaning of value depends on op: a length for Insert, Delete and Rotate, the new size for
// Rescale, unused for Invert. A refused row leaves expectedCuts and expectedSize unread, because
// the test then compares with the row's own input.
struct ManipulateCase {
    const char* name;
    Op op;
    double size, position, value;
    std::vector<double> cuts;
    bool done;
    std::vector<double> expectedCuts; // when done
    double expectedSize;
};

// Builds a map with one enzyme whose cuts keep the order given. AppendCut's answer is not looked
// at, so a caller has to pass no more than MaxCutsPerEnzyme cuts.
Work MapWith(double size, double position, const std::vector<double>& cuts) {
    Work w;
    SetDefaultWork(w);
    w.sequenceSize = size;
    w.lastPosition = position;
    w.enzymeCount = 1;
    w.enzymes[1].name = "EcoRI";
    w.enzymes[1].letter = 'E';
    for (double c : cuts)
        AppendCut(w, 1, c);
    return w;
}

// Gives the four commands that can refuse and InvertMap, which returns nothing, one common form.
// An inversion therefore counts as done and leaves reason as it was.
bool Apply(Work& w, Op op, double value, std::string& reason) {
    switch (op) {
    case Op::Rescale:
        return RescaleMap(w, value, reason);
    case Op::Insert:
        return InsertAtPosition(w, value, reason);
    case Op::Delete:
        return DeleteAtPosition(w, value, reason);
    case Op::Invert:
        InvertMap(w);
        return true;
    case Op::Rotate:
        return RotateMap(w, value, reason);
    }
    // Reached only if op holds none of the enumerators, since every case above returns.
    return false;
}

// Cuts are stored from index 1, so the copy skips slot 0. The result keeps the stored order and is
// not sorted, which lets the tests follow a single cut through a change.
std::vector<double> CutsOf(const Work& w, int e) {
    return std::vector<double>(w.enzymes[e].cuts + 1,
                               w.enzymes[e].cuts + 1 + w.enzymes[e].cutCount);
}

// The expected cuts come from working in kB. Inserting 2 kB at 5 kB leaves the cut at 2 kB and
// pushes the one at 6 to 8, both now divided by 12. Deleting 5 kB from 2 kB on drops the cuts at
// 3, 5 and 6.9, keeps 1 kB as 1/5 and brings 8 down to 3/5. Rotating by 25 kB is two and a half
// turns, so 0.1 ends at 0.6. Inverting turns p into 1 - p without reordering the slots.
const ManipulateCase Cases[] = {
    {"insert 2 kB at 0.5", Op::Insert, 10, 0.5, 2, {0.2, 0.6}, true, {2.0 / 12, 8.0 / 12}, 12},
    {"insert moves a cut exactly at the position",
     Op::Insert,
     10,
     0.5,
     2,
     {0.5},
     true,
     {7.0 / 12},
     12},
    {"insert of a negative length that leaves some sequence",
     Op::Insert,
     10,
     0.5,
     -5,
     {0.2, 0.8},
     true,
     {0.4, 0.6},
     5},
    {"delete 2 kB at 0.5", Op::Delete, 10, 0.5, 2, {0.2, 0.6, 0.8}, true, {0.25, 0.75}, 8},
    {"delete keeps a cut exactly at the position",
     Op::Delete,
     10,
     0.5,
     2,
     {0.5},
     true,
     {5.0 / 8},
     8},
    {"delete keeps a cut exactly at the end of the stretch, moved onto the position",
     Op::Delete,
     10,
     0.5,
     2,
     {0.7},
     true,
     {5.0 / 8},
     8},
    {"delete removes every cut inside the stretch",
     Op::Delete,
     10,
     0.2,
     5,
     {0.3, 0.5, 0.69, 0.1, 0.8},
     true,
     {0.2, 0.6},
     5},
    {"invert", Op::Invert, 10, 0, 0, {0.25, 0.6}, true, {0.75, 0.4}, 10},
    {"rotate right by 3 kB wraps past the end",
     Op::Rotate,
     10,
     0,
     3,
     {0.9, 0.1},
     true,
     {0.2, 0.4},
     10},
    {"rotate left by 3 kB wraps past the start",
     Op::Rotate,
     10,
     0,
     -3,
     {0.1, 0.9},
     true,
     {0.8, 0.6},
     10},
    {"rotate by several turns", Op::Rotate, 10, 0, 25, {0.1}, true, {0.6}, 10},
    {"rescale puts a size not above 0 right", Op::Rescale, -1, 0, 5, {0.3}, true, {0.3}, 5},
    {"rescale 10 to 20 kB keeps relative positions",
     Op::Rescale,
     10,
     0,
     20,
     {0.3},
     true,
     {0.3},
     20},
    // Refused answers: nothing changes.
    {"delete the whole size", Op::Delete, 10, 0.5, 10, {0.2, 0.6}, false, {}, 0},
    {"delete more than the size", Op::Delete, 10, 0.5, 12, {0.2, 0.6}, false, {}, 0},
    {"insert minus the whole size", Op::Insert, 10, 0.5, -10, {0.2, 0.6}, false, {}, 0},
    {"insert minus more than the size", Op::Insert, 10, 0.5, -11, {0.2, 0.6}, false, {}, 0},
    {"rescale to 0", Op::Rescale, 10, 0, 0, {0.3}, false, {}, 0},
    {"rescale below 0", Op::Rescale, 10, 0, -4, {0.3}, false, {}, 0},
    {"rescale to infinity", Op::Rescale, 10, 0, INFINITY, {0.3}, false, {}, 0},
    {"rotate by infinity", Op::Rotate, 10, 0, INFINITY, {0.3}, false, {}, 0},
    {"insert on a map of size 0", Op::Insert, 0, 0.5, 1, {0.3}, false, {}, 0},
    {"rotate on a map of size 0", Op::Rotate, 0, 0.5, 1, {0.3}, false, {}, 0},
    {"delete on a map of negative size", Op::Delete, -1, 0, -5, {0.3}, false, {}, 0},
};

TEST(ManipulateMap, TableOfCases) {
    for (const ManipulateCase& c : Cases) {
        SCOPED_TRACE(c.name);
        Work w = MapWith(c.size, c.position, c.cuts);
        std::string reason;
        bool done = Apply(w, c.op, c.value, reason);
        // A fatal check inside the loop: a wrong answer here ends the whole test, and the rows
        // after it are not run.
        ASSERT_EQ(done, c.done);
        if (!done) {
            EXPECT_FALSE(reason.empty());
            // Compared exactly, because a refusal must not even rescale the cuts and back again,
            // which could change their last digits.
            EXPECT_EQ(CutsOf(w, 1), c.cuts);
            EXPECT_EQ(w.sequenceSize, c.size);
            continue;
        }
        EXPECT_EQ(w.sequenceSize, c.expectedSize);
        std::vector<double> cuts = CutsOf(w, 1);
        // Fatal, since the loop below indexes expectedCuts by the positions in cuts.
        ASSERT_EQ(cuts.size(), c.expectedCuts.size());
        for (size_t i = 0; i < cuts.size(); ++i)
            EXPECT_NEAR(cuts[i], c.expectedCuts[i], 1e-12) << i;
        // The marker keeps its fraction, not its distance in kB: 0.5 is 5 kB on a 10 kB map and 6
        // kB once 2 kB are inserted.
        EXPECT_EQ(w.lastPosition, c.position) << "the position marker never moves";
    }
}

// The message of a refusal names what was wrong with the answer.
TEST(ManipulateMap, RefusalsSayWhatWasWrong) {
    // Each row meets one limit. Taking 9.9995 from 10 kB leaves 0.0005 kB, which is above zero but
    // below the smallest size. 1e308 plus 1e308 overflows a double to infinity, and deleting
    // -1e308 adds in the same way.
    struct Case {
        Op op;
        double size, value;
        const char* reason;
    } cases[] = {
        {Op::Insert, 10, -11, "cannot take away 11.000 kB: the map holds only 10.000 kB"},
        {Op::Delete, 10, 12, "cannot delete 12.000 kB: the map holds only 10.000 kB"},
        // The work file keeps three decimals: a smaller map would be saved as 0.000 kB.
        {Op::Rescale, 10, 0.0009, "the new size has to be at least 0.001 kB"},
        {Op::Rescale, 10, -1, "the new size has to be at least 0.001 kB"},
        {Op::Insert, 10, -9.9995, "the map cannot be made smaller than 0.001 kB"},
        {Op::Delete, 10, 9.9995, "the map cannot be made smaller than 0.001 kB"},
        // Sizes beyond what a number holds are no shortage of sequence.
        {Op::Insert, 1e308, 1e308, "that number is too large"},
        {Op::Delete, 1e308, -1e308, "that number is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Work w = MapWith(c.size, 0.5, {0.3});
        std::string reason;
        EXPECT_FALSE(Apply(w, c.op, c.value, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(w.sequenceSize, c.size);
    }
}

// 1e7 + 3 kB is a million turns of 10 kB plus 3 kB, so 0.5 goes to 0.8; the tolerance is wider
// because the large number leaves fewer digits for the fraction. Near 1e300 neighbouring doubles
// lie far more than one turn apart, so no exact place can be expected, only one from 0 to 1.
TEST(ManipulateMap, RotatingByAnEnormousLengthEndsInsideTheLine) {
    Work w = MapWith(10, 0, {0.5, 0.1});
    std::string reason;
    ASSERT_TRUE(RotateMap(w, 1e7 + 3, reason));
    EXPECT_NEAR(w.enzymes[1].cuts[1], 0.8, 1e-6);
    ASSERT_TRUE(RotateMap(w, 1e300, reason));
    for (double c : CutsOf(w, 1)) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 1);
    }
}

// The second enzyme's cut at 9 kB lies behind the insertion at 5 kB and moves to 11 of 12 kB.
TEST(ManipulateMap, EveryEnzymeIsTransformed) {
    Work w = MapWith(10, 0.5, {0.2, 0.6});
    w.enzymeCount = 2;
    AppendCut(w, 2, 0.9);
    std::string reason;
    ASSERT_TRUE(InsertAtPosition(w, 2, reason));
    EXPECT_NEAR(w.enzymes[2].cuts[1], 11.0 / 12, 1e-12);
}

// The stretch from 5 to 7 kB takes out the cut at 0.6, so the one at 0.8 slides from slot 3 to
// slot 2. Its flag has to move along, or the fixed cut would become free.
TEST(ManipulateMap, DeletedStretchTakesNoFlagFromItsNeighbours) {
    Work w = MapWith(10, 0.5, {0.2, 0.6, 0.8});
    w.cutFree[1][3] = false; // the cut at 0.8 is fixed
    std::string reason;
    ASSERT_TRUE(DeleteAtPosition(w, 2, reason));
    ASSERT_EQ(w.enzymes[1].cutCount, 2);
    EXPECT_TRUE(w.cutFree[1][1]);
    EXPECT_FALSE(w.cutFree[1][2]) << "the fixed cut, now second, stays fixed";
}

TEST(MapCuts, DeleteCutMovesLaterCutsDownWithTheirFlags) {
    Work w = MapWith(10, 0, {0.1, 0.2, 0.3, 0.4});
    w.cutFree[1][3] = false;
    DeleteCut(w, 1, 2);
    EXPECT_EQ(CutsOf(w, 1), (std::vector<double>{0.1, 0.3, 0.4}));
    EXPECT_TRUE(w.cutFree[1][1]);
    EXPECT_FALSE(w.cutFree[1][2]) << "the fixed cut at 0.3 stays fixed";
    EXPECT_TRUE(w.cutFree[1][3]);
    // The new cut goes into slot 4, which the deletion has just vacated.
    ASSERT_TRUE(AppendCut(w, 1, 0.9));
    EXPECT_TRUE(w.cutFree[1][4]) << "a new cut starts free";
}

TEST(MapCuts, ClearMapFreesEveryFlag) {
    Work w = MapWith(10, 0, {0.1, 0.2});
    w.cutFree[1][1] = w.cutFree[1][2] = false;
    ClearMap(w);
    EXPECT_EQ(w.enzymes[1].cutCount, 0);
    // Raising the count by hand bypasses AppendCut, so the flags checked are those ClearMap left
    // behind.
    w.enzymes[1].cutCount = 2; // what a new cut in either place would find
    EXPECT_TRUE(w.cutFree[1][1]);
    EXPECT_TRUE(w.cutFree[1][2]);
}

TEST(MapCuts, AppendStopsAtTheCapacity) {
    Work w = MapWith(10, 0, {});
    for (int k = 1; k <= MaxCutsPerEnzyme; ++k)
        ASSERT_TRUE(AppendCut(w, 1, k / 100.0));
    EXPECT_FALSE(AppendCut(w, 1, 0.5));
    EXPECT_EQ(w.enzymes[1].cutCount, MaxCutsPerEnzyme);
}

// Returns the candidates as (enzyme, cut) pairs in the order CutCandidates gives them. most must
// not exceed MaxCutCandidates, the number the array has room for.
std::vector<std::pair<int, int>> Candidates(const Work& w, double q,
                                            int most = MaxCutCandidates) {
    // One element more than the limit, because the results start at index 1.
    CutRef found[MaxCutCandidates + 1];
    int n = CutCandidates(w, q, found, most);
    std::vector<std::pair<int, int>> out;
    for (int i = 1; i <= n; ++i)
        out.emplace_back(found[i].enzyme, found[i].cut);
    return out;
}

TEST(SelectCut, CandidatesWithinTheToleranceInEnzymeAndCutOrder) {
    Work w = MapWith(10, 0, {0.52, 0.3, 0.49});
    w.enzymeCount = 2;
    AppendCut(w, 2, 0.5);
    // The order does not depend on distance: enzyme 2's cut lies exactly at 0.5 and still comes
    // last.
    EXPECT_EQ(Candidates(w, 0.5), (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {2, 1}}));
    EXPECT_EQ(Candidates(w, 0.3), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(Candidates(w, 0.4).empty());
}

TEST(SelectCut, ToleranceIsStrict) {
    Work w = MapWith(10, 0, {0.25});
    EXPECT_TRUE(Candidates(w, 0.25 + CutSelectTolerance).empty());
    EXPECT_EQ(Candidates(w, 0.25 + 0.0299).size(), 1u);
}

// The same stored cuts are read in two ways. On a circular map they wrap, 1.3 to 0.3 and -0.2 to
// 0.8; on a linear one they are held at the nearer end, 1 and 0.
TEST(SelectCut, CutsOutsideTheLineAreFoundWhereTheyAct) {
    Work w = MapWith(10, 0, {1.3, -0.2});
    w.circular = true;
    EXPECT_EQ(Candidates(w, 0.3), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Candidates(w, 0.8), (std::vector<std::pair<int, int>>{{1, 2}}));
    w.circular = false;
    EXPECT_EQ(Candidates(w, 1.0), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(Candidates(w, 0.0), (std::vector<std::pair<int, int>>{{1, 2}}));
}

// All 50 cuts lie within the tolerance, the farthest 0.026 away, so only the limit can drop any.
// The ten fifth cuts go, and those left still come in enzyme and cut order.
TEST(SelectCut, MoreThanFortyOffersTheFortyNearest) {
    Work w;
    SetDefaultWork(w);
    w.enzymeCount = 10;
    // Five cuts per enzyme; the fifth of each lies farthest from 0.5.
    for (int e = 1; e <= 10; ++e)
        for (int k = 1; k <= 5; ++k)
            AppendCut(w, e, 0.5 + (k == 5 ? 0.025 : 0.001 * k) + 0.0001 * e);
    std::vector<std::pair<int, int>> found = Candidates(w, 0.5);
    ASSERT_EQ(found.size(), 40u);
    // With four cuts left per enzyme, index 5 is enzyme 2, cut 2.
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].first, static_cast<int>(i / 4) + 1);
        EXPECT_EQ(found[i].second, static_cast<int>(i % 4) + 1);
    }
    // As many as a menu of the screen holds: the farthest go first, the fourth cuts of
    // enzymes 10 down to 6.
    std::vector<std::pair<int, int>> nearest;
    // Every fourth cut lies farther out than any third: 0.0041 for enzyme 1 against 0.004 for
    // enzyme 10's third. Going from 40 to 35 therefore removes fourth cuts only, starting with
    // enzyme 10's at 0.005.
    for (int e = 1; e <= 10; ++e)
        for (int k = 1; k <= (e <= 5 ? 4 : 3); ++k)
            nearest.emplace_back(e, k);
    EXPECT_EQ(Candidates(w, 0.5, 35), nearest);
}

} // namespace
