// The choices the search has for a fragment of a lane (a group of bands, a doublet, a lost
// fragment), what each does to the partial map, and the bounds the lane's free bands set.
#include <algorithm>
#include <cmath>
#include <utility>

#include "solve/search.h"

namespace solving {

namespace {

// Whether the group still takes a fragment: a band without one, or with extras left a second
// fragment on a band (a doublet).
bool GroupOpen(const State& s, int l, const Group& group) {
    return (s.used[l] & group.mask) != group.mask ||
           (s.extrasLeft[l] > 0 && (s.doubled[l] & group.mask) != group.mask);
}

bool LostFits(const Level& level, const State& s, int l, double least, double most) {
    return s.extrasLeft[l] > 0 && level.gel.lostLimit >= least - Epsilon && most >= -Epsilon;
}

// Whether lane l has a choice for a fragment whose length lies in least..most.
bool HasOption(const Level& level, const State& s, int l, double least, double most) {
    if (least > most + Epsilon) return false;
    if (LostFits(level, s, l, least, most)) return true;
    const auto& groups = level.lanes[size_t(l)].groups;
    auto it = std::partition_point(groups.begin(), groups.end(),
                                   [&](const Group& g) { return g.lo > most + Epsilon; });
    for (; it != groups.end() && it->hi >= least - Epsilon; ++it)
        if (GroupOpen(s, l, *it)) return true;
    return false;
}

} // namespace

// Each group with a band still without a fragment, with extras left a group whose bands all
// have one (a doublet), and a lost fragment. Only choices whose range meets least..most, the
// room the matrix leaves the fragment, are given; the groups lie largest first, so they are a
// run found by halving.
int Options(const Level& level, const State& s, int l, double least, double most, Option* options) {
    const LaneData& lane = level.lanes[size_t(l)];
    int count = 0;
    const auto& groups = lane.groups;
    const auto begin = std::partition_point(groups.begin(), groups.end(),
                                            [&](const Group& g) { return g.lo > most + Epsilon; });
    const auto end = std::partition_point(begin, groups.end(),
                                          [&](const Group& g) { return g.hi >= least - Epsilon; });
    for (auto it = begin; it != end; ++it) {
        const size_t g = size_t(it - groups.begin());
        const Group& group = *it;
        if ((s.used[l] & group.mask) != group.mask)
            options[count++] = {OptionKind::Band, int(g), group.lo, group.hi};
        else if (s.extrasLeft[l] > 0 && (s.doubled[l] & group.mask) != group.mask)
            options[count++] = {OptionKind::Doublet, int(g), group.lo, group.hi};
    }
    if (LostFits(level, s, l, least, most))
        options[count++] = {OptionKind::Lost, -1, 0, level.gel.lostLimit};
    return count;
}

// The bands nearest the middle of the room first, a lost fragment last: the first maps found
// fit well, and the bound on the fit falls soon.
void LikeliestFirst(const Level& level, int l, double least, double most, Option* options,
                    int count) {
    const double middle = std::max(Epsilon, (std::max(least, 0.0) + most) / 2);
    const LaneData& lane = level.lanes[size_t(l)];
    double key[MaxOptions];
    for (int o = 0; o < count; ++o) {
        if (options[o].kind == OptionKind::Lost) {
            key[o] = Infinite;
            continue;
        }
        const Group& g = lane.groups[size_t(options[o].group)];
        const double centre =
            (lane.bands[size_t(g.start)].value + lane.bands[size_t(g.end) - 1].value) / 2;
        key[o] = centre > middle ? centre / middle : middle / centre;
    }
    // Insertion sort: a handful of options, and equal keys keep their order.
    for (int o = 1; o < count; ++o)
        for (int p = o; p > 0 && key[p] < key[p - 1]; --p) {
            std::swap(key[p], key[p - 1]);
            std::swap(options[p], options[p - 1]);
        }
}

void Take(const Level& level, State& s, int l, const Option& option) {
    const Group* group =
        option.group >= 0 ? &level.lanes[size_t(l)].groups[size_t(option.group)] : nullptr;
    switch (option.kind) {
    case OptionKind::Band: {
        const uint32_t open = group->mask & ~s.used[l];
        s.used[l] |= open & (~open + 1);
        break;
    }
    case OptionKind::Doublet: {
        const uint32_t open = group->mask & ~s.doubled[l];
        s.doubled[l] |= open & (~open + 1);
        --s.extrasLeft[l];
        ++s.doublets;
        break;
    }
    case OptionKind::Lost:
        --s.extrasLeft[l];
        ++s.lost;
        break;
    }
}

void Record(Searcher& searcher, State& s, int l, const Option& option, int from, int to,
            double offset) {
    // The likelihood asks how near the limit a lost fragment lies; the first search does not.
    if (option.kind == OptionKind::Lost && !searcher.level.gel.likelihood &&
        !searcher.level.gel.weigh)
        return;
    const int group = option.kind == OptionKind::Lost ? -1 : option.group;
    searcher.assigned.resize(size_t(s.assignedTop));
    searcher.assigned.push_back(
        {l, group, s.node[from], s.node[to], offset, option.kind == OptionKind::Doublet});
    ++s.assignedTop;
}

void Remaining(const Level& level, const State& s, int l, double& lo, double& hi) {
    const LaneData& lane = level.lanes[size_t(l)];
    lo = hi = 0;
    for (const Group& group : lane.groups) {
        const int open = group.end - group.start - Bits(s.used[l] & group.mask);
        lo += group.smallestLo[size_t(open)];
        hi += group.largestHi[size_t(open)];
    }
    hi += s.extrasLeft[l] * std::max(lane.maxHi, level.gel.lostLimit);
}

double LongestNext(const Level& level, const State& s, int l) {
    const LaneData& lane = level.lanes[size_t(l)];
    double longest = s.extrasLeft[l] > 0 ? level.gel.lostLimit : 0;
    for (const Group& group : lane.groups)
        if (GroupOpen(s, l, group)) longest = std::max(longest, group.hi);
    return longest;
}

// (see Close in tree.cpp): without an extra left, some band no larger than the first must
// still be free.
bool MirrorMayClose(const Level& level, const State& s, int l) {
    if (s.firstGroup < 0 || s.extrasLeft[l] > 0) return true;
    const LaneData& lane = level.lanes[size_t(l)];
    for (size_t g = size_t(s.firstGroup); g < lane.groups.size(); ++g)
        if ((s.used[l] & lane.groups[g].mask) != lane.groups[g].mask) return true;
    return false;
}

// As far as the matrix tells where each later lane's last cut lies from `from`.
bool LaterLanesMayFit(const Searcher& searcher, int depth, int e, int k, size_t i, int from,
                      double least, double most) {
    const State& s = StateAt(searcher, depth);
    const double* d = Matrix(searcher, depth);
    const int n = searcher.level.stride;
    const auto& lanes = searcher.level.lanesOf[size_t(e)];
    for (size_t j = i + 1; j < lanes.size(); ++j) {
        const int l = lanes[j];
        const int other = s.last[l];
        if (other < 0) continue; // a circle's first cut of the lane closes nothing
        const double lo = std::max(least - d[from * n + other], -d[k * n + other]);
        const double hi = std::min(most + d[other * n + from], d[other * n + k]);
        if (!HasOption(searcher.level, s, l, lo, hi)) return false;
    }
    return true;
}

} // namespace solving
