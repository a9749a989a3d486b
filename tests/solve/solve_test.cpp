// The search for maps from the digests alone: small instances whose every solution was worked
// out by hand, a circle, a doublet, a lost fragment, the bad inputs, and the same answer
// whatever the number of threads; lambda and pBR322 from their bands alone.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapping/digest.h"
#include "solve/solve.h"
#include "solve/suggest.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/process.h"
#include "tests/solve/solve_support.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

using Cuts = std::vector<std::vector<double>>;

SolvedMap MapOf(const Cuts& cuts, double size) {
    SolvedMap m;
    m.cuts = cuts;
    m.size = size;
    return m;
}

// The fragments of a digest by the given enzymes, largest first.
std::vector<double> Fragments(const Cuts& cuts, const std::vector<int>& enzymes, double size,
                              bool circular) {
    std::vector<double> at;
    for (int e : enzymes)
        at.insert(at.end(), cuts[size_t(e)].begin(), cuts[size_t(e)].end());
    std::sort(at.begin(), at.end());
    std::vector<double> f;
    if (at.empty()) return {size};
    for (size_t i = 1; i < at.size(); ++i)
        f.push_back(at[i] - at[i - 1]);
    if (circular)
        f.push_back(size - at.back() + at.front());
    else {
        f.push_back(at.front());
        f.push_back(size - at.back());
    }
    std::sort(f.begin(), f.end(), std::greater<>());
    return f;
}

// Single digests of every enzyme and the digest of all of them together.
SolveProblem ProblemOf(const Cuts& cuts, double size, bool circular) {
    SolveProblem p;
    p.circular = circular;
    p.size = size;
    p.enzymeCount = int(cuts.size());
    std::vector<int> all;
    for (int e = 0; e < p.enzymeCount; ++e) {
        p.lanes.push_back({{e}, Fragments(cuts, {e}, size, circular)});
        all.push_back(e);
    }
    p.lanes.push_back({all, Fragments(cuts, all, size, circular)});
    return p;
}

// The first version's search: every map within the tolerance at the fewest extras.
SolveOptions Ladder() {
    SolveOptions o;
    o.mode = SolveMode::Ladder;
    return o;
}

SolveOptions Exact() {
    SolveOptions o = Ladder();
    o.tolerance = 0; // whole-kB instances: only the reading slack
    o.timeLimit = 30;
    return o;
}

bool Holds(const SolveResult& r, const SolvedMap& want, bool circular) {
    return std::any_of(r.maps.begin(), r.maps.end(), [&](const SolvedMap& m) {
        return SameMapUpToSymmetry(m, want, circular, 0.01);
    });
}

struct HandCase {
    const char* what;
    double size;
    bool circular;
    Cuts truth;
    std::vector<Cuts> solutions; // every map, up to mirror image (and turns)
};

// Small instances whose every map was worked out by hand.
const std::vector<HandCase>& HandCases() {
    static const std::vector<HandCase> cases = {
        {"two maps", 12, false, {{1, 5}, {3, 9}}, {{{1, 5}, {3, 9}}, {{1, 8}, {3, 6}}}},
        {"four maps",
         16,
         false,
         {{2, 9, 14}, {3, 7}},
         {{{2, 4, 11}, {9, 12}},
          {{2, 7, 14}, {3, 12}},
          {{2, 7, 14}, {9, 13}},
          {{2, 9, 11}, {3, 7}}}},
        {"one circle", 12, true, {{1, 10}, {5, 11}}, {{{0, 3}, {1, 7}}}},
        {"two circles", 14, true, {{1, 5}, {3, 11}}, {{{0, 4}, {2, 8}}, {{0, 4}, {6, 12}}}},
    };
    return cases;
}

TEST(Solve, HandCheckedInstancesGiveEveryMapAndNoOther) {
    const std::vector<HandCase>& cases = HandCases();
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SolveResult r = SolveMaps(ProblemOf(c.truth, c.size, c.circular), Exact());
        EXPECT_EQ(r.status, SolveStatus::Complete);
        EXPECT_EQ(r.maps.size(), c.solutions.size());
        for (const Cuts& s : c.solutions)
            EXPECT_TRUE(Holds(r, MapOf(s, c.size), c.circular));
    }
}

