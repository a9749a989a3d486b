// The evaluation of the trial maps of an optimisation run.
//
// The cut list. RebuildCutList inserts the cuts one by one, each before the first node that
// does not lie below it, so the list holds them by ascending position and, at one position,
// the later inserted first: the order of (position ascending, insertion index descending),
// a total order as long as no position is NaN. Here that order is kept from one trial map to
// the next and sorted again by insertion, a few steps when the cuts moved little, and the list
// is written from it. A digest walks the lane's own cuts, found anew when the order changed.
//
// The pairing. For one observed size o, the scoring rule takes, over the free calculated
// fragments and the whole sequence, the smallest distance e = |ln o - ln c|, and among equal
// distances the latest fragment, any fragment before the sequence. Sort the logarithms v of
// the fragments. For v below o, e = fl(o - v) falls as v rises; for v at or above o,
// e = fl(v - o) grows with v (rounding is monotone and fl(a - b) = -fl(b - a)). So the smallest
// distance among the free fragments belongs to the nearest free value below o or to the
// nearest free value above it, and a run of equal values shares one distance. Within a run the
// fragments are sorted by descending number, so the latest free fragment of a run is its first
// free position. When the distances of the two runs next to o differ from each other and from
// those of the next free runs further out, no other fragment can reach the smallest distance,
// and the choice follows from those runs alone; otherwise every free fragment is compared, as
// the rule reads. The distances added up are the very numbers the rule adds, in its order.
//
// Between trial maps. Neighbours are positions in the sorted arrays, whichever fragment stands
// there. In a lane whose runs of equal values stand at the same positions as last time, an
// observed size still lying between the neighbours it looked at then, none of whose positions
// from the next run below to the next run above changed hands since, has the same neighbours:
// only their distances are computed anew. Any other observed size looks for its neighbours
// again.
#include "mapping/evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapping/score.h"
#include "model/work.h"

