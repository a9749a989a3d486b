// The optimisation run: moves the free cuts and, unless fixed, the sequence size with the
// minimiser so that the total score becomes small. Each run ends once its simplex lies within
// half a step of the work file's grid; the runs restart until two in a row bring nothing (no
// lower score, or no value moved by that much), so an optimisation ends by itself. Keyboard and
// display come in through callbacks.
#pragma once

#include "mapping/minimise.h"

struct CutList;
struct Work;

// What the surroundings of a run provide; every member may be left empty.
struct OptimiseControl {
    void* context = nullptr;
    // The key test: true when the run is to end (a key press is pending, or the caller's own
    // rule such as a budget). `evaluations` counts the objective evaluations of this
    // optimisation so far. Asked after every evaluation and every new best.
    bool (*stopWanted)(void* context, long evaluations) = nullptr;
    // Called at the start of every minimiser run: discard pending key presses.
    void (*discardPending)(void* context) = nullptr;
    // Shows a score: each new best value of a run, and the total after each run.
    void (*showScore)(void* context, double value) = nullptr;
};

enum class OptimiseStatus {
    Finished,          // two runs in a row brought nothing
    Stopped,           // stopWanted ended a run
    TooManyParameters, // more than MaxParameters free values: nothing was changed
};

struct OptimiseOutcome {
    OptimiseStatus status = OptimiseStatus::Finished;
    double before = 0; // TotalScore at the start
    double after = 0;  // TotalScore at the end
    int runs = 0;      // minimiser runs
    long evaluations = 0;
};

inline constexpr const char* TooManyParametersMessage =
    "too many free values to optimise (at most 30): fix some cuts or the sequence size";

// Number of values the optimiser would move in w: the free cuts, plus the size unless it is
// fixed.
int FreeParameterCount(const Work& w);

// Writes vector 1..n into the map of w: the free cuts, enzyme by enzyme and cut by cut,
// unchanged (they may leave 0..1), then the sequence size as the last value unless it is fixed.
void ApplyParameters(Work& w, const ParameterVector& vector, int n);

// A map evaluated on its own: rebuilds `list` from w, digests every lane of w, returns
// TotalScore. (The trial maps of a run go through EvaluateMap, mapping/evaluation.h, which
// gives the same results.)
double ScoreCurrentMap(Work& w, CutList& list);

// The whole optimisation of w, with `list` as its cut list (left matching the final map). Its
// trial maps are evaluated with EvaluateMap.
// After each run the map takes the first vector evaluated at the best score whenever the run's
// own result is not better, so it never ends worse than the best map tried and does not move
// on a flat score.
OptimiseOutcome Optimise(Work& w, CutList& list, const OptimiseControl& control);
