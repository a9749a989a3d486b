// The map search on the three kinds of instance its guide reports: exact double digests of the
// size of the published benchmark instances (every solution, proved complete), lambda from the
// bands of the bundled example alone, and 200 noisy random maps with the specified optimiser
// from 20 random starts per map beside it. ZUBEN_SOLVE_INSTANCES=N runs N noisy maps instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "solve/solve.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/solve/solve_support.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void BM_SolveExact(benchmark::State& state) {
    bool circular = false;
    const SolvedMap truth = solve_test::MakeInstance(work, uint32_t(state.range(0)),
                                                     solve_test::ExactShape(), circular);
    const SolveProblem problem = ProblemFromWork(work, false);
    SolveOptions options;
    options.mode = SolveMode::Ladder; // the exact listing: every map, none weighed
    options.tolerance = 0;
    options.slack = 1e-6; // the sites lie on whole base pairs: the bands are exact
    SolveResult result;
    for (auto _ : state)
        result = SolveMaps(problem, options);
    bool found = false;
    for (const SolvedMap& m : result.maps)
        found = found || solve_test::Distance(m, truth, circular) < 0.002;
    state.counters["complete"] = result.status == SolveStatus::Complete;
    state.counters["solutions"] = double(result.maps.size());
    state.counters["truth"] = found;
    state.counters["nodes"] = double(result.nodes);
    state.counters["fragments"] = double(problem.lanes.back().bands.size());
}
BENCHMARK(BM_SolveExact)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void BM_SolveLambda(benchmark::State& state) {
    if (LoadWork(work, std::string(ZUBEN_SOURCE_DIR) + "/examples/lambda.map")) std::abort();
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    const SolvedMap truth = MapFromWork(work);
    const Work lanes = work;
    const SolveProblem problem = ProblemFromWork(work, false);
    SolveOptions options;
    options.threads = int(state.range(0));
    options.mode = state.range(1) == 0 ? SolveMode::Likelihood : SolveMode::Ladder;
    std::vector<RankedMap> ranked;
    SolveResult result;
    for (auto _ : state) {
        work = lanes;
        result = SolveMaps(problem, options);
        ranked = RankMaps(work, cutList, result, false, RankOptions{});
    }
    const double off = ranked.empty() ? 1e9 : solve_test::Distance(ranked[0].map, truth, false);
    state.counters["first_is_true"] = off < 0.01 * truth.size;
    state.counters["worst_site_pct"] = 100 * off / truth.size;
    state.counters["maps"] = double(ranked.size());
    state.counters["complete"] = result.status == SolveStatus::Complete;
}
// Lambda from its bands, weighed by likelihood (0) and by the first version (1).
BENCHMARK(BM_SolveLambda)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

// Noisy instances: 2 or 3 enzymes, 3 to 10 cuts each, 5 to 50 kB, linear or circular, every
// band up to 3 % off, fragments within 2 % of each other run as one band, fragments below
// 0.1 kB lost. A map counts as found when one of the first three of the list has every site
// within 2 % of the size of the true one; besides, the truth may stand among the maps that
// score as well as the first three (within Tie), which the lanes cannot tell apart. Two cuts
// of one enzyme less than 0.1 kB apart count as one: no lane shows the piece between them.
// The search has 5 s for each map. truth_beaten_pct counts the maps for which three other maps
// the search found score better than the truth polished from where it lies (ten times the
// polish the search's maps get, so the truth is not handicapped): no ranking by the score can
// put those among the first three, so it bounds what any solver can reach here;
// truth_beaten_found_pct counts those of them whose truth the search itself had found.
// ZUBEN_SOLVE_FIRST=K starts at the K-th map, so that parts of the run can go side by side.
solve_test::Shape NoisyShape() {
    solve_test::Shape s;
    s.minEnzymes = 2;
    s.maxEnzymes = 3;
    s.noise = 0.03;
    s.doublet = 0.02;
    s.lost = 0.1;
    return s;
}

constexpr double Found = 0.02;     // of the size
constexpr int Starts = 20;         // random starts of the optimiser per map
constexpr long StartBudget = 3000; // its evaluations per start

constexpr double Tie = 0.005; // scores this near the third one's tie with it

// Where the truth stands in a list ranked by score: among the first three, and among those
// that score no worse than the third plus Tie (maps the lanes cannot tell from the first three).
struct Standing {
    bool firstThree = false, firstTier = false;
};

Standing Place(const std::vector<SolvedMap>& maps, const std::vector<double>& scores,
               const SolvedMap& truth, bool circular) {
    Standing s;
    if (maps.empty()) return s;
    const double tier = scores[std::min<size_t>(2, scores.size() - 1)] + Tie;
    for (size_t i = 0; i < maps.size() && scores[i] <= tier; ++i)
        if (solve_test::Distance(maps[i], truth, circular) <= Found * truth.size) {
            s.firstTier = true;
            s.firstThree = s.firstThree || i < 3;
        }
    return s;
}

