// The map search weighed against the gel model it states, on maps drawn from that very model:
// 2 or 3 enzymes of 3 to 6 cuts each, 5 to 50 kB, linear or circular, every single digest and
// pair (and all three together); each band off by at most 3 % (a normal error of its logarithm
// of sigma ln(1.03) / 2.5, cut off at 3 %), fragments within 2 % of each other as one band
// (two at most), fragments below 0.1 kB lost; sizes written with three decimals.
//
// BM_ModelInstances measures, per map drawn, side by side:
//   - the likelihood search as zuben-batch runs it (5 s, one thread): whether the true map is
//     among the maps it lists (recall), whether it says it is complete within the 5 s, where
//     the true map ranks, and how the probabilities it gives bear out (calibration);
//   - the same search with its limits lifted (60 s, a wider margin, more extra fragments):
//     its ranking is the best the model allows, the "best possible" top-3 rate;
//   - the first version (the tolerance ladder at 5 %, ranked by TotalScore), today's solve;
//   - the next digest: the one suggest names first, its bands drawn from the true map by the
//     model, and how many of the listed maps it leaves standing, against the number predicted
//     and against a digest chosen at random among those not run yet.
// Maps whose cuts lie within 2 % of the size of each other count as one map throughout (the
// true map is "found" when a listed map lies that near it); a cut nearer an end than 0.1 kB,
// or two cuts of one enzyme nearer each other, show in no lane and are not asked for.
// BM_ExactInstances: two enzymes of 10 to 12 fragments on whole base pairs, solved at 5 %:
// whether the maps that fit exactly come before any map that is not, and whether every exact
// map (listed by the exact search) is among them.
// BM_Recall: recall and completeness alone, with and without the first version beside.
// BM_Scale: 2 or 3 enzymes of c cuts each: how often the search completes within 5 s.
// ZUBEN_SOLVE_INSTANCES=N and ZUBEN_SOLVE_FIRST=K run N maps from the K-th (side by side runs);
// ZUBEN_SOLVE_VERBOSE=1 says for each map where the true map ranked.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "mapping/digest.h"
#include "model/work.h"
#include "model/work_file.h"
#include "solve/solve.h"
#include "solve/suggest.h"
#include "tests/solve/solve_support.h"

namespace {

using Clock = std::chrono::steady_clock;

Work work = DefaultWork();
CutList cutList;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

constexpr double Same = 0.02;      // of the size: maps this near are one
constexpr double Limit = 5;        // seconds of search, as the goals have it
constexpr double BestLimit = 30;   // seconds of the search with its limits lifted
constexpr double ExactCost = 0.01; // nats: a map whose fit costs no more fits exactly

GelModel Gel() {
    GelModel gel;
    gel.noise = 0.03;
    return gel;
}

solve_test::Shape SmallShape(const GelModel& gel) {
    solve_test::Shape s;
    s.minEnzymes = 2;
    s.maxEnzymes = 3;
    s.minCuts = 3;
    s.maxCuts = 6;
    s.gel = &gel;
    return s;
}

int EnvInt(const char* name, int otherwise) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::max(0, std::atoi(v)) : otherwise;
}

// A map drawn and what a gel shows of it: the true map, and the maps the lanes can tell
// (each enzyme's cuts as they are, or with those nearer each other or an end than the lost
// limit as one or none: the gel may show such a pair of one enzyme and hide that of another).
struct Drawn {
    SolvedMap truth;
    std::vector<SolvedMap> visible;
    bool circular = false;
    SolveProblem problem;
};

Drawn Draw(uint32_t seed, const solve_test::Shape& shape) {
    Drawn d;
    d.truth = solve_test::MakeInstance(work, seed, shape, d.circular);
    const SolvedMap seen = solve_test::Visible(d.truth, shape.gel->lostBelow, d.circular, true);
    for (size_t mask = 0; mask < size_t(1) << d.truth.cuts.size(); ++mask) {
        SolvedMap m = d.truth;
        for (size_t e = 0; e < m.cuts.size(); ++e)
            if (mask >> e & 1) m.cuts[e] = seen.cuts[e];
        d.visible.push_back(m);
    }
    d.problem = ProblemFromWork(work, false);
    return d;
}

