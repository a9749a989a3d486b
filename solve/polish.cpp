// The polish of a map in a Work with ZUBEN's own minimiser, and the way a map goes into a Work
// and comes back out of it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mapping/digest.h"
#include "mapping/evaluation.h"
#include "mapping/minimise.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "solve/search.h"

namespace solving {

namespace {

constexpr double PolishStep = 0.005; // relative: the start is already near

struct Polish {
    Work* work = nullptr;
    CutList* cutList = nullptr;
    long evaluations = 0, budget = 0;
    Clock::time_point deadline = Clock::time_point::max();
    double bestValue = Infinite;
    ParameterVector best{};
    bool haveBest = false;
    Evaluation evaluation; // what one trial map leaves for the next
};

void PolishInit(void* context, int& n, ParameterVector& start, ParameterVector& steps) {
    const Work& work = *static_cast<Polish*>(context)->work;
    n = 0;
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            if (work.cutFree[e][k] && n < MaxParameters) {
                start[++n] = work.enzymes[e].cuts[k];
                steps[n] = PolishStep;
            }
    if (!work.sizeFixed && n < MaxParameters) {
        start[++n] = work.sequenceSize;
        steps[n] = PolishStep * work.sequenceSize;
    }
}

double PolishObjective(void* context, int n, const ParameterVector& x, bool& stop) {
    Polish& run = *static_cast<Polish*>(context);
    ApplyParameters(*run.work, x, n);
    const double value = EvaluateMap(run.evaluation, *run.work, *run.cutList);
    if (value < run.bestValue) {
        run.bestValue = value;
        run.best = x;
        run.haveBest = true;
    }
    if (++run.evaluations >= run.budget || Clock::now() >= run.deadline) stop = true;
    return value;
}

void PolishProgress(void* context, int, const ParameterVector&, double, bool& stop) {
    const Polish& run = *static_cast<Polish*>(context);
    if (run.evaluations >= run.budget) stop = true;
}

} // namespace

double PolishCurrentMap(Work& work, CutList& cutList, long budget, Clock::time_point deadline) {
    Polish run;
    run.deadline = deadline;
    run.work = &work;
    run.cutList = &cutList;
    run.budget = budget;
    MinimiserRoutines routines;
    routines.context = &run;
    routines.init = PolishInit;
    routines.objective = PolishObjective;
    routines.progress = PolishProgress;
    StartEvaluation(run.evaluation, work);
    double score = EvaluateMap(run.evaluation, work, cutList);
    int stall = 0;
    bool stopped = false;
    while (stall < 2 && !stopped) {
        const double before = score;
        int n = 0;
        ParameterVector vector{};
        Minimise(routines, n, vector, stopped);
        if (n == 0) break;
        ApplyParameters(work, run.haveBest ? run.best : vector, n);
        score = EvaluateMap(run.evaluation, work, cutList);
        stall = score < before - 1e-12 ? 0 : stall + 1;
    }
    return score;
}

} // namespace solving

void PutMapIntoWork(Work& work, CutList& cutList, const SolvedMap& map, int anchor, bool sizeFree,
                    const std::vector<SolveFixedCut>& fixed) {
    work.sequenceSize = map.size;
    work.sizeFixed = !sizeFree;
    for (int e = 1; e <= work.enzymeCount; ++e) {
        MapEnzyme& enzyme = work.enzymes[e];
        const auto& list =
            size_t(e - 1) < map.cuts.size() ? map.cuts[size_t(e) - 1] : std::vector<double>{};
        enzyme.cutCount = std::min(int(list.size()), MaxCutsPerEnzyme);
        for (int k = 1; k <= enzyme.cutCount; ++k) {
            enzyme.cuts[k] = list[size_t(k) - 1] / map.size;
            work.cutFree[e][k] = true;
        }
    }
    // The user's fixed cuts stay where they are: the cut of their enzyme nearest each.
    for (const SolveFixedCut& f : fixed) {
        if (f.enzyme < 0 || f.enzyme >= work.enzymeCount) continue;
        const MapEnzyme& enzyme = work.enzymes[f.enzyme + 1];
        int nearest = 0;
        for (int k = 1; k <= enzyme.cutCount; ++k)
            if (nearest == 0 || std::fabs(enzyme.cuts[k] * map.size - f.position) <
                                    std::fabs(enzyme.cuts[nearest] * map.size - f.position))
                nearest = k;
        if (nearest > 0) work.cutFree[f.enzyme + 1][nearest] = false;
    }
    if (fixed.empty() && work.circular && anchor >= 0 && anchor < work.enzymeCount &&
        work.enzymes[anchor + 1].cutCount > 0)
        work.cutFree[anchor + 1][1] = false;
    ScoreCurrentMap(work, cutList);
}

SolvedMap MapFromWork(const Work& work) {
    SolvedMap map;
    map.size = work.sequenceSize;
    map.cuts.resize(size_t(work.enzymeCount));
    for (int e = 1; e <= work.enzymeCount; ++e) {
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            map.cuts[size_t(e) - 1].push_back(
                NormalisePosition(work.enzymes[e].cuts[k], work.circular) * work.sequenceSize);
        std::sort(map.cuts[size_t(e) - 1].begin(), map.cuts[size_t(e) - 1].end());
    }
    return map;
}