TEST(Solve, AFixedCutKeepsOnlyTheMapsThatCutThereInTheUsersFrame) {
    // Of the two maps of the first hand-checked case only one cuts with A at 8 kB, read either
    // way round; it comes back as the user has it, not mirrored.
    SolveProblem p = ProblemOf({{1, 5}, {3, 9}}, 12, false);
    p.fixed.push_back({0, 8});
    const SolveResult r = SolveMaps(p, Exact());
    ASSERT_EQ(r.status, SolveStatus::Complete);
    ASSERT_EQ(r.maps.size(), 1u);
    const Cuts want = {{1, 8}, {3, 6}};
    for (size_t e = 0; e < want.size(); ++e)
        for (size_t k = 0; k < want[e].size(); ++k)
            EXPECT_NEAR(r.maps[0].cuts[e][k], want[e][k], 0.002);
}

TEST(Solve, ADoubletBandStandsForTwoFragments) {
    // A at 3 and 7, B at 5 on 12 kB: the double digest 3 2 2 5 runs as 5 3 2.
    SolveProblem p = ProblemOf({{3, 7}, {5}}, 12, false);
    p.lanes[2].bands = {5, 3, 2};
    const SolveResult r = SolveMaps(p, Exact());
    ASSERT_EQ(r.status, SolveStatus::Complete);
    ASSERT_FALSE(r.maps.empty());
    EXPECT_TRUE(Holds(r, MapOf({{3, 7}, {5}}, 12), false));
    for (const SolvedMap& m : r.maps)
        EXPECT_EQ(m.doublets, 1);
    // Allowed no extra fragment, the search finds no map and says so; it looks for them only
    // as far as the fallback allows.
    SolveOptions none = Exact();
    none.maxLevels = 0;
    none.fallbackLevels = 0;
    const SolveResult without = SolveMaps(p, none);
    EXPECT_EQ(without.status, SolveStatus::Complete);
    EXPECT_TRUE(without.maps.empty());
    EXPECT_EQ(without.extrasBound, 0);
    none.fallbackLevels = 1;
    const SolveResult fallback = SolveMaps(p, none);
    EXPECT_EQ(fallback.status, SolveStatus::Complete);
    EXPECT_TRUE(Holds(fallback, MapOf({{3, 7}, {5}}, 12), false));
    EXPECT_EQ(fallback.extrasBound, 1);
}

TEST(Solve, CutCountsThatFitButGiveNoMapAreToldAsSearched) {
    // A cuts 20 times, and with B the circle has 29 pieces, so B cuts 9 times, eight of its
    // pieces extras: cut counts that fit. But no 0.69 kB pieces make up A's 1 kB ones, so no
    // map does; nor are there counts with more extras to fall back on.
    SolveProblem p;
    p.circular = true;
    p.size = 20;
    p.enzymeCount = 2;
    p.lanes.push_back({{0}, std::vector<double>(20, 1.0)});
    p.lanes.push_back({{1}, {20.0}});
    p.lanes.push_back({{0, 1}, std::vector<double>(29, 0.69)});
    SolveOptions o = Exact();
    o.fallbackLevels = 14; // as zuben-batch solve has it
    const SolveResult r = SolveMaps(p, o);
    EXPECT_EQ(r.status, SolveStatus::Complete);
    EXPECT_EQ(r.extrasBound, 14);
    EXPECT_TRUE(r.maps.empty());
    EXPECT_GT(r.levelsSearched, 0); // not "no numbers of cuts fit"
    EXPECT_EQ(r.lastLevel, 8);
    EXPECT_EQ(r.cutCounts, (std::vector<int>{20, 9}));
}

TEST(Solve, AFragmentRunOffTheGelNeedsNoBand) {
    // B cuts 0.05 kB right of an A cut: the double digest has no band for that piece.
    SolveProblem p = ProblemOf({{3, 7}, {7.05}}, 12, false);
    p.lanes[2].bands = {4.95, 4, 3};
    const SolveResult r = SolveMaps(p, Exact());
    ASSERT_EQ(r.status, SolveStatus::Complete);
    EXPECT_TRUE(Holds(r, MapOf({{3, 7}, {7.05}}, 12), false));
    for (const SolvedMap& m : r.maps)
        EXPECT_EQ(m.lost, 1);
}