namespace {

constexpr double SmallFragmentLimit = 0.5;  // kB
constexpr double LargeFragmentLimit = 20.0; // kB
constexpr double SmallFragmentPenalty = 0.1;
constexpr double LargeFragmentPenalty = 0.1;

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Largest = std::numeric_limits<double>::max();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

using Bits = std::uint64_t;

constexpr int WholeSequence = -1;
constexpr int CompareAll = -2;

Bits Bit(int k) { return Bits(1) << k; }
int Highest(Bits b) { return 63 - __builtin_clzll(b); }
int Lowest(Bits b) { return __builtin_ctzll(b); }

// The enzymes and cuts RebuildCutList inserts: at most the capacities.
int Enzymes(const Work& w) { return std::min(w.enzymeCount, MaxMapEnzymes); }
int Cuts(const MapEnzyme& enzyme) { return std::min(enzyme.cutCount, MaxCutsPerEnzyme); }

bool SameShape(const Evaluation& e, const Work& w) {
    if (e.circular != w.circular || e.laneCount != w.laneCount || e.enzymeCount != Enzymes(w))
        return false;
    for (int i = 1; i <= e.enzymeCount; ++i)
        if (e.cutCounts[i] != Cuts(w.enzymes[i])) return false;
    return true;
}

// Every normalised cut position into e.position; false when one is NaN.
bool ReadPositions(Evaluation& e, const Work& w) {
    bool numbers = true;
    int t = 0;
    for (int i = 1; i <= e.enzymeCount; ++i) {
        const MapEnzyme& enzyme = w.enzymes[i];
        for (int k = 1; k <= e.cutCounts[i]; ++k, ++t) {
            double p = enzyme.cuts[k];
            if (!(p >= 0 && p <= 1)) p = NormalisePosition(p, w.circular);
            e.position[t] = p;
            numbers &= p == p;
        }
    }
    return numbers;
}

// Insertion index a goes before b in the list.
bool Before(const Evaluation& e, int a, int b) {
    return e.position[a] < e.position[b] || (e.position[a] == e.position[b] && a > b);
}

// Sorts e.order again by the positions of this trial map; true when it changed.
bool SortCuts(Evaluation& e) {
    bool changed = !e.haveOrder;
    if (!e.haveOrder) {
        for (int t = 0; t < e.cutCount; ++t) e.order[t] = std::uint8_t(t);
        e.haveOrder = true;
    }
    for (int k = 1; k < e.cutCount; ++k) {
        const std::uint8_t t = e.order[k];
        int at = k;
        if (__builtin_expect(Before(e, t, e.order[at - 1]), 0)) {
            changed = true;
            do {
                e.order[at] = e.order[at - 1];
                --at;
            } while (at > 0 && Before(e, t, e.order[at - 1]));
            e.order[at] = t;
        }
    }
    return changed;
}

// The list as RebuildCutList leaves it: node t of the pool for insertion index t.
void WriteList(const Evaluation& e, CutList& list) {
    const int n = e.cutCount;
    list.count = n;
    list.poolUsed = n;
    list.freeNodes = nullptr;
    list.first = n > 0 ? &list.pool[e.order[0]] : nullptr;
    for (int k = 0; k < n; ++k) {
        const int t = e.order[k];
        CutNode& node = list.pool[t];
        node.enzyme = e.enzymeOf[t];
        node.position = e.position[t];
        node.previous = k > 0 ? &list.pool[e.order[k - 1]] : nullptr;
        node.next = k + 1 < n ? &list.pool[e.order[k + 1]] : nullptr;
    }
}

// Each lane's cuts in list order, after the order changed.
void FindLaneCuts(Evaluation& e) {
    constexpr int Words = (CutList::PoolSize + 63) / 64;
    Bits ofEnzyme[MaxMapEnzymes + 1][Words] = {};
    for (int k = 0; k < e.cutCount; ++k) ofEnzyme[e.enzymeOf[e.order[k]]][k / 64] |= Bit(k % 64);
    for (int i = 1; i <= e.laneCount; ++i) {
        EvaluationLane& lane = e.lanes[i];
        int n = 0;
        for (int word = 0; word < Words; ++word) {
            Bits b = 0;
            for (int m = 1; m <= MaxMapEnzymes; ++m)
                if (lane.enzymeSet & (1u << (m - 1))) b |= ofEnzyme[m][word];
            for (; b != 0; b &= b - 1) lane.cuts[n++] = e.order[word * 64 + Lowest(b)];
        }
        lane.cutCount = n;
    }
}

// DigestLane from the lane's cuts.
void Digest(const Evaluation& e, const EvaluationLane& cuts, Lane& lane, bool circular) {
    CutFragments(lane, cuts.cutCount, circular, [&](int k) { return e.position[cuts.cuts[k]]; });
}

// What sorting found unchanged since the last trial map.
struct Sorted {
    bool sameRuns;      // as many values, and the runs of equal values at the same positions
    bool sameFragments; // and the same fragment at every position
};

// Sorts the logarithms lnC[1..n] of the fragments in `sortable` (NaN for the others, not
// above 0 kB) from the order of the last trial map and marks the runs of equal values.
Sorted SortFragments(EvaluationLane& s, const double* lnC, std::uint32_t sortable, int count) {
    double* v = s.value + 2;
    std::int8_t* f = s.fragment + 2;
    const bool sameCount = count == s.sortedCount;
    const bool sameSet = sameCount && sortable == s.sortable;
    if (!sameSet) {
        int k = 0;
        for (std::uint32_t b = sortable; b != 0; b &= b - 1) f[k++] = std::int8_t(__builtin_ctz(b) + 1);
        s.sortable = sortable;
        s.sortedCount = count;
    }
    // Ascending values; within equal values the larger fragment number first. While nothing
    // moves, the runs of equal values are seen on the way.
    bool moved = false;
    Bits equal = 0;
    for (int k = 0; k < count; ++k) {
        const std::int8_t j = f[k];
        const double x = lnC[j];
        int at = k;
        if (__builtin_expect(at > 0 && (v[at - 1] > x || (v[at - 1] == x && f[at - 1] < j)), 0)) {
            moved = true;
            do {
                v[at] = v[at - 1];
                f[at] = f[at - 1];
                --at;
            } while (at > 0 && (v[at - 1] > x || (v[at - 1] == x && f[at - 1] < j)));
        } else if (__builtin_expect(at > 0 && v[at - 1] == x, 0)) {
            equal |= Bit(at + 2);
        }
        v[at] = x;
        f[at] = j;
    }
    if (moved) {
        equal = 0;
        for (int k = 1; k < count; ++k)
            if (v[k] == v[k - 1]) equal |= Bit(k + 2);
    }
    const Sorted sorted = {sameCount && equal == s.equalToLower, sameSet && !moved};
    const int top = count + 2;
    if (!sameCount) {
        s.value[0] = -Infinity;
        s.value[1] = -Largest;
        s.value[top] = Infinity;
        s.value[top + 1] = NotANumber;
    }
    if (sorted.sameRuns) return sorted;
    s.equalToLower = equal;
    for (int k : {0, 1, top, top + 1}) {
        s.classStart[k] = s.classEnd[k] = std::int8_t(k);
        s.classBits[k] = Bit(k);
    }
    for (int k = 2; k < top; ++k)
        s.classStart[k] = std::int8_t((equal >> k & 1) ? s.classStart[k - 1] : k);
    for (int k = top - 1; k >= 2; --k) {
        s.classEnd[k] = std::int8_t(k + 1 < top && (equal >> (k + 1) & 1) ? s.classEnd[k + 1] : k);
        s.classBits[k] = ((Bit(s.classEnd[k]) << 1) - 1) & ~(Bit(s.classStart[k]) - 1);
    }
    return sorted;
}

using Choice = EvaluationLane::Choice;

// The nearest free runs on both sides of an observed size of rank r, and the next free runs
// further out. `free` holds the free positions and the sentinels.
Choice FindNeighbours(const EvaluationLane& s, Bits free, int r) {
    const Bits lower = Bit(r + 2) - 1; // positions 0..r+1: the values below o
    Choice c;
    c.below = std::int8_t(Highest(free & lower));
    c.above = std::int8_t(Lowest(free & ~lower));
    c.below2 = std::int8_t(Highest(free & (Bit(s.classStart[c.below]) - 1)));
    c.above2 = std::int8_t(Lowest(free & ~((Bit(s.classEnd[c.above]) << 1) - 1)));
    c.belowBest = std::int8_t(Lowest(free & s.classBits[c.below]));
    c.taken = WholeSequence;
    return c;
}

// The choice from the neighbours of c: a position, WholeSequence, or CompareAll when a
// distance ties across runs or the neighbours no longer hold o between them. `distance` is
// what the score adds.
int Decide(const EvaluationLane& s, const Choice& c, double o, double d0, double& distance) {
    const double eBelow = o - s.value[c.below], eAbove = s.value[c.above] - o;
    const double eBelow2 = o - s.value[c.below2], eAbove2 = s.value[c.above2] - o;
    const bool fromBelow = eBelow < eAbove;
    const int at = fromBelow ? c.belowBest : c.above;
    const double e = fromBelow ? eBelow : eAbove;
    distance = std::min(e, d0);
    const bool tie = (eBelow == eAbove) | (eBelow == eBelow2) | (eAbove == eAbove2);
    const bool between = (eBelow > 0) & (eAbove >= 0); // value[below] < o <= value[above]
    if (__builtin_expect(tie | !between, 0)) return CompareAll;
    return e <= d0 ? at : WholeSequence;
}

// The rule itself over every free fragment.
int CompareEveryFragment(const EvaluationLane& s, Bits free, double o, double d0,
                         double& distance) {
    double d = d0;
    for (int k = 2; k < s.sortedCount + 2; ++k)
        if (free >> k & 1) {
            const double e = std::fabs(o - s.value[k]);
            if (e < d) d = e;
        }
    int at = WholeSequence, latest = 0;
    for (int k = 2; k < s.sortedCount + 2; ++k)
        if ((free >> k & 1) && std::fabs(o - s.value[k]) == d && s.fragment[k] > latest) {
            latest = s.fragment[k];
            at = k;
        }
    distance = d;
    return at;
}

// The rank of o among the sorted values (how many lie below it), from its rank last time.
int Rank(const EvaluationLane& s, int r, double o) {
    if (r > s.sortedCount) r = s.sortedCount;
    while (!(s.value[r + 1] < o)) --r;
    while (!(o <= s.value[r + 2])) ++r;
    return r;
}

Bits TakenBit(int at) { return at >= 0 ? Bit(at) : 0; }

// Positions first..last.
Bits Span(int first, int last) { return ((Bit(last) << 1) - 1) & ~(Bit(first) - 1); }

// The pairing of the observed sizes in stored order: the sum of their distances. Leaves the
// paired fragments in s.matched.
double Pair(EvaluationLane& s, double lnSize, Sorted sorted) {
    const Bits all = Bit(s.sortedCount + 4) - 1;
    const bool again = sorted.sameRuns && s.havePairing;
    const int m = s.observedCount;
    double score = 0;
    int i = 0;
    Bits taken = 0;
    if (again) {
        // While every choice comes out as last time, the neighbours of last time hold.
        for (; i < m; ++i) {
            const double o = s.lnObserved[i];
            double d;
            if (__builtin_expect(Decide(s, s.choices[i], o, std::fabs(o - lnSize), d) !=
                                     s.choices[i].taken, 0))
                break;
            score += d;
        }
        if (i == m && sorted.sameFragments) return score; // the same taken: s.matched holds
        for (int k = 0; k < i; ++k) taken |= TakenBit(s.choices[k].taken);
    }
    Bits changed = 0; // positions whose taking differs from last time, so far
    for (; i < m; ++i) {
        const double o = s.lnObserved[i];
        const double d0 = std::fabs(o - lnSize);
        Choice& c = s.choices[i];
        const int before = c.taken;
        double d = 0;
        int at = CompareAll;
        // The neighbours of last time, unless a position between them changed hands.
        if (again && (changed & Span(c.below2, c.above2)) == 0) at = Decide(s, c, o, d0, d);
        if (at == CompareAll) {
            const int r = Rank(s, s.rank[i], o);
            const Bits free = all & ~taken;
            s.rank[i] = std::int8_t(r);
            c = FindNeighbours(s, free, r);
            at = Decide(s, c, o, d0, d);
            if (at == CompareAll) at = CompareEveryFragment(s, free, o, d0, d);
        }
        c.taken = std::int8_t(at);
        taken |= TakenBit(at);
        changed ^= TakenBit(at) ^ TakenBit(before);
        score += d;
    }
    s.havePairing = true;
    std::uint32_t matched = 0;
    for (Bits b = taken; b != 0; b &= b - 1) matched |= 1u << (s.fragment[Lowest(b)] - 1);
    s.matched = matched;
    return score;
}

// LaneScore of a lane with calculated fragments, for a sequence of `size` kB (finite, above 0)
// whose logarithm is lnSize.
double ScoreLane(EvaluationLane& s, const Lane& lane, double size, double lnSize) {
    if (s.observedCount == 0) return 0;
    const int n = lane.calculatedCount;
    double kB[MaxFragments + 1];
    double lnC[MaxFragments + 1];
    std::uint32_t sortable = 0;
    int count = 0;
    for (int j = 1; j <= n; ++j) {
        kB[j] = lane.calculated[j] * size;
        if (__builtin_expect(kB[j] > 0, 1)) {
            lnC[j] = std::log(kB[j]);
            sortable |= 1u << (j - 1);
            ++count;
        } else {
            lnC[j] = NotANumber;
        }
    }
    double score = Pair(s, lnSize, SortFragments(s, lnC, sortable, count));
    // Unmatched fragments, in order.
    const std::uint32_t unmatched = ~s.matched & ((n < 32 ? 1u << n : 0u) - 1);
    for (std::uint32_t b = unmatched; b != 0; b &= b - 1) {
        const int j = __builtin_ctz(b) + 1;
        const double v = kB[j];
        if (v < SmallFragmentLimit) {
            score += SmallFragmentPenalty;
        } else if (v < LargeFragmentLimit) {
            double nearest = std::fabs(s.lnObserved[0] - lnC[j]);
            for (int i = 1; i < s.observedCount; ++i) {
                const double e = std::fabs(s.lnObserved[i] - lnC[j]);
                if (e < nearest) nearest = e;
            }
            score += nearest;
        } else {
            score += LargeFragmentPenalty;
        }
    }
    return score;
}

} // namespace

