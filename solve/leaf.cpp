// A leaf of the search tree: every cut placed. The closure of every recorded constraint over
// all cuts, the bands of each group shared out among its fragments, and the maps that gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

// p(to) - p(from) <= weight in the dense closed matrix d of n nodes.
bool AddDense(double* d, int n, int from, int to, double weight) {
    if (d[from * n + to] <= weight) return true;
    if (weight + d[to * n + from] < -Epsilon) return false;
    for (int i = 0; i < n; ++i) {
        const double viaFrom = d[i * n + from];
        if (viaFrom >= Infinite) continue;
        const double base = viaFrom + weight;
        double* row = d + i * n;
        const double* toRow = d + to * n;
        for (int j = 0; j < n; ++j)
            if (base + toRow[j] < row[j]) row[j] = base + toRow[j];
    }
    return true;
}

// The closed matrix of every node (the ends and every cut) from the edges of the path.
std::vector<double> CloseAll(const Searcher& s, const State& state) {
    const int n = s.level.cuts + 2;
    std::vector<double> d(size_t(n) * size_t(n), Infinite);
    for (int i = 0; i < n; ++i)
        d[size_t(i) * size_t(n) + size_t(i)] = 0;
    for (int j = 0; j < state.edgeTop; ++j) {
        const Edge& edge = s.edges[size_t(j)];
        double& cell = d[size_t(edge.from) * size_t(n) + size_t(edge.to)];
        cell = std::min(cell, edge.weight);
    }
    for (int m = 0; m < n; ++m)
        for (int i = 0; i < n; ++i) {
            const double im = d[size_t(i) * size_t(n) + size_t(m)];
            if (im >= Infinite) continue;
            for (int j = 0; j < n; ++j) {
                const double c = im + d[size_t(m) * size_t(n) + size_t(j)];
                if (c < d[size_t(i) * size_t(n) + size_t(j)])
                    d[size_t(i) * size_t(n) + size_t(j)] = c;
            }
        }
    return d;
}

// Every cut not yet set in the middle of what the cuts already set leave it.
void PlaceTheRest(const std::vector<double>& d, int n, std::vector<double>& p,
                  std::vector<bool>& set) {
    for (int i = 2; i < n; ++i) {
        if (set[size_t(i)]) continue;
        double lo = -Infinite, hi = Infinite;
        for (int j = 0; j < n; ++j) {
            if (!set[size_t(j)]) continue;
            lo = std::max(lo, p[size_t(j)] - d[size_t(i) * size_t(n) + size_t(j)]);
            hi = std::min(hi, p[size_t(j)] + d[size_t(j) * size_t(n) + size_t(i)]);
        }
        p[size_t(i)] = lo <= hi ? (lo + hi) / 2 : lo;
        set[size_t(i)] = true;
    }
}

// Ways of giving a leaf's fragments their bands that move no cut by more than the merging
// distance give one map.
bool SeenInLeaf(const Searcher& s, const std::vector<double>& p) {
    const int n = s.level.cuts + 2;
    for (const std::vector<double>& q : s.leafMaps) {
        double furthest = 0;
        for (int i = 2; i < n; ++i)
            furthest = std::max(furthest, std::fabs(q[size_t(i)] - p[size_t(i)]));
        if (furthest <= s.level.within) return true;
    }
    return false;
}

// The map in the user's frame, each enzyme's cuts in search order.
SolvedMap UserMap(const Searcher& s, const State& state, const std::vector<double>& p,
                  const Frame& frame) {
    const Level& level = s.level;
    SolvedMap map;
    map.cuts.resize(size_t(level.enzymeCount));
    for (int c = 0; c < level.cuts; ++c) {
        double at = p[size_t(c) + 2] + frame.turn;
        if (level.circular) at -= level.size * std::floor(at / level.size);
        if (frame.mirrored) at = level.size - at;
        map.cuts[size_t(s.cutEnzyme[size_t(c)])].push_back(at);
    }
    map.size = level.size;
    map.doublets = state.doublets;
    map.lost = state.lost;
    return map;
}

// Likelihood mode: a task that has found twice its map limit keeps the better half (the first
// found of equal ones) and counts the others, with their likelihood.
void KeepTheBest(Searcher& s) {
    if (long(s.found.size()) < 2 * std::max(1L, s.mapCap)) return;
    std::vector<size_t> order(s.found.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return s.found[a].logLikelihood > s.found[b].logLikelihood;
    });
    std::vector<SolvedMap> kept;
    std::vector<long> stamps;
    for (size_t i = 0; i < order.size(); ++i) {
        SolvedMap& m = s.found[order[i]];
        if (long(i) < s.mapCap) {
            kept.push_back(std::move(m));
            stamps.push_back(s.stamps[order[i]]);
        } else {
            ++s.restCount;
            s.restLog = LogSum(s.restLog, m.logLikelihood);
        }
    }
    s.found = std::move(kept);
    s.stamps = std::move(stamps);
}

