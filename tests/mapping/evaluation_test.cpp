// The evaluation of an optimisation run gives, for every trial map of a run, the same cut list,
// calculated fragments, pairs and total score, bit for bit, as the plain evaluation
// (RebuildCutList, DigestAllLanes, TotalScore) and the straightforward form kept beside the
// benchmarks: on the bundled examples, on the largest maps, and on random maps moved step by
// step as a minimiser moves them, with equal fragments, equal distances, cuts at one place,
// positions outside 0..1 and sizes without a logarithm.
#include "mapping/evaluation.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/work.h"
#include "tests/support/mapping_reference.h"
#include "tests/support/mapping_support.h"

namespace {

using namespace mapping_test;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list, written by EvaluateMap
CutList plainList;         // the plain evaluation's own list, compared with cutList
Evaluation evaluation;
std::mt19937 random(7);

double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}
int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// The list node by node: pool slot, enzyme, position, links.
void ExpectSameList(const CutList& fast, const CutList& plain, const std::string& what) {
    ASSERT_EQ(fast.count, plain.count) << what;
    ASSERT_EQ(fast.poolUsed, plain.poolUsed) << what;
    const CutNode* a = fast.first;
    const CutNode* b = plain.first;
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        ASSERT_EQ(a - fast.pool, b - plain.pool) << what;
        ASSERT_EQ(a->enzyme, b->enzyme) << what;
        ASSERT_TRUE(SameBits(a->position, b->position)) << what;
        ASSERT_EQ(a->previous == nullptr, b->previous == nullptr) << what;
        if (a->previous != nullptr) {
            ASSERT_EQ(a->previous - fast.pool, b->previous - plain.pool) << what;
        }
    }
    ASSERT_TRUE(a == nullptr && b == nullptr) << what;
}

// Evaluates the Work with `evaluation` and both other ways; everything must agree bit for bit.
// Returns the total.
double ExpectSameEverywhere(const std::string& what, bool compareStraightforward = true) {
    const double fast = EvaluateMap(evaluation, work, cutList);
    static Lane lanes[MaxLanes + 1];
    int pairs[MaxLanes + 1][MaxFragments];
    bool scored[MaxLanes + 1] = {};
    const bool sizeHasLog = work.sequenceSize > 0 && work.sequenceSize < Inf;
    for (int i = 1; i <= work.laneCount; ++i) {
        lanes[i] = work.lanes[i];
        const Lane& lane = work.lanes[i];
        int positive = 0;
        for (int k = 1; k <= lane.observedCount; ++k) positive += lane.observed[k] > 0;
        scored[i] = sizeHasLog && work.laneWeights[i] != 0 && positive > 0 &&
                    lane.calculatedCount > 0;
        for (int k = 0; scored[i] && k < positive; ++k) pairs[i][k] = PairedFragment(evaluation, i, k);
    }

    const double plain = ScoreCurrentMap(work, plainList);
    EXPECT_TRUE(SameBits(fast, plain)) << what << ": " << fast << " against " << plain;
    ExpectSameList(cutList, plainList, what);
    for (int i = 1; i <= work.laneCount; ++i) {
        const Lane& lane = work.lanes[i];
        EXPECT_EQ(lanes[i].calculatedCount, lane.calculatedCount) << what << " lane " << i;
        EXPECT_EQ(lanes[i].calculatedLeftOut, lane.calculatedLeftOut) << what << " lane " << i;
        for (int k = 1; k <= lane.calculatedCount && k <= lanes[i].calculatedCount; ++k)
            EXPECT_TRUE(SameBits(lanes[i].calculated[k], lane.calculated[k])) << what;
    }
    if (!compareStraightforward) return fast;

    const double straightforward = reference::Evaluate(work);
    reference::FreeList();
    EXPECT_TRUE(SameBits(fast, straightforward)) << what << ": " << fast << " against "
                                                 << straightforward;
    for (int i = 1; i <= work.laneCount; ++i) {
        if (!scored[i]) continue;
        int partners[MaxFragments];
        reference::Score(work, i, partners);
        int positive = 0;
        for (int k = 1; k <= work.lanes[i].observedCount; ++k) positive += work.lanes[i].observed[k] > 0;
        for (int k = 0; k < positive; ++k)
            EXPECT_EQ(pairs[i][k], partners[k]) << what << " lane " << i << " observed " << k;
    }
    return fast;
}