void StartEvaluation(Evaluation& e, const Work& w) {
    e.started = true;
    e.circular = w.circular;
    e.laneCount = w.laneCount;
    e.enzymeCount = Enzymes(w);
    e.cutCount = 0;
    for (int i = 1; i <= e.enzymeCount; ++i) {
        e.cutCounts[i] = Cuts(w.enzymes[i]);
        for (int k = 1; k <= e.cutCounts[i]; ++k) e.enzymeOf[e.cutCount++] = std::uint8_t(i);
    }
    e.haveOrder = false;
    e.finiteObserved = true;
    for (int i = 1; i <= w.laneCount; ++i) {
        const Lane& lane = w.lanes[i];
        EvaluationLane& s = e.lanes[i];
        s.enzymeSet = 0;
        for (int k = 1; k <= lane.enzymeCount; ++k) {
            const int m = lane.enzymeIndexes[k];
            if (m >= 1 && m <= MaxMapEnzymes) s.enzymeSet |= 1u << (m - 1);
        }
        s.observedCount = 0;
        for (int k = 1; k <= lane.observedCount; ++k)
            if (lane.observed[k] > 0) {
                s.lnObserved[s.observedCount] = std::log(lane.observed[k]);
                e.finiteObserved &= s.lnObserved[s.observedCount++] < Infinity;
            }
        s.cutCount = 0;
        s.sortedCount = -1;
        s.sortable = 0;
        s.havePairing = false;
        for (int k = 0; k < MaxFragments; ++k) s.rank[k] = 0;
    }
}