bool IsTruth(const SolvedMap& m, const Drawn& d) {
    const double near = Same * d.truth.size;
    return std::any_of(d.visible.begin(), d.visible.end(), [&](const SolvedMap& v) {
        return solve_test::Distance(m, v, d.circular) <= near;
    });
}

// Maps in order, those within Same of the size of an earlier one joined to it: the
// representatives and the probabilities added up.
struct Classes {
    std::vector<SolvedMap> maps;
    std::vector<double> probabilities;
    std::vector<std::vector<SolvedMap>> members; // of each class, its representative first
};

Classes Join(const std::vector<SolvedMap>& maps, const std::vector<double>& probabilities,
             bool circular, size_t most) {
    Classes c;
    for (size_t k = 0; k < maps.size() && k < most; ++k) {
        size_t i = 0;
        while (i < c.maps.size() &&
               !SameMapUpToSymmetry(c.maps[i], maps[k], circular, Same * maps[k].size))
            ++i;
        if (i == c.maps.size()) {
            c.maps.push_back(maps[k]);
            c.probabilities.push_back(0);
            c.members.emplace_back();
        }
        c.probabilities[i] += probabilities[k];
        c.members[i].push_back(maps[k]);
    }
    return c;
}

Classes Weighed(const SolveResult& r, bool circular) {
    std::vector<double> p;
    for (const SolvedMap& m : r.maps)
        p.push_back(std::exp(m.logLikelihood - r.logTotal));
    return Join(r.maps, p, circular, 500);
}

// The rank of the class that holds the true map, or -1. (A map near the truth may join the
// class of a map further from it than Same.)
int RankOf(const Classes& c, const Drawn& d) {
    for (size_t i = 0; i < c.maps.size(); ++i)
        for (const SolvedMap& m : c.members[i])
            if (IsTruth(m, d)) return int(i);
    return -1;
}

SolveOptions Likelihood(const GelModel& gel, double seconds) {
    SolveOptions o;
    o.gel = gel;
    o.tolerance = -1;
    o.timeLimit = seconds;
    o.fallbackLevels = 14;
    return o;
}

// The likelihood search alone, without the first version's search beside it (as solve ran
// before it had that).
SolveOptions LikelihoodAlone(const GelModel& gel, double seconds) {
    SolveOptions o = Likelihood(gel, seconds);
    o.scoreShare = 0;
    return o;
}

// A search of the drawn map: whether it ended complete within the limit, whether it lists the
// true map, its time.
struct Outcome {
    bool complete = false, found = false;
    double seconds = 0;
};

Outcome Searched(const Drawn& d, const SolveOptions& o) {
    const Clock::time_point start = Clock::now();
    const SolveResult r = SolveMaps(d.problem, o);
    Outcome out;
    out.seconds = Since(start);
    out.complete = r.status == SolveStatus::Complete && out.seconds <= Limit;
    out.found = RankOf(Weighed(r, d.circular), d) >= 0;
    return out;
}

// The first version, as zuben-batch solve ran it: the ladder at 5 %, ranked by TotalScore.
Classes FirstVersion(const Drawn& d, bool& complete) {
    SolveOptions o;
    o.mode = SolveMode::Ladder;
    o.timeLimit = Limit;
    o.fallbackLevels = 14;
    const Work lanes = work;
    const SolveResult r = SolveMaps(d.problem, o);
    complete = r.status == SolveStatus::Complete;
    const std::vector<RankedMap> ranked = RankMaps(work, cutList, r, d.circular, RankOptions{});
    work = lanes;
    std::vector<SolvedMap> maps;
    for (const RankedMap& m : ranked)
        maps.push_back(m.map);
    return Join(maps, std::vector<double>(maps.size(), 0), d.circular, 500);
}

// The bands of a digest of the true map as a gel of the model shows them.
std::vector<double> GelBandsDrawn(const Drawn& d, const std::vector<int>& enzymes,
                                  const GelModel& gel, std::mt19937& random) {
    std::vector<double> seen = PredictedBands(d.truth, enzymes, d.circular, gel);
    std::normal_distribution<double> error(0, SigmaOf(gel));
    for (double& b : seen) {
        double e = error(random);
        while (std::fabs(e) > std::log1p(gel.noise))
            e = error(random);
        b = std::round(b * std::exp(e) * 1000) / 1000;
    }
    return seen;
}

