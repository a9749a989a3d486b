// The evaluation used by the optimiser gives the same numbers, bit for bit, as the
// straightforward form kept beside the benchmarks.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/work.h"
#include "tests/support/mapping_reference.h"
#include "tests/support/mapping_support.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

using namespace mapping_test;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Evaluates the one Work both ways and compares totals, lane scores and fragments.
void ExpectSameBothWays(const char* what) {
    const double fast = ScoreCurrentMap(work, cutList);
    Lane lanes[MaxLanes + 1];
    double scores[MaxLanes + 1];
    for (int i = 1; i <= work.laneCount; ++i) {
        lanes[i] = work.lanes[i];
        scores[i] = LaneScore(work, i);
    }
    const double slow = reference::Evaluate(work);
    EXPECT_TRUE(SameBits(fast, slow)) << what << ": " << fast << " vs " << slow;
    for (int i = 1; i <= work.laneCount; ++i) {
        ASSERT_EQ(lanes[i].calculatedCount, work.lanes[i].calculatedCount) << what;
        EXPECT_EQ(lanes[i].calculatedLeftOut, work.lanes[i].calculatedLeftOut) << what;
        for (int k = 1; k <= lanes[i].calculatedCount; ++k)
            EXPECT_TRUE(SameBits(lanes[i].calculated[k], work.lanes[i].calculated[k])) << what;
        EXPECT_TRUE(SameBits(scores[i], reference::Score(work, i))) << what << " lane " << i;
    }
    reference::FreeList();
}

TEST(FastForm, SameAsTheStraightforwardForm) {
    LambdaLike(work, 0);
    ExpectSameBothWays("lambda");
    LambdaLike(work, 0.02);
    work.circular = true;
    ExpectSameBothWays("moved lambda, circular");
    WorstCase(work);
    ExpectSameBothWays("worst case");

    // Random small maps with ties, zero pieces, positions outside 0..1, odd sizes and weights.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-0.3, 1.3);
    std::uniform_int_distribution<int> small(0, 6);
    for (int round = 0; round < 300; ++round) {
        StartWork(work, round % 17 == 0 ? -1.0 : 0.5 + 30 * (unit(random) + 0.3), round % 2 == 1);
        int enzymes = 1 + round % 4;
        for (int e = 1; e <= enzymes; ++e) {
            AddEnzyme(work, "E", 'E', {});
            int cuts = small(random);
            for (int k = 1; k <= cuts; ++k) {
                double p = round % 5 == 0 ? 0.25 * (k % 3) : unit(random); // equal positions
                work.enzymes[e].cuts[++work.enzymes[e].cutCount] = p;
            }
        }
        int lanes = 1 + round % 5;
        for (int i = 1; i <= lanes; ++i) {
            int lane = AddLane(work, "L", {}, {});
            for (int e = 1; e <= enzymes; ++e)
                if ((i + e + round) % 3 != 0) work.lanes[lane].enzymeIndexes[++work.lanes[lane].enzymeCount] = e;
            int observed = small(random);
            for (int k = 1; k <= observed; ++k)
                work.lanes[lane].observed[++work.lanes[lane].observedCount] =
                    k == 3 && round % 3 == 0 ? 0.0 : work.sequenceSize * (unit(random) + 0.3) / 2;
            work.laneWeights[lane] = (i + round) % 4 == 0 ? 0.0 : 0.5 * i;
        }
        ExpectSameBothWays("random map");
    }
}

} // namespace