// One map of the leaf: its positions from the closed matrix d of every node.
void Emit(Searcher& s, const State& state, const std::vector<double>& d) {
    const Level& level = s.level;
    const int n = level.cuts + 2;
    std::vector<double> p(size_t(n), 0);
    std::vector<bool> set(size_t(n), false);
    p[Origin] = 0;
    p[End] = level.size;
    set[Origin] = set[End] = true;
    if (level.circular) set[2] = true; // the anchor at 0
    Frame frame;
    if (!FixCuts(s, d, p, set, frame)) return;
    // Every other cut in the middle of what the cuts already set leave it, then where the
    // fragments fit their bands best.
    const std::vector<bool> fixed = set;
    PlaceTheRest(d, n, p, set);
    double cost = 0, logL = 0;
    if (!level.gel.likelihood && !level.gel.weigh)
        BestFit(s, state, fixed, p);
    else if (!Judge(s, state, d, fixed, p, cost, logL))
        return;
    if (SeenInLeaf(s, p)) return;
    s.leafMaps.push_back(p);
    s.found.push_back(UserMap(s, state, p, frame));
    s.found.back().cost = cost;
    s.found.back().logLikelihood = logL;
    s.stamps.push_back(s.taskNodes);
    s.shared.maps.fetch_add(1);
    if (level.gel.likelihood)
        KeepTheBest(s);
    else if (long(s.found.size()) > s.mapCap) // beyond the limit a task's maps only tell that
        s.stopped = s.mapCapped = true;       // the limit is reached
}

// The walk that gives each fragment put on a group of bands one band of its group.
struct BandWalk {
    Searcher& s;
    const State& state;
    int n = 0;                    // nodes
    size_t cells = 0;             // of one matrix
    int count = 0;                // fragments recorded
    std::vector<int> after{};     // per fragment: fragments of its lane and group after it
    std::vector<uint8_t> uses{};  // per lane and band: fragments given it
    std::vector<double> closed{}; // the matrix handed to Emit
};

bool WalkBands(BandWalk& w, int a, int m);

// Whether fragment a may take band b given the matrix `here` (already holding b's range): if
// any way fits, the one that gives the longer of two fragments the larger band fits too, so a
// way that certainly does otherwise need not be tried.
bool KeepsOrder(const BandWalk& w, int a, const Band& band, const double* here) {
    const Assigned& f = w.s.assigned[size_t(a)];
    const LaneData& lane = w.s.level.lanes[size_t(f.lane)];
    const int n = w.n;
    const double shortest = -here[f.to * n + f.from] - f.offset;
    const double longest = here[f.from * n + f.to] - f.offset;
    for (int e = 0; e < a; ++e) {
        const Assigned& g = w.s.assigned[size_t(e)];
        if (g.lane != f.lane || g.group != f.group) continue;
        const double value = lane.bands[size_t(w.s.bandOf[size_t(e)])].value;
        if (value > band.value && here[g.from * n + g.to] - g.offset < shortest) return false;
        if (value < band.value && -here[g.to * n + g.from] - g.offset > longest) return false;
    }
    return true;
}

// Fragment a on band b of its group, the bands given so far in matrix m; true when a map came
// of it.
bool TryBand(BandWalk& w, int a, int m, int b, int unused) {
    const Assigned& f = w.s.assigned[size_t(a)];
    const LaneData& lane = w.s.level.lanes[size_t(f.lane)];
    const Group& group = lane.groups[size_t(f.group)];
    uint8_t* use = w.uses.data() + size_t(f.lane) * MaxFragments;
    if (use[b] >= 2) return false;
    if (b > group.start && lane.bands[size_t(b)].value == lane.bands[size_t(b) - 1].value &&
        use[b] == use[b - 1])
        return false; // the same choice as the band before it
    // The fragments still to come must reach every band left without one.
    if (unused - (use[b] == 0 ? 1 : 0) > w.after[size_t(a)]) return false;
    const double* now = w.s.refine.data() + w.cells * size_t(m);
    double* here = w.s.refine.data() + w.cells * size_t(m + 1);
    std::copy(now, now + w.cells, here);
    const Band& band = lane.bands[size_t(b)];
    if (!AddDense(here, w.n, f.from, f.to, band.hi + f.offset) ||
        !AddDense(here, w.n, f.to, f.from, -(band.lo + f.offset)))
        return false;
    if (!KeepsOrder(w, a, band, here)) return false;
    ++use[b];
    w.s.bandOf[size_t(a)] = b;
    if (WalkBands(w, a + 1, m + 1)) return true;
    --use[b];
    return false;
}