// How many of the maps remain consistent with bands drawn from the truth for the digest.
int Remaining(const std::vector<SolvedMap>& maps, const Drawn& d, const std::vector<int>& enzymes,
              const GelModel& gel, std::mt19937& random) {
    const std::vector<double> seen = GelBandsDrawn(d, enzymes, gel, random);
    const double reach = RemainingReach(gel, ToleranceFor(gel));
    int left = 0;
    for (const SolvedMap& m : maps) {
        const std::vector<double> bands = PredictedBands(m, enzymes, d.circular, gel);
        bool fits = bands.size() == seen.size();
        for (size_t k = 0; k < bands.size() && fits; ++k)
            fits = std::fabs(std::log(bands[k] / seen[k])) <= reach;
        left += fits;
    }
    return left;
}

// Calibration: probabilities in ten bins, with how often the maps given them are the truth.
struct Bins {
    double count[10] = {}, given[10] = {}, true_[10] = {};
    void Add(double p, bool isTruth) {
        const int b = std::min(9, int(p * 10));
        count[b] += 1;
        given[b] += p;
        true_[b] += isTruth;
    }
};

void BM_ModelInstances(benchmark::State& state) {
    const GelModel gel = Gel();
    const int instances = EnvInt("ZUBEN_SOLVE_INSTANCES", 200);
    const int first = EnvInt("ZUBEN_SOLVE_FIRST", 0);
    for (auto _ : state) {
        int found = 0, complete = 0, top3 = 0, bestTop3 = 0, bestComplete = 0;
        int oldFound = 0, oldTop3 = 0, oldComplete = 0;
        Bins bins;
        std::vector<double> seconds;
        for (int i = first; i < first + instances; ++i) {
            const Drawn d = Draw(uint32_t(9000 + i), SmallShape(gel));
            const Clock::time_point start = Clock::now();
            const SolveResult r = SolveMaps(d.problem, Likelihood(gel, Limit));
            seconds.push_back(Since(start));
            const Classes c = Weighed(r, d.circular);
            const int rank = RankOf(c, d);
            found += rank >= 0;
            top3 += rank >= 0 && rank < 3;
            complete += r.status == SolveStatus::Complete && seconds.back() <= Limit;
            for (size_t k = 0; k < c.maps.size() && k < 50; ++k)
                bins.Add(c.probabilities[k], int(k) == rank);
            SolveOptions lifted = Likelihood(gel, BestLimit);
            lifted.margin = 11;
            lifted.moreExtras = 3;
            const SolveResult best = SolveMaps(d.problem, lifted);
            const int bestRank = RankOf(Weighed(best, d.circular), d);
            bestTop3 += bestRank >= 0 && bestRank < 3;
            bestComplete += best.status == SolveStatus::Complete;
            bool oldDone = false;
            const int oldRank = RankOf(FirstVersion(d, oldDone), d);
            if (std::getenv("ZUBEN_SOLVE_VERBOSE") != nullptr)
                std::fprintf(stderr,
                             "map %d: rank %d (best %d, first version %d), %zu listed of %ld, "
                             "status %d, extras %d to %d, %.2f s\n",
                             i, rank + 1, bestRank + 1, oldRank + 1, c.maps.size(), r.counted,
                             int(r.status), r.firstExtras, r.extrasBound, seconds.back());
            oldFound += oldRank >= 0;
            oldTop3 += oldRank >= 0 && oldRank < 3;
            oldComplete += oldDone;
        }
        std::sort(seconds.begin(), seconds.end());
        const double n = instances;
        state.counters["instances"] = n;
        state.counters["recall_pct"] = 100 * found / n;
        state.counters["complete_5s_pct"] = 100 * complete / n;
        state.counters["top3_pct"] = 100 * top3 / n;
        state.counters["best_top3_pct"] = 100 * bestTop3 / n;
        state.counters["best_complete_pct"] = 100 * bestComplete / n;
        state.counters["median_s"] = seconds[seconds.size() / 2];
        state.counters["p90_s"] = seconds[seconds.size() * 9 / 10];
        state.counters["v1_recall_pct"] = 100 * oldFound / n;
        state.counters["v1_top3_pct"] = 100 * oldTop3 / n;
        state.counters["v1_complete_pct"] = 100 * oldComplete / n;
        for (int b = 0; b < 10; ++b) {
            if (bins.count[b] == 0) continue;
            const std::string bin = "calib" + std::to_string(b);
            state.counters[bin + "_n"] = bins.count[b];
            state.counters[bin + "_given"] = bins.given[b] / bins.count[b];
            state.counters[bin + "_true"] = bins.true_[b] / bins.count[b];
        }
    }
}
BENCHMARK(BM_ModelInstances)->Iterations(1)->Unit(benchmark::kSecond);

