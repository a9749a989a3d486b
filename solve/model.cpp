// The likelihood mode's whole search: every number of extra fragments from none up, each
// searched with a bound on the cost of the fit that falls as better maps are found (the best
// map's cost so far plus the margin, shared by all threads and all cut counts); then the maps
// weighed by their likelihood, merged and ranked.
//
// A first, exact pass searches the fewest extras with no tolerance but the reading slack: maps
// that fit the bands exactly as written are found at once, however many others fit within the
// tolerance. A quick pass then caps the bound where the true map's fit would cost little for a gel
// of the model (its errors cost 0.456 a band on average, give or take sqrt(1/2) a band: the cap
// lies two such spreads below the average), the fewest extras again. When the margin above the best
// map lies within a pass's cap the search is complete; otherwise the next pass runs, the last
// without a cap, and a time limit that ends one keeps the maps of the pass before.
//
// Numbers of extras are searched from the fewest up (see GoOn). The bound only ever leaves maps
// whose cost lies more than the margin above the best map's at the end, so which maps are
// listed does not depend on the order the threads find them in; maps found before the bound
// fell to them are dropped at the end.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

bool Likelier(const SolvedMap& a, const SolvedMap& b) {
    return a.logLikelihood > b.logLikelihood;
}

// The most likely maxMaps maps of result.maps kept, the others counted as the rest.
void KeepLikeliest(SolveResult& result, long maxMaps) {
    for (size_t i = size_t(std::max(0L, maxMaps)); i < result.maps.size(); ++i) {
        ++result.restCount;
        result.restLog = LogSum(result.restLog, result.maps[i].logLikelihood);
    }
    if (long(result.maps.size()) > maxMaps) result.maps.resize(size_t(maxMaps));
}

struct Weighing {
    SolveRun& run;
    SolveResult& result;
    double tolerance = 0;
    double within = 0;
    std::map<int, CountLevel> countLevels{};
    std::vector<std::vector<SolvedMap>> found{}; // per number of extras
    std::vector<bool> searched{};                // per number of extras
    std::vector<long> restCount{};               // per number of extras
    std::vector<double> restLog{};
    SolveStatus status = SolveStatus::Complete;
    bool leftOut = false; // some cut counts of a level were not tried
    double bestCost = Infinite;
    int firstExtras = -1;
    std::vector<int> levelsTried{};   // the numbers of extras that had cut counts, searched
    int bands = 0;                    // of every lane
    double cap = Infinite;            // of the bound, in this pass
    bool exact = false;               // this pass: no tolerance but the reading slack
    std::vector<SolvedMap> earlier{}; // the maps of the pass before a pass cut short
};

const CountLevel& Vectors(Weighing& w, int extras) {
    auto it = w.countLevels.find(extras);
    if (it == w.countLevels.end()) {
        it = w.countLevels.emplace(extras, CountLevel{}).first;
        it->second.all =
            CountVectors(w.run.problem, extras, it->second.vectors, w.run.options.hiddenCuts);
    }
    return it->second;
}

// The gel as the model has it, the bound aside.
GelTerms ModelTerms(SolveRun& run) {
    const GelModel& gel = run.options.gel;
    GelTerms terms;
    terms.sigma = SigmaOf(gel);
    terms.resolution = gel.resolution;
    terms.lostLimit = gel.lostBelow;
    terms.best = &run.bestCost;
    terms.bestLog = &run.bestLog;
    return terms;
}

LevelTerms Terms(Weighing& w) {
    const SolveOptions& options = w.run.options;
    LevelTerms terms;
    terms.tolerance = w.exact ? 0 : w.tolerance;
    terms.slack = options.slack;
    terms.within = w.within;
    terms.gel = ModelTerms(w.run);
    terms.gel.likelihood = true;
    terms.gel.groupTolerance = std::min(terms.tolerance, std::expm1(terms.gel.sigma));
    terms.gel.box = w.cap;
    terms.gel.margin = options.margin;
    return terms;
}

// Every vector of cut counts of one number of extras.
void SearchLevel(Weighing& w, int extras) {
    const CountLevel& level = Vectors(w, extras);
    std::vector<SolvedMap>& found = w.found[size_t(extras)];
    for (const CountVector& v : level.vectors) {
        if (Seconds(w.run.start) > w.run.options.timeLimit) {
            w.status = SolveStatus::TimeLimit;
            return;
        }
        const CountsSearch search{.counts = v, .terms = Terms(w), .nodeBudget = 0};
        const CountsOutcome outcome = SearchCounts(w.run, search, found);
        w.restCount[size_t(extras)] += outcome.restCount;
        w.restLog[size_t(extras)] = LogSum(w.restLog[size_t(extras)], outcome.restLog);
        if (outcome.status != SolveStatus::Complete) {
            w.status = outcome.status;
            return;
        }
    }
    if (!level.all) w.leftOut = true;
    w.searched[size_t(extras)] = true;
    if (!found.empty() && w.firstExtras < 0) w.firstExtras = extras;
    if (!level.vectors.empty()) w.levelsTried.push_back(extras);
}

