// A downhill-simplex (Nelder-Mead) minimiser of a function of up to MaxParameters reals.
// It knows nothing of maps: the caller hands it an init, an objective and a progress routine.
#pragma once

#include <array>

#include "model/capacities.h"

// Parameters 1..n are meaningful (element 0 unused); the whole array is always copied.
using ParameterVector = std::array<double, MaxParameters + 1>;

// The caller's routines; `context` is handed back to each of them.
struct MinimiserRoutines {
    void* context = nullptr;
    // Called once at the start: the number of parameters n (0..MaxParameters), the start
    // vector and the initial step of every parameter.
    void (*init)(void* context, int& n, ParameterVector& start, ParameterVector& steps) = nullptr;
    // The value to minimise at x; may set stop.
    double (*objective)(void* context, int n, const ParameterVector& x, bool& stop) = nullptr;
    // Called with each reflected point whose value is below the lowest vertex; may set stop.
    void (*progress)(void* context, int n, const ParameterVector& x, double value,
                     bool& stop) = nullptr;
    // Optional, read after init: how close two values of each parameter 1..n are to count as
    // the same (the caller's precision, such as the decimals its results are kept with). Once
    // every vertex lies that close to the lowest in every parameter, the simplex has collapsed
    // as far as the caller can tell and the run ends. Without it (or with a tolerance not above
    // 0) the run ends only as the method alone says.
    const ParameterVector* tolerance = nullptr;
};

// Runs the minimiser until all vertex values are equal, a shrink leaves the simplex at least
// as large as at the start, the simplex lies within the tolerance (when one is given), or stop
// is set (tested at the end of an iteration and after a new
// best). Results: count = n; vector = the last trial point (when stopped, the better of it
// and the best reflected point); stopped = the stop flag. An init giving n outside
// 0..MaxParameters evaluates nothing and returns count 0, the start vector and stopped true.
// Allocates nothing.
void Minimise(const MinimiserRoutines& routines, int& count, ParameterVector& vector,
              bool& stopped);
