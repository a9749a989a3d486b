// The ranking of the maps the search found: each polished in a Work and scored with
// TotalScore, best first, maps the polish brings together merged.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "mapping/optimise.h"
#include "mapping/score.h"
#include "solve/search.h"

using namespace solving;

namespace {

// Every map at the positions the search gave, by its score there.
std::vector<RankedMap> ByStartScore(Work& work, CutList& cutList, const SolveResult& result,
                                    const RankOptions& options) {
    std::vector<RankedMap> ranked;
    for (const SolvedMap& m : result.maps) {
        RankedMap r;
        r.map = m;
        PutMapIntoWork(work, cutList, m, result.anchorEnzyme, options.sizeFree, result.fixed);
        r.startScore = r.score = TotalScore(work);
        ranked.push_back(std::move(r));
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedMap& a, const RankedMap& b) {
        return a.startScore < b.startScore;
    });
    return ranked;
}

// The map polished from where it stands, unless the minimiser cannot move that many values.
void Polished(Work& work, CutList& cutList, RankedMap& r, const SolveResult& result,
              const RankOptions& options, Clock::time_point deadline) {
    PutMapIntoWork(work, cutList, r.map, result.anchorEnzyme, options.sizeFree, result.fixed);
    if (FreeParameterCount(work) > MaxParameters) return;
    r.score = PolishCurrentMap(work, cutList, options.evaluationBudget, deadline);
    SolvedMap polished = MapFromWork(work);
    polished.doublets = r.map.doublets;
    polished.lost = r.map.lost;
    r.map = polished;
    r.polished = true;
}

// Likelihood mode: the most likely maps in their order, each with its probability and its
// score, the first maxPolished polished while the time lasts.
std::vector<RankedMap> ByLikelihood(Work& work, CutList& cutList, const SolveResult& result,
                                    const RankOptions& options, Clock::time_point deadline) {
    std::vector<RankedMap> ranked;
    for (const SolvedMap& m : result.maps) {
        if (options.listed > 0 && long(ranked.size()) >= options.listed) break;
        RankedMap r;
        r.map = m;
        r.probability = std::exp(m.logLikelihood - result.logTotal);
        PutMapIntoWork(work, cutList, m, result.anchorEnzyme, options.sizeFree, result.fixed);
        r.startScore = r.score = TotalScore(work);
        ranked.push_back(std::move(r));
    }
    for (size_t i = 0; i < ranked.size() && int(i) < options.maxPolished; ++i) {
        if (Clock::now() >= deadline)
            ranked[i].outOfTime = true;
        else
            Polished(work, cutList, ranked[i], result, options, deadline);
    }
    return ranked;
}

Clock::time_point DeadlineOf(const RankOptions& options) {
    if (!(options.timeLimit > 0)) return Clock::time_point::max();
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(options.timeLimit));
}

} // namespace

std::vector<RankedMap> RankMaps(Work& work, CutList& cutList, const SolveResult& result,
                                bool circular, const RankOptions& options) {
    const Clock::time_point deadline = DeadlineOf(options);
    if (result.mode == SolveMode::Likelihood) {
        std::vector<RankedMap> ranked = ByLikelihood(work, cutList, result, options, deadline);
        if (result.fixed.empty())
            for (RankedMap& r : ranked)
                r.map = CanonicalMap(r.map, circular, result.anchorEnzyme);
        return ranked;
    }
    std::vector<RankedMap> ranked = ByStartScore(work, cutList, result, options);
    for (size_t i = 0; i < ranked.size() && int(i) < options.maxPolished; ++i) {
        if (Clock::now() >= deadline)
            ranked[i].outOfTime = true;
        else
            Polished(work, cutList, ranked[i], result, options, deadline);
    }
    // Maps that score the same keep their order: the earlier in search order wins.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedMap& a, const RankedMap& b) { return a.score < b.score; });
    std::vector<RankedMap> kept;
    MergeIndex index{.circular = circular, .within = result.within};
    for (RankedMap& r : ranked)
        if (SeenBefore(index, r.map) < 0) kept.push_back(std::move(r));
    // Fixed cuts put the maps in the user's own frame; otherwise each is shown the standard way.
    if (result.fixed.empty())
        for (RankedMap& r : kept)
            r.map = CanonicalMap(r.map, circular, result.anchorEnzyme);
    return kept;
}
