// The optimisation run and its init, objective and progress routines.
#include "mapping/optimise.h"

#include <cmath>
#include <limits>

#include "mapping/digest.h"
#include "mapping/evaluation.h"
#include "mapping/file_grid.h"
#include "mapping/score.h"
#include "model/work.h"

namespace {

constexpr double InitialStep = 0.2;

// State shared by the three routines during one optimisation.
struct Run {
    Work* work = nullptr;
    CutList* cutList = nullptr;
    const OptimiseControl* control = nullptr;
    long evaluations = 0;
    bool haveBest = false;
    double bestValue = std::numeric_limits<double>::infinity();
    ParameterVector bestVector{};
    // The start of the current minimiser run, and half a step of the work file's grid for
    // each of its values: what the file cannot tell apart.
    ParameterVector start{};
    ParameterVector tolerance{};
    Evaluation evaluation; // what one trial map leaves for the next
};

bool StopWanted(const Run& run) {
    return run.control->stopWanted != nullptr &&
           run.control->stopWanted(run.control->context, run.evaluations);
}

void ShowScore(const Run& run, double value) {
    if (run.control->showScore != nullptr) run.control->showScore(run.control->context, value);
}

void Init(void* context, int& n, ParameterVector& start, ParameterVector& steps) {
    Run& run = *static_cast<Run*>(context);
    const Work& work = *run.work;
    n = 0;
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            if (work.cutFree[e][k] && n < MaxParameters) {
                start[++n] = work.enzymes[e].cuts[k];
                run.tolerance[n] = 0.5 / CutGridScale;
            }
    if (!work.sizeFixed && n < MaxParameters) {
        start[++n] = work.sequenceSize;
        run.tolerance[n] = 0.5 / SizeGridScale;
    }
    for (int j = 1; j <= n; ++j) steps[j] = InitialStep;
    run.start = start;
    if (run.control->discardPending != nullptr) run.control->discardPending(run.control->context);
}

double Objective(void* context, int n, const ParameterVector& x, bool& stop) {
    Run& run = *static_cast<Run*>(context);
    ApplyParameters(*run.work, x, n);
    double value = EvaluateMap(run.evaluation, *run.work, *run.cutList);
    ++run.evaluations;
    if (value < run.bestValue) {
        run.bestValue = value;
        run.bestVector = x;
        run.haveBest = true;
    }
    if (StopWanted(run)) stop = true;
    return value;
}

void Progress(void* context, int, const ParameterVector&, double value, bool& stop) {
    Run& run = *static_cast<Run*>(context);
    ShowScore(run, value);
    if (StopWanted(run)) stop = true;
}

void ApplyAndDigest(Work& work, CutList& cutList, const ParameterVector& vector, int n) {
    ApplyParameters(work, vector, n);
    RebuildCutList(cutList, work);
    DigestAllLanes(work, cutList);
}

// Whether a run moved some value of its start by at least the tolerance: one that did not
// leaves the map as the work file holds it.
bool Moved(const Run& run, const ParameterVector& vector, int n) {
    for (int j = 1; j <= n; ++j)
        if (std::fabs(vector[j] - run.start[j]) > run.tolerance[j]) return true;
    return false;
}

} // namespace

int FreeParameterCount(const Work& work) {
    int n = 0;
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            if (work.cutFree[e][k]) ++n;
    return work.sizeFixed ? n : n + 1;
}

void ApplyParameters(Work& work, const ParameterVector& vector, int n) {
    int j = 0;
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            if (work.cutFree[e][k] && j < n) work.enzymes[e].cuts[k] = vector[++j];
    if (!work.sizeFixed && n >= 1) work.sequenceSize = vector[n];
}

double ScoreCurrentMap(Work& work, CutList& cutList) {
    RebuildCutList(cutList, work);
    DigestAllLanes(work, cutList);
    return TotalScore(work);
}

OptimiseOutcome Optimise(Work& work, CutList& cutList, const OptimiseControl& control) {
    OptimiseOutcome outcome;
    outcome.before = outcome.after = TotalScore(work);
    if (FreeParameterCount(work) > MaxParameters) {
        outcome.status = OptimiseStatus::TooManyParameters;
        return outcome;
    }
    Run run;
    run.work = &work;
    run.cutList = &cutList;
    run.control = &control;
    StartEvaluation(run.evaluation, work);
    MinimiserRoutines routines;
    routines.context = &run;
    routines.init = Init;
    routines.objective = Objective;
    routines.progress = Progress;
    routines.tolerance = &run.tolerance;

    // Each run ends once its simplex lies within half a grid step of the work file, where the
    // map as saved can no longer change; restarts go on until two in a row bring nothing: no
    // lower score, or no value moved by that much.
    int stall = 0;
    bool stopped = false;
    do {
        double before = TotalScore(work);
        int n = 0;
        ParameterVector vector{};
        Minimise(routines, n, vector, stopped);
        ++outcome.runs;
        ApplyAndDigest(work, cutList, vector, n);
        double after = TotalScore(work);
        // A run that ends through its size guard returns some vertex of its simplex, which
        // may be worse than what it found, and a run on a flat score returns a displaced vertex
        // of the same score: keep the first map evaluated at the best score instead, so the
        // map neither gets worse nor drifts without gain.
        if (run.haveBest && after >= run.bestValue) {
            vector = run.bestVector;
            ApplyAndDigest(work, cutList, vector, n);
            after = TotalScore(work);
        }
        ShowScore(run, after);
        stall = after < before && Moved(run, vector, n) ? 0 : stall + 1;
    } while (stall < 2 && !stopped);

    outcome.status = stopped ? OptimiseStatus::Stopped : OptimiseStatus::Finished;
    outcome.after = TotalScore(work);
    outcome.evaluations = run.evaluations;
    return outcome;
}