// Recall and completeness within 5 s of the small instances of BM_ModelInstances (the same
// maps, and ZUBEN_SOLVE_INSTANCES, ZUBEN_SOLVE_FIRST), the search as solve runs it beside the
// likelihood search alone, without the lifted search and the first version.
void BM_Recall(benchmark::State& state) {
    const GelModel gel = Gel();
    const int instances = EnvInt("ZUBEN_SOLVE_INSTANCES", 200);
    const int first = EnvInt("ZUBEN_SOLVE_FIRST", 0);
    for (auto _ : state) {
        int found = 0, complete = 0, aloneFound = 0, aloneComplete = 0;
        for (int i = first; i < first + instances; ++i) {
            const Drawn d = Draw(uint32_t(9000 + i), SmallShape(gel));
            const Outcome r = Searched(d, Likelihood(gel, Limit));
            complete += r.complete;
            found += r.found;
            const Outcome alone = Searched(d, LikelihoodAlone(gel, Limit));
            aloneComplete += alone.complete;
            aloneFound += alone.found;
        }
        state.counters["instances"] = instances;
        state.counters["found"] = found;
        state.counters["complete_5s"] = complete;
        state.counters["alone_found"] = aloneFound;
        state.counters["alone_complete_5s"] = aloneComplete;
    }
}
BENCHMARK(BM_Recall)->Iterations(1)->Unit(benchmark::kSecond);