// Whether to search x extras: always while no map was found or the best map's fit is worse
// than the true map's would be but for once in 40 gels (its errors each cost 0.456 on average
// for an error cut off at 2.5 sigmas, spread sqrt(1/2) a band); after that, for moreExtras more
// numbers of extras that have cut counts, but never beyond twice moreExtras above the fewest
// that gave a map (an extra cut of two enzymes' double digest adds two extras at once).
bool GoOn(const Weighing& w, int x) {
    if (w.firstExtras < 0) return true;
    const double bands = w.bands;
    if (w.run.bestCost.load() > 0.456 * bands + 2 * std::sqrt(bands / 2)) return true;
    const int more = w.run.options.moreExtras;
    const long after = std::count_if(w.levelsTried.begin(), w.levelsTried.end(),
                                     [&](int tried) { return tried > w.firstExtras; });
    return after < more && x <= w.firstExtras + 2 * more;
}

// The numbers of extras searched, up to top; the last one searched.
int Climb(Weighing& w, int from, int top) {
    int x = from;
    for (; x <= top && GoOn(w, x) && w.status == SolveStatus::Complete; ++x)
        SearchLevel(w, x);
    return x - 1;
}

// One pass at the cap: the numbers of extras up to maxLevels, more only when none gave a map;
// a quick pass only the fewest that have cut counts.
void Pass(Weighing& w, int maxLevels, int fallback, int& last, int& top, bool quick) {
    const size_t levels = w.found.size();
    w.found.assign(levels, {});
    w.searched.assign(levels, false);
    w.restCount.assign(levels, 0);
    w.restLog.assign(levels, -Infinite);
    w.levelsTried.clear();
    w.firstExtras = -1;
    w.leftOut = false;
    int first = 0;
    while (quick && first < maxLevels && Vectors(w, first).vectors.empty())
        ++first;
    last = Climb(w, 0, quick ? first : maxLevels);
    top = maxLevels;
    if (!quick && w.firstExtras < 0 && w.status == SolveStatus::Complete) {
        last = Climb(w, maxLevels + 1, fallback);
        top = fallback;
    }
}

// The passes until one proves complete: the exact one (it finds the maps that fit the bands as
// written, however many others fit within the tolerance, and proves nothing of those), the
// quick one, and the full one. A pass that ends early keeps the maps of the pass before.
void Passes(Weighing& w, int maxLevels, int fallback, int& last, int& top,
            const std::function<void()>& afterExact) {
    const double n = w.bands;
    const double quick = std::max(2.0, 0.456 * n - 2 * std::sqrt(n / 2));
    for (int pass = 0; pass < 3; ++pass) {
        w.exact = pass == 0;
        w.cap = pass == 1 ? quick : Infinite;
        Pass(w, maxLevels, fallback, last, top, pass < 2);
        if (pass == 0 && afterExact) afterExact();
        const double best = w.run.bestCost.load();
        if (w.status != SolveStatus::Complete || (pass > 0 && best + w.run.options.margin <= w.cap))
            return;
        w.earlier.clear();
        for (const std::vector<SolvedMap>& level : w.found)
            w.earlier.insert(w.earlier.end(), level.begin(), level.end());
    }
}

// Whether some number of extras above `last`, up to `top`, has cut counts.
bool MoreLeft(Weighing& w, int last, int top) {
    for (int x = last + 1; x <= top; ++x)
        if (!Vectors(w, x).vectors.empty()) return true;
    return false;
}

