// The downhill-simplex minimiser: reflection 1, expansion 2, contraction 0.5, shrink 0.5,
// step growth 10; no iteration limit, and a tolerance only where the caller gives one.
#include "mapping/minimise.h"

#include <cmath>

namespace {

constexpr int MaxVertices = MaxParameters + 1;

// All state of one call, in fixed arrays.
struct Simplex {
    const MinimiserRoutines* r;
    int n = 0;
    ParameterVector x{};     // trial point, also the result
    ParameterVector best{};  // best point of a successful reflection
    ParameterVector steps{};
    ParameterVector z{};     // centroid; during an expansion the reflected point
    ParameterVector vertex[MaxVertices + 1]{};
    double y[MaxVertices + 1]{};
    double initialSize = 0;
    double current = 0;
    int lowest = 1, highest = 1, nextHighest = 1;
    bool done = false;
    bool stop = false;

    double Evaluate(const ParameterVector& at) { return r->objective(r->context, n, at, stop); }

    // Every vertex but the lowest goes through the objective again.
    void Reevaluate() {
        for (int i = 1; i <= n + 1; ++i) {
            if (i == lowest) continue;
            x = vertex[i];
            y[i] = Evaluate(x);
        }
    }

    // Halfway from the centroid towards the highest vertex; if that is no better, every vertex
    // moves halfway towards the lowest, and a simplex that stays as large as at the start ends
    // the run.
    void Contract() {
        for (int j = 1; j <= n; ++j) x[j] = 0.5 * z[j] + 0.5 * vertex[highest][j];
        current = Evaluate(x);
        if (current < y[highest]) {
            vertex[highest] = x;
            y[highest] = current;
            return;
        }
        const ParameterVector& low = vertex[lowest];
        double d = 0;
        for (int i = 1; i <= n + 1; ++i) {
            if (i == lowest) continue;
            for (int j = 1; j <= n; ++j) {
                vertex[i][j] = low[j] + 0.5 * (vertex[i][j] - low[j]);
                d += std::fabs(vertex[i][j] - low[j]);
            }
        }
        if (d >= initialSize) done = true;
    }

    // Every vertex within the caller's tolerance of the lowest, in every parameter.
    bool Collapsed() const {
        if (r->tolerance == nullptr || n == 0) return false;
        const ParameterVector& tolerance = *r->tolerance;
        for (int j = 1; j <= n; ++j)
            if (!(tolerance[j] > 0)) return false;
        const ParameterVector& low = vertex[lowest];
        for (int i = 1; i <= n + 1; ++i)
            for (int j = 1; j <= n; ++j)
                if (!(std::fabs(vertex[i][j] - low[j]) <= tolerance[j])) return false;
        return true;
    }

    void Rank() {
        lowest = highest = nextHighest = 1;
        double yLow = y[1], yHigh = y[1];
        for (int i = 2; i <= n + 1; ++i) {
            if (y[i] < yLow) {
                lowest = i;
                yLow = y[i];
            }
            if (y[i] >= yHigh) {
                nextHighest = highest;
                highest = i;
                yHigh = y[i];
            }
        }
    }

    // One iteration; returns false when the run ends inside it.
    bool Iterate() {
        Rank();
        const double yLow = y[lowest], yHigh = y[highest];
        if (yLow == yHigh || Collapsed()) {
            done = true;
            return false;
        }
        for (int j = 1; j <= n; ++j) {
            double sum = 0;
            for (int i = 1; i <= n + 1; ++i) sum += vertex[i][j];
            z[j] = (sum - vertex[highest][j]) / n;
        }
        for (int j = 1; j <= n; ++j) x[j] = 2 * z[j] - vertex[highest][j];
        current = Evaluate(x);

        if (current < yLow) {
            double bestValue = Evaluate(best);
            double trialValue = Evaluate(x);
            if (!(trialValue > bestValue)) best = x;
            r->progress(r->context, n, x, current, stop);
            if (stop || done) return false;
            const double reflected = current;
            for (int j = 1; j <= n; ++j) {
                double expanded = 2 * x[j] - z[j];
                z[j] = x[j];
                x[j] = expanded;
            }
            current = Evaluate(x);
            if (current < reflected) {
                vertex[highest] = x;
                y[highest] = current;
            } else {
                vertex[highest] = z;
                y[highest] = reflected;
            }
        } else if (current >= yHigh) {
            Contract();
            Reevaluate();
        } else {
            const bool better = current < y[nextHighest];
            vertex[highest] = x;
            y[highest] = current;
            if (!better) {
                Contract();
                Reevaluate();
            }
        }
        return !(done || stop);
    }
};

} // namespace

void Minimise(const MinimiserRoutines& routines, int& count, ParameterVector& vector,
              bool& stopped) {
    Simplex s;
    s.r = &routines;
    ParameterVector start{};
    routines.init(routines.context, s.n, start, s.steps);
    if (s.n < 0 || s.n > MaxParameters) {
        count = 0;
        vector = start;
        stopped = true;
        return;
    }
    const int n = s.n;
    s.x = start;
    s.best = start;
    s.current = s.Evaluate(s.x);
    for (int i = 1; i <= n + 1; ++i) s.y[i] = s.current;
    s.lowest = 1;
    s.vertex[1] = start;
    for (int i = 2; i <= n + 1; ++i) {
        s.vertex[i] = start;
        double step = s.steps[i - 1];
        // A step lost in the precision of the value grows tenfold until it tells; a step of 0
        // or one that is not finite cannot grow into one.
        while (start[i - 1] + step == start[i - 1] && step != 0 && std::isfinite(step))
            step *= 10;
        s.vertex[i][i - 1] = start[i - 1] + step;
        s.initialSize += step;
    }
    s.Reevaluate();
    while (s.Iterate()) {
    }
    count = n;
    if (s.stop) {
        double bestValue = s.Evaluate(s.best);
        double trialValue = s.Evaluate(s.x);
        if (trialValue > bestValue) s.x = s.best;
    }
    vector = s.x;
    stopped = s.stop;
}