TEST(Solve, BadInputIsRefusedWithAReason) {
    const SolveProblem good = ProblemOf({{1, 5}, {3, 9}}, 12, false);
    struct Bad {
        const char* what;
        SolveProblem problem;
        const char* says;
    };
    std::vector<Bad> bad;
    SolveProblem noSingle = good;
    noSingle.lanes.erase(noSingle.lanes.begin(), noSingle.lanes.begin() + 2);
    bad.push_back({"no single digest", noSingle, "single digest"});
    SolveProblem tooLong = good;
    tooLong.lanes[0].bands = {7, 4, 2}; // 13 kB on a 12 kB sequence
    bad.push_back({"sum above the size", tooLong, "add up to"});
    SolveProblem tooShort = good;
    tooShort.lanes[1].bands = {2, 1}; // 3 kB: even every band twice is not 12
    bad.push_back({"sum far below the size", tooShort, "add up to"});
    SolveProblem none = good;
    none.lanes.clear();
    bad.push_back({"no lane", none, "no lane has both enzymes and bands"});
    SolveProblem zero = good;
    for (SolveLane& lane : zero.lanes)
        lane.bands.assign(lane.bands.size(), 0);
    zero.lanes[1].bands[0] = -3;
    bad.push_back({"every band 0 or less", zero, "every band of the lanes is 0 kB or less"});
    SolveProblem singles = good;
    for (SolveLane& lane : singles.lanes)
        if (lane.enzymes.size() == 1) lane.bands.assign(lane.bands.size(), 0);
    bad.push_back({"single digests without a band", singles, "every band of the single digests"});
    SolveProblem many = good;
    many.enzymeCount = MaxMapEnzymes + 1;
    bad.push_back({"eleven enzymes", many, "at most 10"});
    // Four enzymes of 16 cuts each: more cuts than one map of the search holds.
    Cuts dense(4);
    for (int e = 0; e < 4; ++e)
        for (int k = 1; k <= 16; ++k)
            dense[size_t(e)].push_back(k * 5 + e);
    SolveProblem crowded = ProblemOf(dense, 100, false);
    crowded.lanes.pop_back(); // singles only: every order of the cuts fits
    bad.push_back({"more cuts than the search places", crowded, "at most 60"});
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        const SolveResult r = SolveMaps(b.problem, Exact());
        EXPECT_EQ(r.status, SolveStatus::BadInput);
        EXPECT_NE(r.reason.find(b.says), std::string::npos) << r.reason;
        EXPECT_TRUE(r.maps.empty());
    }
    // Within the tolerance a sum may differ from the size.
    SolveProblem near = good;
    near.lanes[0].bands = {7.2, 4.1, 1.05};
    SolveOptions o = Exact();
    o.tolerance = 0.05;
    EXPECT_EQ(SolveMaps(near, o).status, SolveStatus::Complete);
    // So may a band of 0 stand beside real ones: it is left out, as the score leaves it out.
    SolveProblem stray = good;
    stray.lanes[0].bands.push_back(0);
    EXPECT_EQ(SolveMaps(stray, Exact()).maps.size(), 2u);
}

