// The whole search: the cut counts one number of extra fragments after the other, each at
// the rungs of the tolerance ladder, with the fallback to more extras when none gives a map.
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "platform/process.h"
#include "solve/search.h"

namespace solving {

namespace {

// The climb of the ladder, across the passes.
struct Ladder {
    SolveRun run;
    SolveResult& result;
    std::vector<double> rungs{}; // tolerances, ascending; the last is the full one
    double within = 0;
    std::map<int, CountLevel> countLevels{}; // found once for every rung
    int fewerExtras = -1; // every count with at most this many extras is known to give no map
    std::vector<SolvedMap> maps{};
    size_t closer = 0; // of maps, the first this many are a rung's before the one cut short
    GelTerms gel{}; // weighing its maps as the likelihood mode does (see GelTerms::weigh)
};

// What one rung found.
struct Rung {
    std::vector<SolvedMap> found;
    int levels = 0, last = 0, firstFound = -1;
    SolveStatus status = SolveStatus::Complete;
    bool over = false;
    std::vector<int> counts;
};

// The tolerance ladder: the maps that fit the bands closely come first, and a rung that lists
// enough of them ends the search there (see SolveOptions::enoughMaps).
std::vector<double> Rungs(const SolveOptions& options) {
    std::vector<double> rungs;
    for (double f : options.toleranceSteps)
        if (f > 0 && f < 1 && (rungs.empty() || options.tolerance * f > rungs.back()))
            rungs.push_back(options.tolerance * f);
    if (rungs.empty() || rungs.back() < options.tolerance) rungs.push_back(options.tolerance);
    return rungs;
}

const CountLevel& LevelVectors(Ladder& ladder, int extras) {
    auto it = ladder.countLevels.find(extras);
    if (it == ladder.countLevels.end()) {
        it = ladder.countLevels.emplace(extras, CountLevel{}).first;
        it->second.all = CountVectors(ladder.run.problem, extras, it->second.vectors);
    }
    return it->second;
}

// The vectors of one number of extras at the rung's tolerance.
void SearchLevel(Ladder& ladder, const CountLevel& atLevel, double tolerance, bool final,
                 long rungStart, Rung& rung) {
    const SolveOptions& options = ladder.run.options;
    for (const CountVector& v : atLevel.vectors) {
        if (Seconds(ladder.run.start) > options.timeLimit) {
            rung.status = SolveStatus::TimeLimit;
            return;
        }
        rung.counts = v.counts;
        rung.last = v.extras;
        const size_t before = rung.found.size();
        const CountsSearch search{
            .counts = v,
            .terms = {.tolerance = tolerance,
                      .slack = options.slack,
                      .within = ladder.within,
                      .gel = ladder.gel},
            .nodeBudget =
                final ? 0 : std::max(1L, options.rungNodes - (ladder.run.nodes - rungStart))};
        const CountsOutcome outcome = SearchCounts(ladder.run, search, rung.found);
        rung.status = outcome.status;
        rung.over = rung.over || outcome.overBudget;
        if (rung.found.size() > before && rung.firstFound < 0) rung.firstFound = v.extras;
        if (rung.status != SolveStatus::Complete) return;
        if (!final && (rung.over || ladder.run.nodes - rungStart > options.rungNodes)) {
            rung.over = true;
            return;
        }
    }
}

// Every count of extras from the ones not yet known to give no map up to maxExtras, at one
// rung, stopping after the first that gives maps (plus extraLevels).
Rung SearchRung(Ladder& ladder, double tolerance, bool final, int maxExtras) {
    const SolveOptions& options = ladder.run.options;
    Rung rung;
    const long rungStart = ladder.run.nodes;
    for (int x = ladder.fewerExtras + 1;
         x <= maxExtras && rung.status == SolveStatus::Complete && !rung.over; ++x) {
        if (rung.firstFound >= 0 && x > rung.firstFound + options.extraLevels) break;
        const CountLevel& atLevel = LevelVectors(ladder, x);
        if (!atLevel.vectors.empty()) ++rung.levels;
        SearchLevel(ladder, atLevel, tolerance, final, rungStart, rung);
        if (rung.status == SolveStatus::Complete && !rung.over && !atLevel.all)
            rung.status = SolveStatus::CountsLeftOut;
    }
    return rung;
}

// What a rung searched to its end proves, into the result.
void Conclude(Ladder& ladder, const Rung& rung, double tolerance, int levelsBefore, int maxExtras) {
    SolveResult& result = ladder.result;
    const int extraLevels = ladder.run.options.extraLevels;
    result.status = rung.status;
    result.levelsSearched = levelsBefore + rung.levels;
    if (rung.levels > 0) {
        result.lastLevel = rung.last;
        result.cutCounts = rung.counts;
    }
    result.tolerance = tolerance;
    result.extrasBound =
        rung.firstFound >= 0 ? std::min(maxExtras, rung.firstFound + extraLevels) : maxExtras;
}

// One pass: the rungs in turn, with counts of up to maxExtras extras.
void Climb(Ladder& ladder, int maxExtras) {
    const SolveOptions& options = ladder.run.options;
    const bool circular = ladder.run.problem.circular;
    std::vector<SolvedMap> closer; // the maps of the last rung searched to its end
    const int levelsBefore = ladder.result.levelsSearched; // by the pass before
    for (size_t r = 0; r < ladder.rungs.size(); ++r) {
        const bool final = r + 1 == ladder.rungs.size();
        Rung rung = SearchRung(ladder, ladder.rungs[r], final, maxExtras);
        // Maps, not ways of reading one map: counted as the list will show them.
        const bool enough =
            long(rung.found.size()) >= options.enoughMaps &&
            long(Merge(rung.found, circular, ladder.within).size()) >= options.enoughMaps;
        if (rung.status != SolveStatus::Complete) {
            // Cut short: what the rungs below proved stands, with what this one found.
            ladder.result.status = rung.status;
            ladder.closer = closer.size();
            for (SolvedMap& m : closer)
                ladder.maps.push_back(std::move(m));
            for (SolvedMap& m : rung.found)
                ladder.maps.push_back(std::move(m));
            return;
        }
        if (rung.over) {
            // Too costly below the full tolerance: straight on to it. What this rung found
            // depends on which branches ran before it gave up, so it is dropped.
            r = ladder.rungs.size() - 2;
            continue;
        }
        Conclude(ladder, rung, ladder.rungs[r], levelsBefore, maxExtras);
        if (final || enough) {
            ladder.maps = std::move(rung.found);
            return;
        }
        closer = std::move(rung.found);
    }
}

// Circle: the enzyme with the fewest cuts of the counts searched last.
int AnchorOf(const SolveResult& result, bool circular) {
    if (!circular || result.cutCounts.empty()) return -1;
    int anchor = 0;
    for (size_t e = 1; e < result.cutCounts.size(); ++e)
        if (result.cutCounts[e] < result.cutCounts[size_t(anchor)]) anchor = int(e);
    return anchor;
}

// The ladder's passes: counts with more than maxLevels extras only when no map has fewer.
void ClimbAll(Ladder& ladder) {
    const SolveOptions& options = ladder.run.options;
    const SolveProblem& problem = ladder.run.problem;
    ladder.rungs = Rungs(options);
    const int laneExtras = int(problem.lanes.size()) * MaxExtrasPerLane;
    for (int pass = 0; pass < 2; ++pass) {
        const int maxExtras =
            std::min(pass == 0 ? options.maxLevels : options.fallbackLevels, laneExtras);
        if (pass == 1 && (ladder.result.status != SolveStatus::Complete || !ladder.maps.empty() ||
                          maxExtras <= ladder.fewerExtras))
            break;
        Climb(ladder, maxExtras);
        ladder.fewerExtras = maxExtras;
    }
    ladder.result.nodes += ladder.run.nodes;
    ladder.result.peakBytes = std::max(ladder.result.peakBytes, ladder.run.memory.peak.load());
}

// The first version's rungs, which lie at fractions of its own tolerance, at the same sizes
// below a tolerance of another size.
std::vector<double> FirstVersionSteps(const SolveOptions& options) {
    if (options.tolerance <= 0) return {};
    std::vector<double> steps;
    for (double f : options.toleranceSteps)
        if (f * FirstVersionTolerance < options.tolerance)
            steps.push_back(f * FirstVersionTolerance / options.tolerance);
    return steps;
}

// The first version's search, its maps weighed as the likelihood mode weighs them, until it
// ends or its share of the time limit has passed; its maps, rung by rung (see AddWeighedMaps).
std::vector<std::vector<SolvedMap>> WeighedLadder(const SolveProblem& problem,
                                                  const SolveOptions& options,
                                                  Clock::time_point start, double within,
                                                  SolveResult& result) {
    SolveOptions second = options;
    second.mode = SolveMode::Ladder;
    second.toleranceSteps = FirstVersionSteps(options);
    second.timeLimit = std::min(options.timeLimit,
                                Seconds(start) + options.timeLimit * options.scoreShare);
    Ladder ladder{
        .run = {.problem = problem, .options = second, .start = start, .lastReport = start},
        .result = result};
    ladder.run.memory.limit = options.memoryLimit;
    ladder.within = within;
    ladder.gel = WeighingTerms(ladder.run);
    ClimbAll(ladder);
    std::vector<SolvedMap> later(ladder.maps.begin() + std::ptrdiff_t(ladder.closer),
                                 ladder.maps.end());
    ladder.maps.resize(ladder.closer);
    return {std::move(ladder.maps), std::move(later)};
}

// Likelihood mode. After the exact pass the first version's search runs in its share of the
// time (on small instances it takes milliseconds, on large ones it reaches maps that fit the
// bands closely sooner than the likelihood search), then the likelihood search goes on. A
// likelihood search that ends in time makes the list alone, the same whatever the threads;
// one the time limit (or its memory limit) ends lists the first version's maps too, weighed
// alike.
void SolveByLikelihood(const SolveProblem& problem, const SolveOptions& options,
                       Clock::time_point start, SolveResult& result) {
    SolveRun run{.problem = problem, .options = options, .start = start, .lastReport = start};
    run.memory.limit = options.memoryLimit;
    SolveResult scored;
    std::vector<std::vector<SolvedMap>> rungs;
    std::function<void()> scoreSearch;
    if (options.scoreShare > 0)
        scoreSearch = [&] {
            rungs = WeighedLadder(problem, options, start, result.within, scored);
        };
    SearchByLikelihood(run, result, options.tolerance, result.within, scoreSearch);
    result.nodes = run.nodes + scored.nodes;
    result.peakBytes = std::max(run.memory.peak.load(), scored.peakBytes);
    if (result.status == SolveStatus::TimeLimit || result.status == SolveStatus::MemoryLimit)
        AddWeighedMaps(result, std::move(rungs), problem.circular, options.maxMaps);
}

} // namespace

} // namespace solving

