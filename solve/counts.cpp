// The numbers of cuts of each enzyme that the lanes allow, one number of extra fragments
// (doublets and lost fragments) at a time.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "solve/search.h"

namespace solving {

bool IsSingle(const SolveLane& lane) {
    return !lane.enzymes.empty() && std::all_of(lane.enzymes.begin(), lane.enzymes.end(),
                                                [&](int e) { return e == lane.enzymes[0]; });
}

void SingleDigestCounts(const SolveProblem& problem, std::vector<int>& low, std::vector<int>& high,
                        int hidden) {
    const size_t n = size_t(std::max(0, problem.enzymeCount));
    low.assign(n, 1);
    high.assign(n, MaxCutsPerEnzyme);
    for (const SolveLane& lane : problem.lanes) {
        if (!IsSingle(lane)) continue;
        const size_t e = size_t(lane.enzymes[0]);
        const int bands = int(lane.bands.size());
        const int base = problem.circular ? std::max(1, bands) : std::max(1, bands - 1);
        low[e] = std::max(low[e], base);
        high[e] = std::min(high[e], base + hidden);
    }
}

namespace {

// The walk over the counts of the enzymes, one enzyme after the other, the best-known first.
struct CountWalk {
    const SolveProblem& problem;
    int extras = 0;
    std::vector<int> low{}, high{};
    std::vector<uint32_t> laneEnzymes{};
    std::vector<int> order{};  // enzymes in the order they are given counts
    std::vector<int> counts{}; // per enzyme; those in `given` are set
    uint32_t given = 0;
    long steps = 0;
    bool all = true;
    std::vector<CountVector>* out = nullptr;
};

// Whether the counts given so far, the others anywhere in their range, can still make every
// lane and the whole exactly `extras`.
bool MayFit(const CountWalk& w) {
    const int n = w.problem.enzymeCount;
    const int end = w.problem.circular ? 0 : 1; // fragments beyond the cuts
    int least = 0, most = 0;
    for (size_t l = 0; l < w.problem.lanes.size(); ++l) {
        int cutsLo = 0, cutsHi = 0;
        for (int e = 0; e < n; ++e) {
            if (!(w.laneEnzymes[l] >> e & 1u)) continue;
            const bool known = w.given >> e & 1u;
            cutsLo += known ? w.counts[size_t(e)] : w.low[size_t(e)];
            cutsHi += known ? w.counts[size_t(e)] : w.high[size_t(e)];
        }
        const int bands = int(w.problem.lanes[l].bands.size());
        const int lo = cutsLo + end - bands, hi = cutsHi + end - bands;
        if (lo > MaxExtrasPerLane || hi < 0) return false;
        least += std::max(0, lo);
        most += std::min(MaxExtrasPerLane, hi);
    }
    return least <= w.extras && most >= w.extras;
}

void Walk(CountWalk& w, size_t i, int cuts) {
    if (!w.all) return;
    if (++w.steps > MaxCountNodes) {
        w.all = false;
        return;
    }
    if (!MayFit(w)) return;
    if (i == w.order.size()) {
        if (cuts > MaxSolveCuts || w.out->size() >= MaxCountVectors)
            w.all = false;
        else
            w.out->push_back({w.extras, w.counts});
        return;
    }
    const int e = w.order[i];
    w.given |= 1u << e;
    for (int c = w.low[size_t(e)]; c <= w.high[size_t(e)]; ++c) {
        w.counts[size_t(e)] = c;
        Walk(w, i + 1, cuts + c);
    }
    w.given &= ~(1u << e);
    w.counts[size_t(e)] = 0;
}

} // namespace

// Counts of an enzyme with single digests start where those allow. The enzymes whose counts
// are known best are given theirs first, and a branch ends as soon as the counts still open
// cannot bring some lane within its extras, so that lanes which only a double digest ties to
// the others are not tried in every combination.
bool CountVectors(const SolveProblem& problem, int extras, std::vector<CountVector>& out,
                  int hidden) {
    out.clear();
    const int n = problem.enzymeCount;
    CountWalk w{.problem = problem};
    w.extras = extras;
    w.out = &out;
    SingleDigestCounts(problem, w.low, w.high, hidden);
    if (n == 0) return true;
    for (int e = 0; e < n; ++e)
        if (w.low[size_t(e)] > w.high[size_t(e)]) return true;
    for (const SolveLane& lane : problem.lanes) {
        uint32_t mask = 0;
        for (int e : lane.enzymes)
            mask |= 1u << e;
        w.laneEnzymes.push_back(mask);
    }
    w.order.resize(size_t(n));
    for (int e = 0; e < n; ++e)
        w.order[size_t(e)] = e;
    std::stable_sort(w.order.begin(), w.order.end(), [&](int a, int b) {
        return w.high[size_t(a)] - w.low[size_t(a)] < w.high[size_t(b)] - w.low[size_t(b)];
    });
    w.counts.assign(size_t(n), 0);
    Walk(w, 0, 0);
    std::sort(out.begin(), out.end(),
              [](const CountVector& a, const CountVector& b) { return a.counts < b.counts; });
    return w.all;
}

} // namespace solving