TEST(Solve, CutCountsThatOnlyDoubleDigestsTellAreFoundWithoutTryingEveryCombination) {
    // One reference enzyme alone, every other one with it, and all of them together. No other
    // enzyme has a single digest, so only its double digest with the reference tells its number
    // of cuts.
    const double size = 40;
    Cuts truth(8);
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k <= e % 3; ++k)
            truth[size_t(e)].push_back(1.5 + e * 4.5 + k * 1.25);
    SolveProblem p;
    p.size = size;
    p.enzymeCount = 8;
    p.lanes.push_back({{7}, Fragments(truth, {7}, size, false)});
    for (int e = 0; e < 7; ++e)
        p.lanes.push_back({{e, 7}, Fragments(truth, {e, 7}, size, false)});
    p.lanes.push_back(
        {{0, 1, 2, 3, 4, 5, 6, 7}, Fragments(truth, {0, 1, 2, 3, 4, 5, 6, 7}, size, false)});
    SolveOptions o = Exact();
    o.toleranceSteps.clear();
    const SolveResult r = SolveMaps(p, o);
    ASSERT_EQ(r.status, SolveStatus::Complete);
    EXPECT_EQ(r.extrasBound, 0);
    std::vector<int> counts;
    for (const auto& list : truth)
        counts.push_back(int(list.size()));
    EXPECT_EQ(r.cutCounts, counts);
    EXPECT_TRUE(Holds(r, MapOf(truth, size), false));
}

TEST(Solve, TheSameMapsWhateverTheNumberOfThreads) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> at(1, 299);
    Cuts truth(3);
    std::vector<int> taken;
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 5;) {
            const int x = at(random);
            if (std::find(taken.begin(), taken.end(), x) != taken.end()) continue;
            taken.push_back(x);
            truth[size_t(e)].push_back(x / 10.0);
            ++k;
        }
    for (auto& list : truth)
        std::sort(list.begin(), list.end());
    SolveProblem p = ProblemOf(truth, 30, false);
    p.lanes.push_back({{0, 1}, Fragments(truth, {0, 1}, 30, false)});
    SolveOptions o = Exact();
    o.tolerance = 0.005;
    std::vector<SolveResult> runs;
    // Also with so few nodes for the close rungs that some of them are given up.
    for (long rungNodes : {2000000L, 300L})
        for (int threads : {1, 2, 4}) {
            o.threads = threads;
            o.rungNodes = rungNodes;
            runs.push_back(SolveMaps(p, o));
            ASSERT_EQ(runs.back().status, SolveStatus::Complete);
        }
    EXPECT_NE(runs[0].nodes, runs[3].nodes); // the small budget did give a rung up
    ASSERT_FALSE(runs[0].maps.empty());
    EXPECT_TRUE(Holds(runs[0], MapOf(truth, 30), false));
    for (size_t k = 0; k < runs.size(); ++k) {
        const SolveResult& r = runs[k];
        const SolveResult& same = runs[k < 3 ? 0 : 3];
        EXPECT_EQ(r.tolerance, same.tolerance);
        ASSERT_EQ(r.maps.size(), same.maps.size());
        for (size_t i = 0; i < r.maps.size(); ++i)
            EXPECT_EQ(r.maps[i].cuts, same.maps[i].cuts);
    }
}

// A at 2 and 38 kB on 40, B cutting the piece between them into ten distinct pieces: every
// order of the eight inner ones explains the lanes, 40 320 maps.
SolveProblem ManyMaps() {
    const std::vector<double> pieces = {2.1, 2.5, 2.9, 3.3, 3.7, 4.1, 4.5, 4.9, 5.3};
    Cuts cuts = {{2, 38}, {}};
    double at = 2;
    for (double piece : pieces)
        cuts[1].push_back(at += piece);
    return ProblemOf(cuts, 40, false);
}

TEST(Solve, TheMapLimitCutsTheSameListWhateverTheNumberOfThreads) {
    // The list ends where the branches of the search tree, in their order, reach the limit,
    // not where the thread that got there first did.
    SolveOptions o = Exact();
    o.maxMaps = 300;
    std::vector<SolveResult> runs;
    for (int threads : {1, 2, 4, 8, 8, 8}) {
        o.threads = threads;
        runs.push_back(SolveMaps(ManyMaps(), o));
        ASSERT_EQ(runs.back().status, SolveStatus::TooManyMaps);
    }
    EXPECT_EQ(runs[0].rawMaps, 300);
    for (const SolveResult& r : runs) {
        EXPECT_EQ(r.nodes, runs[0].nodes);
        EXPECT_EQ(r.rawMaps, runs[0].rawMaps);
        ASSERT_EQ(r.maps.size(), runs[0].maps.size());
        for (size_t i = 0; i < r.maps.size(); ++i)
            EXPECT_EQ(r.maps[i].cuts, runs[0].maps[i].cuts);
    }
}