// Starts a run on the Work as it stands and evaluates it.
void StartAndCompare(const std::string& what) {
    StartEvaluation(evaluation, work);
    ExpectSameEverywhere(what);
}

// One step of a minimiser: some cuts or the size move, by little or by much.
void MoveSomething(int step) {
    const int kind = step % 7;
    for (int e = 1; e <= work.enzymeCount; ++e) {
        MapEnzyme& enzyme = work.enzymes[e];
        for (int k = 1; k <= enzyme.cutCount; ++k) {
            double& cut = enzyme.cuts[k];
            if (kind == 0) cut += Uniform(-1e-4, 1e-4);          // all a little
            else if (kind == 1 && Between(0, 5) == 0) cut += Uniform(-0.2, 0.2); // a few far
            else if (kind == 2 && Between(0, 9) == 0) cut = Uniform(-0.3, 1.3);  // anywhere
        }
    }
    if (kind == 3 && work.enzymeCount >= 2) { // one cut onto another enzyme's cut
        MapEnzyme& a = work.enzymes[Between(1, work.enzymeCount)];
        const MapEnzyme& b = work.enzymes[Between(1, work.enzymeCount)];
        if (a.cutCount > 0 && b.cutCount > 0) a.cuts[Between(1, a.cutCount)] = b.cuts[Between(1, b.cutCount)];
    }
    if (kind == 4) work.sequenceSize *= Uniform(0.97, 1.03);
    // kind 5: the same map again; kind 6: every cut by the same small step (the order stays)
    if (kind == 6)
        for (int e = 1; e <= work.enzymeCount; ++e)
            for (int k = 1; k <= work.enzymes[e].cutCount; ++k) work.enzymes[e].cuts[k] += 1e-7;
}