// Every map found within the final bound, merged (each standing for the maps equal to it),
// the most likely first; the others counted as the rest.
void Weigh(Weighing& w) {
    SolveResult& result = w.result;
    const double bound = w.bestCost + w.run.options.margin;
    std::vector<SolvedMap> all;
    result.restCount = 0;
    result.restLog = -Infinite;
    // A pass cut short may not have found again every map of the pass before it.
    if (w.status != SolveStatus::Complete) w.found.push_back(std::move(w.earlier));
    for (size_t x = 0; x < w.found.size(); ++x) {
        if (x < w.restCount.size()) {
            result.restCount += w.restCount[x];
            result.restLog = LogSum(result.restLog, w.restLog[x]);
        }
        for (SolvedMap& m : w.found[x]) {
            if (m.cost > bound) continue; // found under a looser bound before the best map
            for (auto& list : m.cuts)
                std::sort(list.begin(), list.end());
            all.push_back(std::move(m));
        }
    }
    std::stable_sort(all.begin(), all.end(), Likelier);
    result.rawMaps = long(all.size());
    // Only the likeliest are merged (the merge compares each map with its near neighbours, and
    // near neighbours abound among many maps); the others count as the rest as they are.
    const size_t merging = std::min(all.size(), size_t(MaxMergedMaps));
    for (size_t i = merging; i < all.size(); ++i) {
        ++result.restCount;
        result.restLog = LogSum(result.restLog, all[i].logLikelihood);
    }
    all.resize(merging);
    // Equal maps of one pass are ways of reading one map, their likelihoods added up; with the
    // maps of a pass before, an equal map is one found twice, and counts once.
    const bool oneRun = w.status == SolveStatus::Complete;
    std::vector<SolvedMap> merged = Merge(std::move(all), w.run.problem.circular, w.within, oneRun);
    std::stable_sort(merged.begin(), merged.end(), Likelier);
    result.counted = long(merged.size()) + result.restCount;
    double total = result.restLog;
    for (const SolvedMap& m : merged)
        total = LogSum(total, m.logLikelihood);
    result.logTotal = total;
    result.maps = std::move(merged);
    KeepLikeliest(result, w.run.options.maxMaps);
}

} // namespace

GelTerms WeighingTerms(SolveRun& run) {
    GelTerms terms = ModelTerms(run);
    terms.weigh = true;
    terms.box = terms.margin = Infinite;
    return terms;
}

void AddWeighedMaps(SolveResult& result, std::vector<std::vector<SolvedMap>> rungs, bool circular,
                    long maxMaps) {
    std::vector<SolvedMap> maps;
    for (std::vector<SolvedMap>& rung : rungs) {
        for (SolvedMap& m : rung)
            for (auto& list : m.cuts)
                std::sort(list.begin(), list.end());
        std::stable_sort(rung.begin(), rung.end(), Likelier);
        for (SolvedMap& m : Merge(std::move(rung), circular, result.within, true))
            maps.push_back(std::move(m));
    }
    std::stable_sort(maps.begin(), maps.end(), Likelier);
    maps = Merge(std::move(maps), circular, result.within);
    MergeIndex listed{.circular = circular, .within = result.within};
    for (const SolvedMap& m : result.maps)
        SeenBefore(listed, m);
    for (SolvedMap& m : maps) {
        if (SeenBefore(listed, m) >= 0) continue;
        result.logTotal = LogSum(result.logTotal, m.logLikelihood);
        result.bestCost = result.maps.empty() && result.scoreMaps == 0
                              ? m.cost
                              : std::min(result.bestCost, m.cost);
        result.maps.push_back(std::move(m));
        ++result.counted;
        ++result.scoreMaps;
    }
    std::stable_sort(result.maps.begin(), result.maps.end(), Likelier);
    KeepLikeliest(result, maxMaps);
    if (result.maps.empty()) return;
    result.cutCounts.clear();
    for (const auto& list : result.maps[0].cuts)
        result.cutCounts.push_back(int(list.size()));
}

void SearchByLikelihood(SolveRun& run, SolveResult& result, double tolerance, double within,
                        const std::function<void()>& afterExact) {
    const SolveOptions& options = run.options;
    Weighing w{.run = run, .result = result, .tolerance = tolerance, .within = within};
    for (const SolveLane& lane : run.problem.lanes)
        w.bands += int(lane.bands.size());
    const int laneExtras = int(run.problem.lanes.size()) * MaxExtrasPerLane;
    const int maxLevels = std::min(options.maxLevels, laneExtras);
    const int fallback = std::max(maxLevels, std::min(options.fallbackLevels, laneExtras));
    w.found.resize(size_t(fallback) + 1);
    w.searched.assign(size_t(fallback) + 1, false);
    w.restCount.assign(size_t(fallback) + 1, 0);
    w.restLog.assign(size_t(fallback) + 1, -Infinite);
    int last = 0, top = maxLevels;
    Passes(w, maxLevels, fallback, last, top, afterExact);
    result.status = w.status;
    if (w.status == SolveStatus::Complete && w.leftOut) result.status = SolveStatus::CountsLeftOut;
    result.firstExtras = w.firstExtras;
    result.extrasBound = last;
    result.moreExtrasLeft = MoreLeft(w, last, top);
    w.bestCost = run.bestCost.load();
    result.bestCost = w.bestCost < Infinite ? w.bestCost : 0;
    result.costBound = w.bestCost < Infinite ? w.bestCost + options.margin : 0;
    result.tolerance = tolerance;
    result.levelsSearched = int(std::count(w.searched.begin(), w.searched.end(), true));
    if (w.bestCost < Infinite) Weigh(w);
    if (!result.maps.empty()) {
        result.cutCounts.clear();
        for (const auto& list : result.maps[0].cuts)
            result.cutCounts.push_back(int(list.size()));
    }
}

} // namespace solving