using namespace solving;

double ToleranceFor(const GelModel& gel) {
    return gel.noise;
}

double SigmaOf(const GelModel& gel) {
    return std::log1p(gel.noise) / GelErrorBound;
}

SolveResult SolveMaps(const SolveProblem& given, const SolveOptions& asked) {
    SolveResult result;
    result.mode = asked.mode;
    SolveOptions options = asked;
    if (options.tolerance < 0) options.tolerance = ToleranceFor(options.gel);
    const SolveProblem problem = Usable(given);
    result.reason = CheckBands(given);
    if (result.reason.empty()) result.reason = CheckProblem(problem, options.tolerance);
    if (!result.reason.empty()) {
        result.status = SolveStatus::BadInput;
        return result;
    }
    options.threads = std::clamp(asked.threads, 1, process::UsableProcessors());
    result.threads = options.threads;
    result.size = SolveSize(problem);
    result.fixed = problem.fixed;
    // Likelihood mode: maps whose cuts all lie within 1 % of the size of each other are one for
    // the user (their probabilities add up); the first version merges at a tenth of the
    // tolerance.
    result.within = options.mode == SolveMode::Likelihood
                        ? std::max(4 * options.slack, LikelihoodMergeShare * result.size)
                        : MergeDistance(result.size, options.tolerance, options.slack);
    const Clock::time_point start = Clock::now();
    if (options.mode == SolveMode::Likelihood) {
        SolveByLikelihood(problem, options, start, result);
        result.anchorEnzyme = AnchorOf(result, problem.circular);
        return result;
    }
    Ladder ladder{
        .run = {.problem = problem, .options = options, .start = start, .lastReport = start},
        .result = result};
    ladder.run.memory.limit = options.memoryLimit;
    ladder.within = result.within;
    ClimbAll(ladder);
    result.rawMaps = long(ladder.maps.size());
    // The search's own cuts are ascending already; a circle's anchor sits at 0.
    for (SolvedMap& m : ladder.maps)
        for (auto& list : m.cuts)
            std::sort(list.begin(), list.end());
    result.anchorEnzyme = AnchorOf(result, problem.circular);
    result.maps = Merge(std::move(ladder.maps), problem.circular, result.within);
    return result;
}