TEST(Solve, TheSearchHoldsNoMoreMemoryThanItsLimitAndSaysWhenItStoppedThere) {
    // Sixty cuts on thirty lanes: each thread's stack of states and matrices grows as the
    // search goes deeper, and all of them together stop at the limit.
    bool circular = false;
    solve_test::MakeInstance(work, 1, solve_test::TenEnzymes(6, 100, 0.01), circular);
    ASSERT_EQ(work.laneCount, 30);
    SolveOptions o = Ladder();
    o.threads = 4;
    o.timeLimit = 20;
    o.memoryLimit = 2 << 20;
    const SolveResult r = SolveMaps(ProblemFromWork(work, false), o);
    EXPECT_EQ(r.status, SolveStatus::MemoryLimit);
    EXPECT_GT(r.peakBytes, 0);
    EXPECT_LE(r.peakBytes, o.memoryLimit);
}

TEST(Solve, NoMoreThreadsThanTheProcessorsTheProgramMayRunOn) {
    SolveOptions o = Exact();
    o.threads = 100000;
    const SolveResult r = SolveMaps(ProblemOf({{1, 5}, {3, 9}}, 12, false), o);
    EXPECT_EQ(r.status, SolveStatus::Complete);
    EXPECT_EQ(r.threads, process::UsableProcessors());
    EXPECT_EQ(r.maps.size(), 2u);
}

TEST(Solve, MapsThePolishCannotReachInTimeKeepTheirSearchScore) {
    // The four maps of a hand-checked case, the time limit of the ranking already spent: no
    // polish, each map ranked by its score at the search's positions, and each says so.
    bool circular = false;
    const Cuts truth = {{2, 9, 14}, {3, 7}};
    const SolveProblem p = ProblemOf(truth, 16, circular);
    solve_test::PutLanes(work, p);
    const SolveResult r = SolveMaps(p, Exact());
    ASSERT_EQ(r.maps.size(), 4u);
    RankOptions late;
    late.timeLimit = 1e-9;
    const std::vector<RankedMap> ranked = RankMaps(work, cutList, r, circular, late);
    ASSERT_EQ(ranked.size(), 4u);
    for (size_t i = 0; i < ranked.size(); ++i) {
        EXPECT_TRUE(ranked[i].outOfTime);
        EXPECT_FALSE(ranked[i].polished);
        EXPECT_EQ(ranked[i].score, ranked[i].startScore);
        if (i > 0) {
            EXPECT_LE(ranked[i - 1].startScore, ranked[i].startScore);
        }
    }
    const std::vector<RankedMap> inTime = RankMaps(work, cutList, r, circular, RankOptions{});
    for (const RankedMap& m : inTime)
        EXPECT_TRUE(m.polished && !m.outOfTime);
}

// The likelihood mode, exact data: only the reading slack, the fewest extras alone.
SolveOptions Likely() {
    SolveOptions o;
    o.tolerance = 0;
    o.moreExtras = 0;
    o.timeLimit = 30;
    return o;
}

// Every map's probability and the rest's add up to 1.
double TotalProbability(const SolveResult& r) {
    double sum = std::exp(r.restLog - r.logTotal);
    for (const SolvedMap& m : r.maps)
        sum += std::exp(m.logLikelihood - r.logTotal);
    return sum;
}

TEST(SolveLikelihood, HandCheckedInstancesGiveEveryMapWithProbabilitiesThatAddUpToOne) {
    const std::vector<HandCase>& cases = HandCases();
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SolveResult r = SolveMaps(ProblemOf(c.truth, c.size, c.circular), Likely());
        EXPECT_EQ(r.status, SolveStatus::Complete);
        EXPECT_EQ(r.maps.size(), c.solutions.size());
        EXPECT_EQ(r.counted, long(c.solutions.size()));
        for (const Cuts& sol : c.solutions)
            EXPECT_TRUE(Holds(r, MapOf(sol, c.size), c.circular));
        EXPECT_NEAR(TotalProbability(r), 1, 1e-9);
        // Exact maps fit alike: none is much likelier than another.
        for (const SolvedMap& m : r.maps)
            EXPECT_GT(std::exp(m.logLikelihood - r.logTotal), 0.5 / double(r.maps.size()));
    }
}