// a: the fragment to give its band; m: the matrix that holds the bands given so far.
bool WalkBands(BandWalk& w, int a, int m) {
    Searcher& s = w.s;
    if (a == w.count) {
        std::copy(s.refine.begin() + std::ptrdiff_t(w.cells) * m,
                  s.refine.begin() + std::ptrdiff_t(w.cells) * (m + 1), w.closed.begin());
        Emit(s, w.state, w.closed);
        return true;
    }
    if (Stopping(s)) return true;
    const Assigned& f = s.assigned[size_t(a)];
    if (f.group < 0) { // a lost fragment has no band
        s.bandOf[size_t(a)] = -1;
        return WalkBands(w, a + 1, m);
    }
    const LaneData& lane = s.level.lanes[size_t(f.lane)];
    const Group& group = lane.groups[size_t(f.group)];
    if (group.end - group.start == 1) { // the search's own range is the band's
        s.bandOf[size_t(a)] = group.start;
        return WalkBands(w, a + 1, m);
    }
    const uint8_t* use = w.uses.data() + size_t(f.lane) * MaxFragments;
    int unused = 0;
    for (int b = group.start; b < group.end; ++b)
        unused += use[b] == 0;
    const double* now = s.refine.data() + w.cells * size_t(m);
    const double middle = (now[f.from * w.n + f.to] - now[f.to * w.n + f.from]) / 2 - f.offset;
    int order[MaxFragments];
    int choices = 0;
    for (int b = group.start; b < group.end; ++b)
        order[choices++] = b;
    std::stable_sort(order, order + choices, [&](int x, int y) {
        return std::fabs(lane.bands[size_t(x)].value - middle) <
               std::fabs(lane.bands[size_t(y)].value - middle);
    });
    for (int c = 0; c < choices; ++c)
        if (TryBand(w, a, m, order[c], unused)) return true;
    return false;
}

// The leaf's matrices, `size` doubles in all, taken from the memory budget as they grow.
bool HoldRefine(Searcher& s, size_t size) {
    if (s.refine.size() < size) {
        const long more = long((size - s.refine.size()) * sizeof(double));
        if (!TakeMemory(*s.shared.memory, more)) {
            s.stopped = s.interrupted = true;
            s.shared.stop = true;
            return false;
        }
        s.heldBytes += more;
        s.refine.resize(size);
    }
    return true;
}

// Gives every fragment that the search put on a group of bands one band of its group, each
// band at least one fragment and at most two, so that all the bands' ranges hold at once, and
// emits the map. Bands of one group lie within the tolerance of each other, so the search
// does not tell them apart: of the ways that fit, the first found is taken, trying for each
// fragment the band nearest its length first; the ranking then judges the map.
void Refine(Searcher& s, const State& state, const std::vector<double>& d) {
    BandWalk w{.s = s, .state = state};
    w.n = s.level.cuts + 2;
    w.cells = size_t(w.n) * size_t(w.n);
    w.count = state.assignedTop;
    // One matrix for the start and one for each fragment on a group of several bands.
    size_t matrices = 1;
    for (int a = 0; a < w.count; ++a) {
        const Assigned& f = s.assigned[size_t(a)];
        if (f.group < 0) continue;
        const Group& group = s.level.lanes[size_t(f.lane)].groups[size_t(f.group)];
        matrices += group.end - group.start > 1;
    }
    if (!HoldRefine(s, w.cells * matrices)) return;
    std::copy(d.begin(), d.end(), s.refine.begin());
    w.after.assign(size_t(w.count), 0);
    for (int a = 0; a < w.count; ++a)
        for (int b = a + 1; b < w.count; ++b)
            if (s.assigned[size_t(b)].lane == s.assigned[size_t(a)].lane &&
                s.assigned[size_t(b)].group == s.assigned[size_t(a)].group)
                ++w.after[size_t(a)];
    w.uses.assign(s.level.lanes.size() * MaxFragments, 0);
    w.closed.resize(w.cells);
    s.bandOf.assign(size_t(w.count), -1);
    WalkBands(w, 0, 0);
}

} // namespace

void Leaf(Searcher& s, int depth) {
    const State& state = StateAt(s, depth);
    const std::vector<double> d = CloseAll(s, state);
    s.leafMaps.clear();
    Refine(s, state, d);
}

} // namespace solving