// The next digest: four enzymes of 3 or 4 cuts, the single digests and the pairs A+B, B+C and
// C+D run. Of the maps the search lists (the likeliest 200), suggest weighs the digests not run
// (the other three pairs and the four triples); each is then drawn from the true map by the
// model, and the listed maps it leaves standing counted: for the one suggest names first
// (beside the number it predicted) and on average over all of them, as a choice at random
// would fare.
void BM_NextDigest(benchmark::State& state) {
    const GelModel gel = Gel();
    solve_test::Shape shape = SmallShape(gel);
    shape.minEnzymes = shape.maxEnzymes = 4;
    shape.maxCuts = 4;
    shape.pairs = false;
    shape.all = false;
    const int instances = EnvInt("ZUBEN_SOLVE_DIGESTS", 100);
    for (auto _ : state) {
        int weighed = 0, misjudged = 0;
        double predicted = 0, actual = 0, average = 0;
        for (int i = 0; i < instances; ++i) {
            std::mt19937 draws(uint32_t(3000 + i));
            Drawn d = Draw(uint32_t(4000 + i), shape);
            for (const std::vector<int>& pair :
                 std::vector<std::vector<int>>{{0, 1}, {1, 2}, {2, 3}})
                d.problem.lanes.push_back({pair, GelBandsDrawn(d, pair, gel, draws)});
            const SolveResult r = SolveMaps(d.problem, Likelihood(gel, Limit));
            if (r.maps.size() < 2) continue;
            const size_t most = std::min<size_t>(r.maps.size(), 200);
            const std::vector<SolvedMap> maps(r.maps.begin(), r.maps.begin() + long(most));
            std::vector<double> p;
            for (const SolvedMap& m : maps)
                p.push_back(std::exp(m.logLikelihood - r.logTotal));
            SuggestOptions options;
            options.gel = gel;
            const std::vector<DigestSuggestion> s = SuggestDigests(d.problem, maps, p, options);
            if (s.size() < 2) continue;
            ++weighed;
            predicted += s[0].expectedSurvivors;
            std::vector<int> left;
            for (const DigestSuggestion& option : s)
                left.push_back(Remaining(maps, d, option.enzymes, gel, draws));
            actual += left[0];
            double mean = 0;
            for (int x : left)
                mean += x;
            average += mean / double(left.size());
            misjudged += left[0] > *std::min_element(left.begin(), left.end());
        }
        state.counters["instances"] = weighed;
        state.counters["predicted"] = weighed > 0 ? predicted / weighed : 0;
        state.counters["actual"] = weighed > 0 ? actual / weighed : 0;
        state.counters["average_choice"] = weighed > 0 ? average / weighed : 0;
        state.counters["not_the_best_pct"] = weighed > 0 ? 100.0 * misjudged / weighed : 0;
    }
}
BENCHMARK(BM_NextDigest)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ExactInstances(benchmark::State& state) {
    const int instances = 10;
    for (auto _ : state) {
        int ordered = 0, complete = 0, truthFound = 0, oldTruth = 0;
        double slowest = 0;
        for (int i = 1; i <= instances; ++i) {
            bool circular = false;
            const SolvedMap truth =
                solve_test::MakeInstance(work, uint32_t(i), solve_test::ExactShape(), circular);
            const SolveProblem problem = ProblemFromWork(work, false);
            SolveOptions exact;
            exact.mode = SolveMode::Ladder;
            exact.tolerance = 0;
            exact.slack = 1e-6;
            const SolveResult all = SolveMaps(problem, exact);
            SolveOptions o;
            o.tolerance = 0.05;
            o.gel.noise = 0.05;
            o.timeLimit = Limit;
            const Clock::time_point start = Clock::now();
            const SolveResult r = SolveMaps(problem, o);
            slowest = std::max(slowest, Since(start));
            // Every exact map comes before any map that is not, and every map of the exact
            // listing (up to its 5000) is among them, or near one of them (the search at 5 %
            // counts maps whose cuts all lie within r.within of each other as one).
            bool inOrder = !r.maps.empty(), inexact = false;
            for (const SolvedMap& m : r.maps) {
                if (m.cost <= ExactCost && inexact) inOrder = false;
                inexact = inexact || m.cost > ExactCost;
            }
            long listed = 0;
            for (const SolvedMap& m : all.maps)
                listed += std::any_of(r.maps.begin(), r.maps.end(), [&](const SolvedMap& x) {
                    return x.cost <= ExactCost &&
                           SameMapUpToSymmetry(m, x, false, std::max(0.01, r.within));
                });
            const bool every = listed == long(all.maps.size());
            if (std::getenv("ZUBEN_SOLVE_VERBOSE") != nullptr)
                std::fprintf(stderr,
                             "exact %d: %zu exact maps, %zu listed (status %d, best cost %.4f), "
                             "%ld of them listed, exact first %d, %.2f s\n",
                             i, all.maps.size(), r.maps.size(), int(r.status),
                             r.maps.empty() ? -1.0 : r.maps[0].cost, listed, int(inOrder),
                             Since(start));
            ordered += inOrder;
            complete += every;
            bool found = false;
            for (const SolvedMap& m : r.maps)
                found = found || solve_test::Distance(m, truth, false) <= std::max(0.01, r.within);
            truthFound += found;
            SolveOptions first;
            first.mode = SolveMode::Ladder;
            first.timeLimit = Limit;
            const SolveResult old = SolveMaps(problem, first);
            bool oldFound = false;
            for (const SolvedMap& m : old.maps)
                oldFound = oldFound || solve_test::Distance(m, truth, false) < 0.01;
            oldTruth += oldFound;
        }
        state.counters["instances"] = instances;
        state.counters["exact_first"] = ordered;
        state.counters["every_exact_listed"] = complete;
        state.counters["truth_listed"] = truthFound;
        state.counters["v1_truth_listed"] = oldTruth;
        state.counters["slowest_s"] = slowest;
    }
}
BENCHMARK(BM_ExactInstances)->Iterations(1)->Unit(benchmark::kSecond);

