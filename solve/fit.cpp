// The positions of a leaf's map: the user's fixed cuts put on cuts of their enzymes, and the
// least-squares fit of the fragments to their bands.
#include <algorithm>
#include <cmath>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

// The normal equations of the fit: a x = rhs over the positions not held.
struct Normal {
    int u = 0; // unknowns
    std::vector<double> a, rhs;
    double& At(int r, int c) { return a[size_t(r) * size_t(u) + size_t(c)]; }
};

// w (x_t - x_f - known)^2, t and f the unknowns of the fragment's ends (-1: held).
void AddTerm(Normal& eq, int t, int from, double w, double known) {
    if (t >= 0) {
        eq.At(t, t) += w;
        eq.rhs[size_t(t)] += w * known;
    }
    if (from >= 0) {
        eq.At(from, from) += w;
        eq.rhs[size_t(from)] -= w * known;
    }
    if (t >= 0 && from >= 0) {
        eq.At(t, from) -= w;
        eq.At(from, t) -= w;
    }
}

// Gaussian elimination; the matrix is symmetric and positive definite. False when a pivot is
// not above 0 (the positions are left as they are).
bool SolveNormal(Normal& eq, std::vector<double>& x) {
    const int u = eq.u;
    for (int c = 0; c < u; ++c) {
        const double pivot = eq.At(c, c);
        if (!(pivot > 0)) return false;
        for (int r = c + 1; r < u; ++r) {
            const double factor = eq.At(r, c) / pivot;
            if (factor == 0) continue;
            for (int k = c; k < u; ++k)
                eq.At(r, k) -= factor * eq.At(c, k);
            eq.rhs[size_t(r)] -= factor * eq.rhs[size_t(c)];
        }
    }
    x.assign(size_t(u), 0);
    for (int r = u - 1; r >= 0; --r) {
        double v = eq.rhs[size_t(r)];
        for (int k = r + 1; k < u; ++k)
            v -= eq.At(r, k) * x[size_t(k)];
        x[size_t(r)] = v / eq.At(r, r);
    }
    return true;
}

// What the user's fixed cuts need of the leaf's matrix d of n nodes.
struct FixTry {
    const Searcher& s;
    const std::vector<double>& d;
    int n = 0;
    double slack = 0; // kB: a position read from a work file is rounded
};

// Where node i may lie given the nodes in `done`: lo..hi.
void Window(const FixTry& t, const std::vector<double>& q, const std::vector<bool>& done, int i,
            double& lo, double& hi) {
    lo = -Infinite;
    hi = Infinite;
    for (int j = 0; j < t.n; ++j) {
        if (!done[size_t(j)]) continue;
        lo = std::max(lo, q[size_t(j)] - t.d[size_t(i) * size_t(t.n) + size_t(j)]);
        hi = std::min(hi, q[size_t(j)] + t.d[size_t(j) * size_t(t.n) + size_t(i)]);
    }
}

// Puts fixed cut `fix` (in the search's frame: want) on a cut of its enzyme not yet set.
bool PlaceFixed(const FixTry& t, const SolveFixedCut& fix, double want, std::vector<double>& q,
                std::vector<bool>& done) {
    const Level& level = t.s.level;
    for (int c = 0; c < level.cuts; ++c) {
        if (t.s.cutEnzyme[size_t(c)] != fix.enzyme || done[size_t(c) + 2]) continue;
        double lo = 0, hi = 0;
        Window(t, q, done, c + 2, lo, hi);
        if (want < lo - t.slack || want > hi + t.slack) continue;
        q[size_t(c) + 2] = std::clamp(want, std::min(lo, hi), std::max(lo, hi));
        done[size_t(c) + 2] = true;
        return true;
    }
    return false;
}