TEST(SolveLikelihood, ATruthThatHidesTwoFragmentsIsAmongTheLikeliestMaps) {
    // B cuts 0.05 and 0.06 kB to the right of both A cuts: the double digest shows no band for
    // either piece, and only maps with two lost fragments explain it (two of them do, the true
    // one and one with the pieces in another order).
    const Cuts truth = {{3, 7}, {3.05, 7.06}};
    SolveProblem p = ProblemOf(truth, 12, false);
    p.lanes[2].bands = {4.94, 3.99, 3};
    SolveOptions o = Likely();
    o.moreExtras = 1;
    const SolveResult r = SolveMaps(p, o);
    ASSERT_EQ(r.status, SolveStatus::Complete);
    ASSERT_GE(r.maps.size(), 3u);
    bool found = false;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.maps[i].lost, 2);
        found = found || SameMapUpToSymmetry(r.maps[i], MapOf(truth, 12), false, 0.05);
    }
    EXPECT_TRUE(found);
    EXPECT_NEAR(TotalProbability(r), 1, 1e-9);
}

TEST(SolveLikelihood, WhenItEndsEarlyTheFirstVersionsMapsAreWeighedAlikeAndListed) {
    // The memory the first version's search needs, and not the little more the likelihood
    // search holds: it ends at its limit, and the maps the other finds are listed, each weighed
    // as the likelihood search weighs it when it has the room (a case without extras, and one
    // whose truth hides two fragments).
    const Cuts hidden = {{3, 7}, {3.05, 7.06}};
    SolveProblem twoLost = ProblemOf(hidden, 12, false);
    twoLost.lanes[2].bands = {4.94, 3.95, 3};
    const HandCase& four = HandCases()[1];
    const struct {
        const char* what;
        SolveProblem problem;
        SolvedMap truth;
    } cases[] = {{"four maps", ProblemOf(four.truth, four.size, false), MapOf(four.truth, 16)},
                 {"two lost", twoLost, MapOf(hidden, 12)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SolveResult full = SolveMaps(c.problem, Likely());
        ASSERT_EQ(full.status, SolveStatus::Complete);
        SolveOptions o = Likely();
        o.mode = SolveMode::Ladder;
        o.memoryLimit = SolveMaps(c.problem, o).peakBytes;
        o.mode = SolveMode::Likelihood;
        const SolveResult r = SolveMaps(c.problem, o);
        EXPECT_EQ(r.status, SolveStatus::MemoryLimit);
        ASSERT_FALSE(r.maps.empty());
        EXPECT_EQ(r.scoreMaps, long(r.maps.size()));
        EXPECT_EQ(r.counted, long(r.maps.size()));
        EXPECT_TRUE(Holds(r, c.truth, false));
        EXPECT_NEAR(TotalProbability(r), 1, 1e-9);
        for (size_t i = 0; i < r.maps.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(r.maps[i - 1].logLikelihood, r.maps[i].logLikelihood);
            }
            const auto same = std::find_if(full.maps.begin(), full.maps.end(), [&](auto& m) {
                return SameMapUpToSymmetry(m, r.maps[i], false, 0.01);
            });
            ASSERT_NE(same, full.maps.end());
            EXPECT_NEAR(same->cost, r.maps[i].cost, 1e-6);
            EXPECT_NEAR(same->logLikelihood, r.maps[i].logLikelihood, 1e-6);
        }
    }
}