double EvaluateMap(Evaluation& e, Work& w, CutList& list) {
    if (!e.started || !SameShape(e, w)) StartEvaluation(e, w);
    if (!ReadPositions(e, w)) {
        // A NaN position has no place in the order: the list as RebuildCutList makes it.
        e.haveOrder = false;
        RebuildCutList(list, w);
        DigestAllLanes(w, list);
        return TotalScore(w);
    }
    const bool orderChanged = SortCuts(e);
    WriteList(e, list);
    if (orderChanged) FindLaneCuts(e);
    for (int i = 1; i <= e.laneCount; ++i) Digest(e, e.lanes[i], w.lanes[i], w.circular);

    // Sizes without a finite logarithm: the plain rule.
    const double size = w.sequenceSize;
    if (!(size > 0 && size < Infinity) || !e.finiteObserved) return TotalScore(w);
    const double lnSize = std::log(size);
    double total = 0;
    for (int i = 1; i <= w.laneCount; ++i) {
        const double weight = w.laneWeights[i];
        const Lane& lane = w.lanes[i];
        if (weight == 0 || lane.observedCount == 0 || lane.calculatedCount == 0) continue;
        total += weight * ScoreLane(e.lanes[i], lane, size, lnSize);
    }
    return total;
}

int PairedFragment(const Evaluation& e, int lane, int k) {
    const EvaluationLane& s = e.lanes[lane];
    const int taken = s.choices[k].taken;
    return taken >= 0 ? s.fragment[taken] : 0;
}