// The map read one way round (mirror) with, on a circle, cut `first` on the first fixed
// cut's place: every fixed cut placed, or false.
bool TryFrame(const FixTry& t, int mirror, int first, std::vector<double>& q,
              std::vector<bool>& done, double& turn) {
    const Level& level = t.s.level;
    const double size = level.size;
    const SolveFixedCut& head = level.fixed[0];
    turn = 0;
    size_t from = 0;
    if (level.circular) {
        if (t.s.cutEnzyme[size_t(first)] != head.enzyme) return false;
        double lo = 0, hi = 0;
        Window(t, q, done, first + 2, lo, hi);
        const double at = lo <= hi ? (lo + hi) / 2 : lo;
        q[size_t(first) + 2] = at;
        done[size_t(first) + 2] = true;
        turn = (mirror ? size - head.position : head.position) - at;
        from = 1;
    }
    for (size_t f = from; f < level.fixed.size(); ++f) {
        const SolveFixedCut& fix = level.fixed[f];
        double want = (mirror ? size - fix.position : fix.position) - turn;
        if (level.circular) want -= size * std::floor(want / size);
        if (!PlaceFixed(t, fix, want, q, done)) return false;
    }
    return true;
}

} // namespace

// Least squares of the relative differences, (length - band) / band, the positions in
// `fixed` held, every other one tied very lightly to where it stands so that a cut between
// lost fragments stays put.
void BestFit(const Searcher& s, const State& state, const std::vector<bool>& fixed,
             std::vector<double>& p) {
    const Level& level = s.level;
    const int n = level.cuts + 2;
    std::vector<int> index(size_t(n), -1);
    Normal eq;
    for (int i = 0; i < n; ++i)
        if (!fixed[size_t(i)]) index[size_t(i)] = eq.u++;
    if (eq.u == 0) return;
    eq.a.assign(size_t(eq.u) * size_t(eq.u), 0);
    eq.rhs.assign(size_t(eq.u), 0);
    const double tie = 1e-6 / (level.size * level.size);
    for (int i = 0; i < n; ++i)
        if (index[size_t(i)] >= 0) {
            const int r = index[size_t(i)];
            eq.At(r, r) += tie;
            eq.rhs[size_t(r)] += tie * p[size_t(i)];
        }
    for (int k = 0; k < state.assignedTop; ++k) {
        const Assigned& f = s.assigned[size_t(k)];
        if (f.group < 0) continue; // lost: no band
        const double b = level.lanes[size_t(f.lane)].bands[size_t(s.bandOf[size_t(k)])].value;
        // (p_to - p_from) should be b + offset.
        const double target = b + f.offset;
        const int t = index[size_t(f.to)], from = index[size_t(f.from)];
        double known = target;
        if (t < 0) known -= p[size_t(f.to)];
        if (from < 0) known += p[size_t(f.from)];
        AddTerm(eq, t, from, 1 / (b * b), known);
    }
    std::vector<double> x;
    if (!SolveNormal(eq, x)) return;
    for (int i = 0; i < n; ++i)
        if (index[size_t(i)] >= 0) p[size_t(i)] = x[size_t(index[size_t(i)])];
}

// Gives the way from the search's positions to the user's in `frame`.
bool FixCuts(const Searcher& s, const std::vector<double>& d, std::vector<double>& p,
             std::vector<bool>& set, Frame& frame) {
    const Level& level = s.level;
    frame = Frame{};
    if (level.fixed.empty()) return true;
    FixTry t{.s = s, .d = d};
    t.n = level.cuts + 2;
    // A position read from a work file is rounded to 4 decimals of the sequence.
    t.slack = level.slack + 0.00005 * level.size;
    for (int mirror = 0; mirror < 2; ++mirror) {
        // Circle: each cut of the first fixed enzyme may be the one that lies on its place.
        const int tries = level.circular ? level.cuts : 1;
        for (int first = 0; first < tries; ++first) {
            std::vector<double> q = p;
            std::vector<bool> done = set;
            double turn = 0;
            if (!TryFrame(t, mirror, first, q, done, turn)) continue;
            p = q;
            set = done;
            frame.mirrored = mirror != 0;
            frame.turn = turn;
            return true;
        }
    }
    return false;
}

} // namespace solving