TEST(SolveLikelihood, ExactMapsRankBeforeMapsThatOnlyFitWithinTheTolerance) {
    // The four maps of a hand-checked case with a tolerance of 5 %: maps that put fragments
    // up to 5 % off their bands are listed too, and so are maps that hide a cut more, but the
    // four come first, and every exact map before any that is not.
    SolveOptions o = Likely();
    o.tolerance = 0.05;
    o.moreExtras = 1;
    const SolveResult r = SolveMaps(ProblemOf({{2, 9, 14}, {3, 7}}, 16, false), o);
    ASSERT_GT(r.maps.size(), 4u);
    const std::vector<Cuts> exact = {
        {{2, 4, 11}, {9, 12}}, {{2, 7, 14}, {3, 12}}, {{2, 7, 14}, {9, 13}}, {{2, 9, 11}, {3, 7}}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(std::any_of(exact.begin(), exact.end(), [&](const Cuts& c) {
            return SameMapUpToSymmetry(r.maps[i], MapOf(c, 16), false, 0.01);
        })) << i;
    bool inexact = false;
    for (const SolvedMap& m : r.maps) {
        if (m.cost < 0.01) {
            EXPECT_FALSE(inexact);
        }
        inexact = inexact || m.cost >= 0.01;
    }
}

TEST(SolveLikelihood, TheSameMapsAndProbabilitiesWhateverTheNumberOfThreads) {
    GelModel gel;
    solve_test::Shape shape;
    shape.minEnzymes = shape.maxEnzymes = 2;
    shape.minCuts = 4;
    shape.maxCuts = 5;
    shape.circular = 0;
    shape.gel = &gel;
    bool circular = false;
    solve_test::MakeInstance(work, 1, shape, circular);
    const SolveProblem p = ProblemFromWork(work, false);
    std::vector<SolveResult> runs;
    for (int threads : {1, 3, 8}) {
        SolveOptions o;
        o.tolerance = -1;
        o.threads = threads;
        runs.push_back(SolveMaps(p, o));
        ASSERT_EQ(runs.back().status, SolveStatus::Complete);
    }
    ASSERT_GT(runs[0].maps.size(), 1u);
    for (const SolveResult& r : runs) {
        EXPECT_EQ(r.counted, runs[0].counted);
        ASSERT_EQ(r.maps.size(), runs[0].maps.size());
        for (size_t i = 0; i < r.maps.size(); ++i) {
            EXPECT_EQ(r.maps[i].cuts, runs[0].maps[i].cuts);
            EXPECT_EQ(r.maps[i].logLikelihood, runs[0].maps[i].logLikelihood);
        }
    }
}

TEST(SolveLikelihood, TheDigestThatTellsTwoMapsApartIsSuggestedFirst) {
    // A cuts in the middle of 12 kB, B 4 kB from it, C 3 kB from it: the lanes A, B, C, A+B and
    // A+C cannot tell whether B and C lie on the same side of A. B+C tells it at once.
    const Cuts truth = {{6}, {2}, {9}};
    SolveProblem p;
    p.size = 12;
    p.enzymeCount = 3;
    for (const std::vector<int>& digest :
         std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {0, 2}})
        p.lanes.push_back({digest, Fragments(truth, digest, 12, false)});
    const SolveResult r = SolveMaps(p, Likely());
    ASSERT_EQ(r.maps.size(), 2u);
    std::vector<double> chances;
    for (const SolvedMap& m : r.maps)
        chances.push_back(std::exp(m.logLikelihood - r.logTotal));
    SuggestOptions options;
    options.tolerance = 0.05;
    const std::vector<DigestSuggestion> s = SuggestDigests(p, r.maps, chances, options);
    ASSERT_EQ(s.size(), 2u); // B+C and A+B+C: every other digest is in a lane
    for (const DigestSuggestion& d : s) {
        EXPECT_NEAR(d.expectedSurvivors, 1, 0.01);
        EXPECT_GT(d.separatesFirstTwo, 0.99);
    }
    EXPECT_EQ(s[0].enzymes, (std::vector<int>{1, 2}));
    EXPECT_EQ(s[0].bands[0].size(), 3u);
}