// A run: the map twice (the second time everything is as it was), then `steps` trial maps.
void CompareRun(const std::string& what, int steps) {
    StartAndCompare(what);
    ExpectSameEverywhere(what + " again");
    for (int step = 0; step < steps; ++step) {
        MoveSomething(step);
        ExpectSameEverywhere(what + " step " + std::to_string(step));
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(Evaluation, BundledExamplesAndTheLargestMaps) {
    for (const char* name : {"lambda.map", "pbr322.map", "lambda-perturbed.map", "pbr322-perturbed.map"}) {
        ASSERT_TRUE(LoadExample(work, cutList, name)) << name;
        CompareRun(name, 40);
    }
    LambdaLike(work, 0);
    CompareRun("lambda-like", 40);
    LambdaLike(work, 0.02);
    work.circular = true;
    CompareRun("moved lambda-like, circular", 40);
    WorstCase(work);
    CompareRun("worst case", 15);
    WorstCaseDistinct(work);
    CompareRun("worst case, distinct fragments", 15);
    WorstCase(work);
    work.circular = true;
    CompareRun("worst case, circular", 8);
}

// The free values of the Work, as the optimiser hands them to its objective.
struct Trials {
    int n = 0;
    std::vector<ParameterVector> vectors;
};

// The trial maps a real optimisation evaluates, replayed in their order.
TEST(Evaluation, TheTrialMapsOfAnOptimisation) {
    for (const char* name : {"lambda-perturbed.map", "pbr322-perturbed.map"}) {
        ASSERT_TRUE(LoadExample(work, cutList, name)) << name;
        const Work start = work;
        Trials trials;
        OptimiseControl control;
        control.context = &trials;
        control.stopWanted = [](void* context, long evaluations) {
            Trials& t = *static_cast<Trials*>(context);
            ParameterVector v{};
            t.n = 0;
            for (int e = 1; e <= work.enzymeCount; ++e)
                for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
                    if (work.cutFree[e][k]) v[++t.n] = work.enzymes[e].cuts[k];
            if (!work.sizeFixed) v[++t.n] = work.sequenceSize;
            t.vectors.push_back(v);
            return evaluations >= 3000;
        };
        Optimise(work, cutList, control);
        work = start;
        StartEvaluation(evaluation, work);
        for (size_t k = 0; k < trials.vectors.size() && !HasFailure(); ++k) {
            ApplyParameters(work, trials.vectors[k], trials.n);
            ExpectSameEverywhere(std::string(name) + " trial " + std::to_string(k));
        }
    }
}

// How a random map draws its positions and sizes.
enum class Draw {
    Anywhere, // no two values alike
    Binary,   // positions k/16 and sizes powers of two: equal fragments, observed sizes equal to
              // fragments, to the sequence, or halfway between two fragments on the log scale
    Decimal,  // positions k/20 and sizes of a few decimals: fragments that differ in their last
              // bits only; with some observed sizes so far off that the distances to different
              // fragments round to one number
};

double Position(Draw draw) {
    switch (draw) {
    case Draw::Binary: return Between(0, 16) / 16.0;
    case Draw::Decimal: return Between(0, 20) * 0.05;
    default: return Uniform(-0.2, 1.2);
    }
}

double ObservedSize(Draw draw) {
    switch (draw) {
    case Draw::Binary: return std::ldexp(1.0, Between(-3, 6));
    case Draw::Decimal:
        if (Between(0, 8) == 0) return Between(0, 1) == 0 ? 1e-150 : 1e150;
        return Between(1, 200) * 0.1 * work.sequenceSize / 10;
    default: return work.sequenceSize * Uniform(0.001, 1.1);
    }
}

// A random map of up to `enzymes` enzymes and `lanes` lanes.
void RandomMap(int round, Draw draw) {
    StartWork(work, draw == Draw::Binary    ? std::ldexp(1.0, Between(0, 6))
              : draw == Draw::Decimal ? Between(1, 50) * 1.0
                                      : Uniform(0.5, 80),
              round % 2 == 1);
    const int enzymes = Between(1, round % 5 == 0 ? MaxMapEnzymes : 4);
    for (int e = 1; e <= enzymes; ++e) {
        AddEnzyme(work, "E" + std::to_string(e), char('A' + e - 1), {});
        MapEnzyme& enzyme = work.enzymes[e];
        enzyme.cutCount = Between(0, round % 7 == 0 ? MaxCutsPerEnzyme : 6);
        for (int k = 1; k <= enzyme.cutCount; ++k) {
            enzyme.cuts[k] = Position(draw);
            work.cutFree[e][k] = true;
        }
    }
    const int lanes = Between(1, round % 9 == 0 ? MaxLanes : 6);
    for (int i = 1; i <= lanes; ++i) {
        AddLane(work, std::to_string(i), {}, {});
        Lane& lane = work.lanes[i];
        const int digestEnzymes = Between(1, std::min(enzymes, 3));
        for (int k = 1; k <= digestEnzymes; ++k) lane.enzymeIndexes[++lane.enzymeCount] = Between(1, enzymes);
        lane.observedCount = Between(0, round % 11 == 0 ? MaxFragments : 12);
        for (int k = 1; k <= lane.observedCount; ++k) {
            double o = ObservedSize(draw);
            if (Between(0, 15) == 0) o = work.sequenceSize;                 // as far as the sequence
            if (k > 1 && Between(0, 6) == 0) o = lane.observed[k - 1];     // a doublet
            if (Between(0, 25) == 0) o = 0;                                  // no logarithm
            lane.observed[k] = o;
        }
        work.laneWeights[i] = Between(0, 7) == 0 ? 0.0 : (Between(0, 5) == 0 ? 2.5 : 1.0);
    }
    if (round % 3 == 0) { // observed largest first, as after a redraw
        RebuildCutList(cutList, work);
        SortAllLaneFragments(work, cutList);
    }
}

TEST(Evaluation, RandomMapsAndTheirTrialMaps) {
    for (int round = 0; round < 600; ++round) {
        RandomMap(round, Draw(round % 3));
        CompareRun("random map " + std::to_string(round), 12);
        if (HasFailure()) return;
    }
}

// The worked cases of the scoring rule, pair by pair.
TEST(Evaluation, EqualFragmentsGoLatestFirstAndEqualDistancesToTheLater) {
    // Four fragments of 2 kB of an 8 kB map; observed 2, 2, 2 and 2.5 kB: the 2 kB sizes take
    // the equal fragments latest first, the 2.5 kB size the one left.
    StartWork(work, 8, false);
    AddEnzyme(work, "A", 'A', {0.25, 0.5, 0.75});
    AddLane(work, "A", {1}, {2, 2, 2, 2.5});
    StartAndCompare("equal fragments");
    ExpectSameEverywhere("equal fragments again");
    EXPECT_EQ(PairedFragment(evaluation, 1, 0), 4);
    EXPECT_EQ(PairedFragment(evaluation, 1, 1), 3);
    EXPECT_EQ(PairedFragment(evaluation, 1, 2), 2);
    EXPECT_EQ(PairedFragment(evaluation, 1, 3), 1);

    // Fragments 2 and 8 kB of 10 kB and one observed 4 kB size, as far from each (ln 2 on
    // either side): the later fragment wins. An observed 10 kB size takes the sequence even
    // with a fragment free, 0.4 kB sizes the 2 kB fragment.
    StartWork(work, 10, false);
    AddEnzyme(work, "A", 'A', {0.2});
    AddLane(work, "between", {1}, {4});
    AddLane(work, "sequence", {1}, {10, 2});
    AddLane(work, "small", {1}, {0.4, 0.4});
    StartAndCompare("equal distances");
    int partners[MaxFragments];
    reference::Score(work, 1, partners);
    EXPECT_EQ(PairedFragment(evaluation, 1, 0), partners[0]);
    EXPECT_EQ(PairedFragment(evaluation, 2, 0), 0);
    EXPECT_EQ(PairedFragment(evaluation, 2, 1), 1);
    EXPECT_EQ(PairedFragment(evaluation, 3, 0), 1);

    // Two enzymes cutting at one place: the fragment of length 0 is never paired.
    StartWork(work, 10, true);
    AddEnzyme(work, "A", 'A', {0.3, 0.6});
    AddEnzyme(work, "B", 'B', {0.3});
    AddLane(work, "AB", {1, 2}, {3, 7, 0.001});
    StartAndCompare("cuts at one place");
}

// Sizes and positions without a logarithm or a place, and weights of every kind: the same as
// the plain evaluation.
TEST(Evaluation, ValuesWithoutALogarithm) {
    const double odd[] = {0.0, -1.0, Inf, -Inf, NaN, 1e-320, 1e300};
    for (double size : odd) {
        LambdaLike(work, 0.01);
        work.sequenceSize = size;
        StartEvaluation(evaluation, work);
        ExpectSameEverywhere("size " + std::to_string(size), false);
    }
    for (double position : {NaN, Inf, -Inf, 7.5, -3.25, -0.0}) {
        LambdaLike(work, 0.01);
        for (bool circular : {false, true}) {
            work.circular = circular;
            work.enzymes[2].cuts[3] = position;
            StartEvaluation(evaluation, work);
            ExpectSameEverywhere("cut at " + std::to_string(position), false);
            work.enzymes[2].cuts[3] = 0.5; // and back: the order is found anew
            ExpectSameEverywhere("cut back from " + std::to_string(position), false);
        }
    }
    for (double observed : {Inf, NaN, -2.0, 0.0}) {
        LambdaLike(work, 0.01);
        work.lanes[2].observed[3] = observed;
        StartEvaluation(evaluation, work);
        ExpectSameEverywhere("observed " + std::to_string(observed), false);
    }
    for (double weight : {-1.0, 0.0, NaN, Inf}) {
        LambdaLike(work, 0.01);
        work.laneWeights[3] = weight;
        work.lanes[4].observedCount = 0;
        work.laneWeights[4] = weight;
        StartEvaluation(evaluation, work);
        ExpectSameEverywhere("weight " + std::to_string(weight), false);
    }
}

// A map of another shape between two evaluations starts the evaluation anew.
TEST(Evaluation, AnotherShapeStartsAnew) {
    LambdaLike(work, 0);
    StartAndCompare("lambda-like");
    MapEnzyme& enzyme = work.enzymes[1];
    enzyme.cuts[++enzyme.cutCount] = 0.05;
    ExpectSameEverywhere("a cut more");
    --enzyme.cutCount;
    ExpectSameEverywhere("a cut less");
    work.circular = true;
    ExpectSameEverywhere("circular");
    --work.laneCount;
    ExpectSameEverywhere("a lane less");
}

} // namespace