// 2 or 3 enzymes (range 0) of c cuts each (range 1), the model's gel: how many of ten maps the
// search completes within 5 s, in how many it lists the true map, and the median time; the
// same for the likelihood search alone (without the first version's search beside it) and for
// the first version (its time with the polish).
void BM_Scale(benchmark::State& state) {
    const GelModel gel = Gel();
    solve_test::Shape shape = SmallShape(gel);
    shape.minEnzymes = shape.maxEnzymes = int(state.range(0));
    shape.minCuts = shape.maxCuts = int(state.range(1));
    const int instances = 10;
    for (auto _ : state) {
        int complete = 0, found = 0, oldComplete = 0, oldFound = 0, aloneComplete = 0,
            aloneFound = 0;
        std::vector<double> seconds, oldSeconds;
        for (int i = 0; i < instances; ++i) {
            const Drawn d = Draw(uint32_t(500 + i), shape);
            const Outcome r = Searched(d, Likelihood(gel, Limit));
            seconds.push_back(r.seconds);
            complete += r.complete;
            found += r.found;
            const Outcome alone = Searched(d, LikelihoodAlone(gel, Limit));
            aloneComplete += alone.complete;
            aloneFound += alone.found;
            const Clock::time_point start = Clock::now();
            bool oldDone = false;
            oldFound += RankOf(FirstVersion(d, oldDone), d) >= 0;
            oldSeconds.push_back(Since(start));
            oldComplete += oldDone && oldSeconds.back() <= Limit;
        }
        std::sort(seconds.begin(), seconds.end());
        std::sort(oldSeconds.begin(), oldSeconds.end());
        state.counters["complete_of_10"] = complete;
        state.counters["found_of_10"] = found;
        state.counters["median_s"] = seconds[seconds.size() / 2];
        state.counters["alone_complete_of_10"] = aloneComplete;
        state.counters["alone_found_of_10"] = aloneFound;
        state.counters["v1_complete_of_10"] = oldComplete;
        state.counters["v1_found_of_10"] = oldFound;
        state.counters["v1_median_s"] = oldSeconds[oldSeconds.size() / 2];
    }
}
BENCHMARK(BM_Scale)
    ->ArgsProduct({{2, 3}, {3, 4, 6, 8, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The bundled examples from their bands alone (range 0: 0 lambda, 1 pBR322), by likelihood
// (range 1: 0) and by the first version (1), each searched and ranked (with the polish) as
// zuben-batch solve does: the rank of the true map (every site within 1 % of the size), its
// probability, and the time.
void BM_RealMaps(benchmark::State& state) {
    const char* names[] = {"lambda.map", "pbr322.map"};
    if (LoadWork(work, std::string(ZUBEN_SOURCE_DIR) + "/examples/" + names[state.range(0)]))
        std::abort();
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    const SolvedMap truth = MapFromWork(work);
    const bool circular = work.circular;
    const SolveProblem problem = ProblemFromWork(work, false);
    const Work lanes = work;
    SolveOptions o;
    o.mode = state.range(1) == 0 ? SolveMode::Likelihood : SolveMode::Ladder;
    if (state.range(1) == 0) o.tolerance = -1;
    RankOptions ranking;
    ranking.listed = 20;
    SolveResult r;
    std::vector<RankedMap> ranked;
    for (auto _ : state) {
        r = SolveMaps(problem, o);
        ranked = RankMaps(work, cutList, r, circular, ranking);
        work = lanes;
    }
    int rank = -1;
    double p = 0;
    for (size_t k = 0; k < ranked.size() && rank < 0; ++k)
        if (solve_test::Distance(ranked[k].map, truth, circular) <= 0.01 * truth.size) {
            rank = int(k);
            p = ranked[k].probability;
        }
    state.counters["truth_rank"] = rank + 1;
    state.counters["truth_probability"] = p;
    state.counters["maps"] =
        double(o.mode == SolveMode::Likelihood ? r.counted : long(ranked.size()));
    state.counters["complete"] = r.status == SolveStatus::Complete;
}
BENCHMARK(BM_RealMaps)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
