// The cut list and the digest of a lane.
#include "mapping/digest.h"

#include <vector>

#include <gtest/gtest.h>

#include "model/work.h"
#include "tests/support/mapping_support.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

using namespace mapping_test;

std::vector<double> Calculated(int lane) {
    const Lane& l = work.lanes[lane];
    return std::vector<double>(l.calculated + 1, l.calculated + 1 + l.calculatedCount);
}

// (enzyme, position) of every node, first to last, checking the back links on the way.
std::vector<std::pair<int, double>> Nodes() {
    std::vector<std::pair<int, double>> out;
    const CutNode* previous = nullptr;
    for (const CutNode* n = cutList.first; n != nullptr; n = n->next) {
        EXPECT_EQ(n->previous, previous);
        previous = n;
        out.emplace_back(n->enzyme, n->position);
    }
    EXPECT_EQ(static_cast<int>(out.size()), cutList.count);
    return out;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(Digest, LinearAndCircularPieces) {
    StartWork(work, 10, false);
    AddEnzyme(work, "A", 'A', {0.7, 0.2});
    AddEnzyme(work, "B", 'B', {});
    int cut = AddLane(work, "cut", {1}, {});
    int uncut = AddLane(work, "uncut", {2}, {});
    int none = AddLane(work, "none", {}, {});
    RebuildCutList(cutList, work);
    for (int i = 1; i <= 3; ++i)
        DigestLane(work, i, cutList);
    ExpectNear(Calculated(cut), {0.2, 0.5, 0.3});
    ExpectNear(Calculated(uncut), {1.0});
    ExpectNear(Calculated(none), {1.0});

    work.circular = true;
    RebuildCutList(cutList, work);
    for (int i = 1; i <= 3; ++i)
        DigestLane(work, i, cutList);
    ExpectNear(Calculated(cut), {0.5, 0.5}); // the piece through the origin first
    EXPECT_TRUE(Calculated(uncut).empty());
    EXPECT_TRUE(Calculated(none).empty());

    work.enzymes[1].cutCount = 1;
    work.enzymes[1].cuts[1] = 0.3;
    RebuildCutList(cutList, work);
    DigestLane(work, cut, cutList);
    ExpectNear(Calculated(cut), {1.0}); // the opened circle
}

TEST(Digest, LanesPassOverOtherEnzymesAndKeepZeroPieces) {
    StartWork(work, 10, false);
    AddEnzyme(work, "A", 'A', {0.1});
    AddEnzyme(work, "B", 'B', {0.5});
    AddEnzyme(work, "C", 'C', {0.5, 0.8});
    int ac = AddLane(work, "AC", {1, 3}, {});
    int bc = AddLane(work, "BC", {2, 3}, {});
    int twice = AddLane(work, "AA", {1, 1}, {}); // a repeated number is still enzyme 1 alone
    RebuildCutList(cutList, work);
    for (int i = 1; i <= 3; ++i)
        DigestLane(work, i, cutList);
    ExpectNear(Calculated(ac), {0.1, 0.4, 0.3, 0.2});
    ExpectNear(Calculated(bc), {0.5, 0.0, 0.3, 0.2});
    ExpectNear(Calculated(twice), {0.1, 0.9});
}

TEST(Digest, InsertionOrderAndNormalisation) {
    StartWork(work, 10, false);
    RebuildCutList(cutList, work);
    ASSERT_TRUE(InsertCut(cutList, work, 1, 0.5));
    ASSERT_TRUE(InsertCut(cutList, work, 2, 0.5)); // goes before the cut already at 0.5
    ASSERT_TRUE(InsertCut(cutList, work, 3, 0.9));
    ASSERT_TRUE(InsertCut(cutList, work, 4, 0.1));
    ASSERT_TRUE(InsertCut(cutList, work, 5, -0.1)); // linear: clamped to 0
    ASSERT_TRUE(InsertCut(cutList, work, 6, 1.2));  // and to 1
    std::vector<std::pair<int, double>> want = {{5, 0.0}, {4, 0.1}, {2, 0.5},
                                                {1, 0.5}, {3, 0.9}, {6, 1.0}};
    EXPECT_EQ(Nodes(), want);
    EXPECT_FALSE(InsertCut(cutList, work, 0, 0.5));
    EXPECT_FALSE(InsertCut(cutList, work, MaxMapEnzymes + 1, 0.5));

    const std::pair<double, double> circular[] = {
        {-0.1, 0.9}, {1.2, 0.2}, {0.0, 0.0}, {1.0, 1.0}, {-1.75, 0.25}, {2.5, 0.5},
        {3.0, 1.0},  {-3.0, 0.0}, {7.25, 0.25}, {-1e6 - 0.5, 0.5}};
    for (auto [p, want] : circular) EXPECT_NEAR(NormalisePosition(p, true), want, 1e-9) << p;
    double far = NormalisePosition(1e300, true); // no endless loop, and within 0..1
    EXPECT_GE(far, 0.0);
    EXPECT_LE(far, 1.0);
}

TEST(Digest, RebuildGivesTheOrderOfInsertingCutByCut) {
    StartWork(work, 10, true);
    AddEnzyme(work, "A", 'A', {0.5, 1.25, 0.1, 0.5, -0.5});
    AddEnzyme(work, "B", 'B', {0.5, 0.25, 0.0, 1.0});
    AddEnzyme(work, "C", 'C', {0.1, 0.5, 2.0});
    RebuildCutList(cutList, work);
    std::vector<std::pair<int, double>> rebuilt = Nodes();
    while (cutList.first != nullptr)
        RemoveCut(cutList, work, cutList.first->enzyme, cutList.first->position);
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            InsertCut(cutList, work, e, work.enzymes[e].cuts[k]);
    EXPECT_EQ(Nodes(), rebuilt);
    EXPECT_EQ(rebuilt.front(), (std::pair<int, double>{2, 0.0}));
    // 2.0 of C is brought to 1.0 and goes before the 1.0 of B, inserted earlier.
    EXPECT_EQ(rebuilt[rebuilt.size() - 2], (std::pair<int, double>{3, 1.0}));
    EXPECT_EQ(rebuilt.back(), (std::pair<int, double>{2, 1.0}));
}

TEST(Digest, RemoveCutFindsTheFirstMatchAndNormalisedPositions) {
    StartWork(work, 10, true);
    AddEnzyme(work, "A", 'A', {0.5, 1.3, 0.5});
    AddEnzyme(work, "B", 'B', {0.5});
    RebuildCutList(cutList, work);
    EXPECT_FALSE(RemoveCut(cutList, work, 1, 0.25)); // no such cut: nothing changes
    EXPECT_FALSE(RemoveCut(cutList, work, 3, 0.5));
    EXPECT_EQ(cutList.count, 4);
    EXPECT_TRUE(RemoveCut(cutList, work, 1, 1.3)); // stored outside 0..1, held as 0.3
    EXPECT_TRUE(RemoveCut(cutList, work, 1, 0.5));
    std::vector<std::pair<int, double>> want = {{2, 0.5}, {1, 0.5}};
    EXPECT_EQ(Nodes(), want);
    EXPECT_TRUE(RemoveCut(cutList, work, 2, 0.5));
    EXPECT_TRUE(RemoveCut(cutList, work, 1, 0.5));
    EXPECT_EQ(cutList.first, nullptr);
    EXPECT_FALSE(RemoveCut(cutList, work, 1, 0.5));
}

TEST(Digest, FullPoolAndRebuildAllocateNothingNew) {
    StartWork(work, 10, false);
    for (int e = 1; e <= MaxMapEnzymes; ++e) {
        AddEnzyme(work, "E", 'E', {});
        for (int k = 1; k <= MaxCutsPerEnzyme; ++k)
            work.enzymes[e].cuts[++work.enzymes[e].cutCount] = (e * 20 + k) % 97 / 97.0;
    }
    RebuildCutList(cutList, work);
    EXPECT_EQ(cutList.count, MaxMapEnzymes * MaxCutsPerEnzyme);
    EXPECT_FALSE(InsertCut(cutList, work, 1, 0.5)); // the pool is used up
    std::vector<std::pair<int, double>> nodes = Nodes();
    for (size_t i = 1; i < nodes.size(); ++i) EXPECT_LE(nodes[i - 1].second, nodes[i].second);
    RebuildCutList(cutList, work); // a second rebuild reuses the same nodes
    EXPECT_EQ(cutList.count, MaxMapEnzymes * MaxCutsPerEnzyme);
}

TEST(Digest, MoreThanThirtyFragmentsKeepsTheFirstThirtyAndSaysSo) {
    for (bool circular : {false, true}) {
        StartWork(work, 10, circular);
        AddEnzyme(work, "A", 'A', {});
        AddEnzyme(work, "B", 'B', {});
        for (int k = 1; k <= 20; ++k) {
            work.enzymes[1].cuts[++work.enzymes[1].cutCount] = k / 41.0;
            work.enzymes[2].cuts[++work.enzymes[2].cutCount] = (k + 20) / 41.0;
        }
        int lane = AddLane(work, "AB", {1, 2}, {});
        RebuildCutList(cutList, work);
        DigestLane(work, lane, cutList);
        const Lane& l = work.lanes[lane];
        EXPECT_EQ(l.calculatedCount, MaxFragments);
        // 40 cuts: 41 pieces of a line, 40 of a circle.
        EXPECT_EQ(l.calculatedLeftOut, circular ? 10 : 11);
        // Fragments 2..30 lie between cuts; fragment 1 starts at the left end (linear) or
        // runs from the last cut through the origin (circular).
        EXPECT_NEAR(l.calculated[1], circular ? 2 / 41.0 : 1 / 41.0, 1e-12);
        for (int k = 2; k <= MaxFragments; ++k) EXPECT_NEAR(l.calculated[k], 1 / 41.0, 1e-12);

        // 29 cuts (linear) or 30 (circular) give exactly 30 fragments: nothing lost.
        work.enzymes[2].cutCount = circular ? 10 : 9;
        RebuildCutList(cutList, work);
        DigestLane(work, lane, cutList);
        EXPECT_EQ(l.calculatedCount, MaxFragments);
        EXPECT_EQ(l.calculatedLeftOut, 0);
        double sum = 0;
        for (int k = 1; k <= l.calculatedCount; ++k) sum += l.calculated[k];
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}

TEST(Digest, RedrawOrderSortsBothColumnsLargestFirst) {
    StartWork(work, 10, false);
    AddEnzyme(work, "A", 'A', {0.2, 0.7});
    int lane = AddLane(work, "A", {1}, {2.0, 5.0, 3.0, 5.0});
    work.lanes[lane].calculatedCount = 3; // stale values are replaced by the fresh digest
    RebuildCutList(cutList, work);
    SortLaneFragments(work, lane, cutList);
    const Lane& l = work.lanes[lane];
    std::vector<double> observed(l.observed + 1, l.observed + 1 + l.observedCount);
    EXPECT_EQ(observed, (std::vector<double>{5.0, 5.0, 3.0, 2.0}));
    ExpectNear(Calculated(lane), {0.5, 0.3, 0.2});
}

} // namespace