// The specified optimiser from `Starts` random maps with the true cut counts and size: its
// results ranked by score, equal ones merged.
Standing OptimiserFinds(const SolvedMap& truth, bool circular, std::mt19937& random) {
    struct Result {
        SolvedMap map;
        double score;
    };
    std::vector<Result> results;
    std::uniform_real_distribution<double> at(0, 1);
    for (int start = 0; start < Starts; ++start) {
        for (int e = 1; e <= work.enzymeCount; ++e) {
            work.enzymes[e].cutCount = int(truth.cuts[size_t(e) - 1].size());
            for (int k = 1; k <= work.enzymes[e].cutCount; ++k) {
                work.enzymes[e].cuts[k] = at(random);
                work.cutFree[e][k] = true;
            }
        }
        work.sizeFixed = true;
        ScoreCurrentMap(work, cutList);
        OptimiseControl control;
        control.stopWanted = [](void*, long evaluations) { return evaluations >= StartBudget; };
        Optimise(work, cutList, control);
        results.push_back({MapFromWork(work), ScoreCurrentMap(work, cutList)});
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const Result& a, const Result& b) { return a.score < b.score; });
    std::vector<SolvedMap> distinct;
    std::vector<double> scores;
    for (const Result& r : results) {
        bool seen = false;
        for (const SolvedMap& d : distinct)
            seen = seen || SameMapUpToSymmetry(d, r.map, circular, 0.005 * truth.size);
        if (!seen) {
            distinct.push_back(r.map);
            scores.push_back(r.score);
        }
    }
    return Place(distinct, scores, truth, circular);
}

void BM_NoisyInstances(benchmark::State& state) {
    const char* count = std::getenv("ZUBEN_SOLVE_INSTANCES");
    const char* from = std::getenv("ZUBEN_SOLVE_FIRST");
    const int instances = count != nullptr ? std::max(1, std::atoi(count)) : 200;
    const int first = from != nullptr ? std::max(0, std::atoi(from)) : 0;
    for (auto _ : state) {
        int solved = 0, solvedTier = 0, optimised = 0, optimisedTier = 0, incomplete = 0;
        int beaten = 0;      // three other maps found score better than the polished truth
        int beatenFound = 0; // of these, the truth was among the maps found
        std::vector<double> seconds;
        for (int i = first; i < first + instances; ++i) {
            std::mt19937 random(uint32_t(2024 + i));
            bool circular = false;
            const SolvedMap drawn =
                solve_test::MakeInstance(work, uint32_t(1000 + i), NoisyShape(), circular);
            const SolvedMap truth = solve_test::Visible(drawn, NoisyShape().lost, circular);
            const Work lanes = work;
            const Clock::time_point start = Clock::now();
            const SolveProblem problem = ProblemFromWork(work, false);
            SolveOptions options;
            options.mode = SolveMode::Ladder; // this benchmark measures the first version
            options.timeLimit = 5;
            const SolveResult result = SolveMaps(problem, options);
            std::vector<RankedMap> ranked =
                RankMaps(work, cutList, result, circular, RankOptions{});
            seconds.push_back(Since(start));
            incomplete += result.status != SolveStatus::Complete;
            std::vector<SolvedMap> maps;
            std::vector<double> scores;
            for (const RankedMap& r : ranked) {
                maps.push_back(r.map);
                scores.push_back(r.score);
            }
            const Standing found = Place(maps, scores, truth, circular);
            // The truth itself, polished from where it lies: when three other maps score
            // better, no ranking by the score can put it among the first three.
            work = lanes;
            SolveResult own;
            own.maps = {truth};
            own.anchorEnzyme = result.anchorEnzyme;
            own.within = result.within;
            RankOptions longer;
            longer.evaluationBudget = 10 * RankOptions{}.evaluationBudget;
            const std::vector<RankedMap> truthRanked =
                RankMaps(work, cutList, own, circular, longer);
            double truthScore = truthRanked.empty() ? 0 : truthRanked[0].score;
            bool truthFound = false;
            for (size_t r = 0; r < maps.size(); ++r) // a map the search found may lie lower
                if (solve_test::Distance(maps[r], truth, circular) <= Found * truth.size) {
                    truthScore = std::min(truthScore, scores[r]);
                    truthFound = true;
                }
            int better = 0;
            for (size_t r = 0; r < maps.size(); ++r)
                if (scores[r] < truthScore - 1e-9 &&
                    solve_test::Distance(maps[r], truth, circular) > Found * truth.size)
                    ++better;
            beaten += better >= 3;
            beatenFound += better >= 3 && truthFound;
            solved += found.firstThree;
            solvedTier += found.firstTier;
            const bool ok = found.firstThree;
            work = lanes;
            const Standing optimiser = OptimiserFinds(truth, circular, random);
            optimised += optimiser.firstThree;
            optimisedTier += optimiser.firstTier;
            if (!ok)
                std::fprintf(stderr,
                             "noisy map %d (%s, %zu enzymes): not among the first three "
                             "(%zu maps, %s, %.2f s, truth scores %.4f, first %.4f)\n",
                             1000 + i, circular ? "circular" : "linear", truth.cuts.size(),
                             ranked.size(),
                             result.status == SolveStatus::Complete ? "complete" : "incomplete",
                             seconds.back(), truthScore, scores.empty() ? 0.0 : scores[0]);
        }
        std::sort(seconds.begin(), seconds.end());
        state.counters["instances"] = instances;
        state.counters["solve_first3_pct"] = 100.0 * solved / instances;
        state.counters["solve_tier_pct"] = 100.0 * solvedTier / instances;
        state.counters["optimiser_first3_pct"] = 100.0 * optimised / instances;
        state.counters["optimiser_tier_pct"] = 100.0 * optimisedTier / instances;
        state.counters["median_s"] = seconds[seconds.size() / 2];
        state.counters["p90_s"] = seconds[seconds.size() * 9 / 10];
        state.counters["max_s"] = seconds.back();
        state.counters["incomplete"] = incomplete;
        state.counters["truth_beaten_pct"] = 100.0 * beaten / instances;
        state.counters["truth_beaten_found_pct"] = 100.0 * beatenFound / instances;
    }
}
BENCHMARK(BM_NoisyInstances)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
