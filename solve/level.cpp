// One level of the search: the lanes as the search reads them at one vector of cut counts
// (each band's range at the tolerance, near bands grouped), and the order in which each cut's
// lanes are visited.
#include <algorithm>
#include <functional>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

// The lane's bands, largest first, each with its range.
void AddBands(LaneData& data, const std::vector<double>& observed, double tolerance, double slack) {
    std::vector<double> values = observed;
    std::sort(values.begin(), values.end(), std::greater<>());
    for (double v : values) {
        Band b;
        b.value = v;
        b.lo = v / (1 + tolerance) - slack;
        b.hi = v * (1 + tolerance) + slack;
        data.maxHi = std::max(data.maxHi, b.hi);
        data.bands.push_back(b);
    }
}

// Bands whose ranges at `near` overlap, grouped (each group's range that of its bands at the
// full tolerance); and the sums the search bounds the rest of a lane with.
void GroupBands(LaneData& data, double near, double slack) {
    double groupLo = 0;
    for (int b = 0; b < int(data.bands.size()); ++b) {
        const Band& band = data.bands[size_t(b)];
        const double lo = band.value / (1 + near) - slack, hi = band.value * (1 + near) + slack;
        const bool joins = !data.groups.empty() && hi >= groupLo;
        groupLo = lo;
        if (!joins) {
            Group g;
            g.start = b;
            g.hi = band.hi;
            data.groups.push_back(g);
        }
        Group& g = data.groups.back();
        g.end = b + 1;
        g.mask |= 1u << b;
        g.lo = band.lo;
    }
    for (Group& g : data.groups) {
        const int n = g.end - g.start;
        g.smallestLo.assign(size_t(n) + 1, 0);
        g.largestHi.assign(size_t(n) + 1, 0);
        for (int u = 1; u <= n; ++u) {
            g.smallestLo[size_t(u)] =
                g.smallestLo[size_t(u) - 1] + data.bands[size_t(g.end - u)].lo;
            g.largestHi[size_t(u)] =
                g.largestHi[size_t(u) - 1] + data.bands[size_t(g.start + u) - 1].hi;
        }
    }
}

// Each enzyme's lanes, the finest first: its last cut is the most recent, its fragment the
// shortest.
void OrderLanes(Level& level, int enzymeCount) {
    level.lanesOf.resize(size_t(enzymeCount));
    for (int e = 0; e < enzymeCount; ++e) {
        auto& of = level.lanesOf[size_t(e)];
        for (size_t l = 0; l < level.lanes.size(); ++l)
            if (level.lanes[l].enzymes >> e & 1u) of.push_back(int(l));
        std::stable_sort(of.begin(), of.end(), [&](int a, int b) {
            return level.lanes[size_t(a)].enzymeCount > level.lanes[size_t(b)].enzymeCount;
        });
    }
}

// Circle: the enzyme with the fewest cuts (the fewest turns of one map) goes first at 0.
// Mirror rule: a single digest (of the anchor, on a circle) with at least two bands.
void ChooseAnchorAndMirror(Level& level, int enzymeCount) {
    if (level.circular) {
        level.anchor = 0;
        for (int e = 1; e < enzymeCount; ++e)
            if (level.cutCounts[size_t(e)] < level.cutCounts[size_t(level.anchor)])
                level.anchor = e;
    }
    for (size_t l = 0; l < level.lanes.size() && level.mirrorLane < 0; ++l) {
        const LaneData& lane = level.lanes[l];
        if (lane.enzymeCount != 1 || lane.bands.size() < 2) continue;
        if (level.circular && !(lane.enzymes >> level.anchor & 1u)) continue;
        level.mirrorLane = int(l);
    }
}

} // namespace

bool MakeLanes(const SolveProblem& problem, const std::vector<int>& counts, double tolerance,
               double slack, std::vector<LaneData>& lanes, int& extras, double near,
               double doubletSpread) {
    lanes.clear();
    extras = 0;
    for (const SolveLane& lane : problem.lanes) {
        LaneData data;
        for (int e : lane.enzymes) {
            if (data.enzymes >> e & 1u) continue;
            data.enzymes |= 1u << e;
            ++data.enzymeCount;
            data.cuts += counts[size_t(e)];
        }
        const int fragments = problem.circular ? data.cuts : data.cuts + 1;
        data.extras = fragments - int(lane.bands.size());
        if (data.extras < 0 || data.extras > MaxExtrasPerLane || data.cuts == 0) return false;
        extras += data.extras;
        // A doublet's band has the mean size of its two fragments: each may lie up to half the
        // resolution further from it than the gel's error.
        const double widened = (1 + tolerance) * (1 + doubletSpread) - 1;
        AddBands(data, lane.bands, data.extras > 0 ? widened : tolerance, slack);
        GroupBands(data, near < 0 ? tolerance : near, slack);
        lanes.push_back(std::move(data));
    }
    return true;
}

bool MakeLevel(const SolveProblem& problem, const std::vector<int>& counts, const LevelTerms& terms,
               Level& level) {
    level.circular = problem.circular;
    level.size = SolveSize(problem);
    level.enzymeCount = problem.enzymeCount;
    level.cutCounts = counts;
    level.tolerance = terms.tolerance;
    level.slack = terms.slack;
    level.within = terms.within;
    level.fixed = problem.fixed;
    level.gel = terms.gel;
    int extras = 0;
    if (!MakeLanes(problem, counts, terms.tolerance, terms.slack, level.lanes, extras,
                   terms.gel.likelihood ? terms.gel.groupTolerance : -1,
                   terms.gel.likelihood ? terms.gel.resolution / 2 : 0))
        return false;
    for (int c : counts)
        level.cuts += c;
    if (level.cuts > MaxSolveCuts) return false;
    level.stride = std::min(MaxSlots, 2 * int(level.lanes.size()) + 4);
    OrderLanes(level, problem.enzymeCount);
    ChooseAnchorAndMirror(level, problem.enzymeCount);
    if (level.gel.likelihood) level.spreadBound = SpreadBound(level, problem);
    return true;
}

} // namespace solving