TEST(Solve, ARungOfTheToleranceLadderThatListsEnoughMapsIsCompleteAtItsOwnTolerance) {
    // Noisy bands: the rung of half the tolerance that lists enough maps lists the very maps
    // a search at that tolerance alone lists; asking for more maps than any rung gives runs
    // on to the full tolerance, with the same list as a search without a ladder.
    solve_test::Shape shape;
    shape.minCuts = 3;
    shape.maxCuts = 4;
    shape.noise = 0.01;
    shape.circular = 0;
    bool circular = false;
    solve_test::MakeInstance(work, 7, shape, circular);
    const SolveProblem p = ProblemFromWork(work, false);
    auto same = [](const SolveResult& a, const SolveResult& b) {
        ASSERT_EQ(a.maps.size(), b.maps.size());
        for (size_t i = 0; i < a.maps.size(); ++i)
            EXPECT_EQ(a.maps[i].cuts, b.maps[i].cuts);
    };
    SolveOptions ladder = Ladder();
    ladder.toleranceSteps = {0.5};
    ladder.enoughMaps = 1;
    const SolveResult early = SolveMaps(p, ladder);
    ASSERT_EQ(early.status, SolveStatus::Complete);
    ASSERT_FALSE(early.maps.empty());
    EXPECT_DOUBLE_EQ(early.tolerance, 0.025);
    SolveOptions alone = Ladder();
    alone.toleranceSteps.clear();
    alone.tolerance = 0.025;
    same(early, SolveMaps(p, alone));

    ladder.enoughMaps = 1000000;
    const SolveResult full = SolveMaps(p, ladder);
    ASSERT_EQ(full.status, SolveStatus::Complete);
    EXPECT_DOUBLE_EQ(full.tolerance, 0.05);
    alone.tolerance = 0.05;
    same(full, SolveMaps(p, alone));
    EXPECT_GE(full.maps.size(), early.maps.size());
}

} // namespace

namespace bundled {

// The bundled example as its lanes pose it, with its own map as the truth.
struct Example {
    SolveProblem problem;
    SolvedMap truth;
};

Example Load(const std::string& name) {
    Example x;
    EXPECT_EQ(LoadWork(work, std::string(ZUBEN_SOURCE_DIR) + "/examples/" + name).reason, "");
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    x.truth = MapFromWork(work);
    x.problem = ProblemFromWork(work, false);
    return x;
}

double Furthest(const SolvedMap& a, const SolvedMap& b) {
    double furthest = 0;
    for (size_t e = 0; e < a.cuts.size(); ++e)
        for (size_t k = 0; k < a.cuts[e].size(); ++k)
            furthest = std::max(furthest, std::fabs(a.cuts[e][k] - b.cuts[e][k]));
    return furthest;
}

} // namespace bundled

TEST(Solve, LambdaFromItsBandsAloneRanksTheTrueMapFirst) {
    const bundled::Example x = bundled::Load("lambda.map");
    const SolveResult r = SolveMaps(x.problem, Ladder());
    ASSERT_EQ(r.status, SolveStatus::Complete);
    const std::vector<RankedMap> ranked = RankMaps(work, cutList, r, false, RankOptions{});
    ASSERT_FALSE(ranked.empty());
    // Every site within 1 % of the size, the map read either way round.
    SolvedMap mirror = x.truth;
    for (auto& list : mirror.cuts) {
        for (double& v : list)
            v = mirror.size - v;
        std::sort(list.begin(), list.end());
    }
    const double off = std::min(bundled::Furthest(ranked[0].map, x.truth),
                                bundled::Furthest(ranked[0].map, mirror));
    EXPECT_LT(off, 0.01 * x.truth.size);
}

TEST(Solve, Pbr322FromItsBandsAloneHoldsTheTrueMapAmongItsEqualBest) {
    // HindIII and EcoRV are each seen in one double digest only, so each may lie on either
    // side of its partner: four maps explain the lanes equally well.
    const bundled::Example x = bundled::Load("pbr322.map");
    const SolveResult r = SolveMaps(x.problem, Ladder());
    ASSERT_EQ(r.status, SolveStatus::Complete);
    const std::vector<RankedMap> ranked = RankMaps(work, cutList, r, true, RankOptions{});
    ASSERT_EQ(ranked.size(), 4u);
    bool found = false;
    for (const RankedMap& m : ranked) {
        EXPECT_LT(m.score, 0.01);
        found = found || SameMapUpToSymmetry(m.map, x.truth, true, 0.01 * x.truth.size);
    }
    EXPECT_TRUE(found);
}

