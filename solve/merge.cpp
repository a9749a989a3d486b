// Maps that are one up to symmetry: the same up to mirror image (and, on a circle, where it is
// opened), every cut within a distance; the merged list, and the standard way a map is shown.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

double Wrap(double x, double size) {
    return x - size * std::floor(x / size);
}

// Every cut of a within `within` of the same cut of b, b read from the other end if `mirror`;
// both hold every enzyme's cuts ascending.
bool SameLinear(const SolvedMap& a, const SolvedMap& b, bool mirror, double within) {
    for (size_t e = 0; e < a.cuts.size(); ++e) {
        const auto& x = a.cuts[e];
        const auto& y = b.cuts[e];
        const size_t n = x.size();
        for (size_t k = 0; k < n; ++k) {
            const double other = mirror ? b.size - y[n - 1 - k] : y[k];
            if (std::fabs(x[k] - other) > within) return false;
        }
    }
    return true;
}

// Every cut of a within `within`, round the circle, of a cut of the same enzyme of b, each cut
// y of b taken as (mirror ? -y : y) + shift.
bool SameCircular(const SolvedMap& a, const SolvedMap& b, bool mirror, double shift,
                  double within) {
    const double size = a.size;
    for (size_t e = 0; e < a.cuts.size(); ++e)
        for (double x : a.cuts[e]) {
            bool near = false;
            for (double y : b.cuts[e]) {
                double gap = std::fabs(x - ((mirror ? -y : y) + shift));
                gap -= size * std::floor(gap / size);
                gap = std::min(gap, size - gap);
                if (gap <= within) {
                    near = true;
                    break;
                }
            }
            if (!near) return false;
        }
    return true;
}

std::vector<std::vector<double>> Mirrored(const std::vector<std::vector<double>>& cuts,
                                          double size) {
    auto out = cuts;
    for (auto& list : out) {
        for (double& v : list)
            v = size - v;
        std::sort(list.begin(), list.end());
    }
    return out;
}

std::vector<std::vector<double>> Turned(const std::vector<std::vector<double>>& cuts, double by,
                                        double size) {
    auto out = cuts;
    for (auto& list : out) {
        for (double& v : list)
            v = Wrap(v + by, size);
        std::sort(list.begin(), list.end());
    }
    return out;
}

// Enzyme with the fewest cuts (and at least one): its cuts are the turns worth trying.
int FewestCuts(const SolvedMap& map) {
    int best = -1;
    for (size_t e = 0; e < map.cuts.size(); ++e)
        if (!map.cuts[e].empty() &&
            (best < 0 || map.cuts[e].size() < map.cuts[size_t(best)].size()))
            best = int(e);
    return best;
}

// The keys of a map for MergeIndex, with how far they move when no cut moves by more than
// `within`.
struct MergeKeys {
    double first = 0, second = 0, near = 0;
};

// Linear: the sums over cuts of (1 + enzyme) x^2 and (1 + enzyme) x^4, x = (p - size/2)/size.
MergeKeys LinearKeys(const SolvedMap& map, double w) {
    const double size = map.size;
    MergeKeys k;
    k.near = 1e-9;
    for (size_t e = 0; e < map.cuts.size(); ++e)
        for (double p : map.cuts[e]) {
            const double x = (p - size / 2) / size;
            k.first += double(1 + e) * x * x;
            k.second += double(1 + e) * x * x * x * x;
            k.near += double(1 + e) * 2 * w / size; // |d(x^2)|, |d(x^4)| <= 2|dx| here
        }
    return k;
}

// Circular: the sums of (1 + enzyme) cos(2 pi p / size) and cos(4 pi p / size), the circle
// turned so that a longest piece between two cuts of the enzyme with the fewest cuts has its
// middle at 0; one pair of keys for each piece within 2w of the longest, so that near ties
// cannot hide it.
void CircularKeys(const SolvedMap& map, double w, std::vector<MergeKeys>& keys) {
    const double size = map.size;
    const int anchor = FewestCuts(map);
    if (anchor < 0) {
        keys.push_back({0, 0, 1e-9});
        return;
    }
    const auto& at = map.cuts[size_t(anchor)];
    const size_t n = at.size();
    std::vector<double> piece(n), middle(n);
    double longest = 0;
    for (size_t i = 0; i < n; ++i) {
        const double from = at[i], to = i + 1 < n ? at[i + 1] : at[0] + size;
        piece[i] = to - from;
        middle[i] = (from + to) / 2;
        longest = std::max(longest, piece[i]);
    }
    const double turn = 2 * 3.14159265358979323846 / size;
    for (size_t i = 0; i < n; ++i) {
        if (piece[i] < longest - 2 * w - 1e-12) continue;
        MergeKeys k;
        k.near = 1e-9;
        for (size_t e = 0; e < map.cuts.size(); ++e)
            for (double p : map.cuts[e]) {
                k.first += double(1 + e) * std::cos(turn * (p - middle[i]));
                k.second += double(1 + e) * std::cos(2 * turn * (p - middle[i]));
                k.near += double(1 + e) * 2 * turn * 2 * w; // the cut and the middle move
            }
        keys.push_back(k);
    }
}

} // namespace

// Only maps with nearly the same two keys are compared. The keys do not change under mirror
// image (nor, on a circle, under turns) but do with the order of the cuts.
long SeenBefore(MergeIndex& index, const SolvedMap& map) {
    std::vector<MergeKeys> keys;
    if (index.circular)
        CircularKeys(map, index.within, keys);
    else
        keys.push_back(LinearKeys(map, index.within));
    for (const MergeKeys& k : keys)
        for (auto it = index.byKey.lower_bound(k.first - k.near);
             it != index.byKey.end() && it->first <= k.first + k.near; ++it)
            if (std::fabs(it->second.second - k.second) <= 2 * k.near &&
                SameMapUpToSymmetry(index.kept[it->second.first], map, index.circular,
                                    index.within))
                return long(it->second.first);
    for (const MergeKeys& k : keys)
        index.byKey.emplace(k.first, std::make_pair(index.kept.size(), k.second));
    index.kept.push_back(map);
    return -1;
}

std::vector<SolvedMap> Merge(std::vector<SolvedMap> maps, bool circular, double within,
                             bool likelihoods) {
    std::vector<SolvedMap> kept;
    MergeIndex index{.circular = circular, .within = within};
    for (SolvedMap& m : maps) {
        const long seen = SeenBefore(index, m);
        if (seen < 0)
            kept.push_back(std::move(m));
        else if (likelihoods)
            kept[size_t(seen)].logLikelihood =
                LogSum(kept[size_t(seen)].logLikelihood, m.logLikelihood);
    }
    return kept;
}

} // namespace solving

using namespace solving;

double MergeDistance(double size, double tolerance, double slack) {
    return std::max(4 * slack, size * tolerance / 10);
}

bool SameMapUpToSymmetry(const SolvedMap& a, const SolvedMap& b, bool circular, double within) {
    if (a.cuts.size() != b.cuts.size()) return false;
    for (size_t e = 0; e < a.cuts.size(); ++e)
        if (a.cuts[e].size() != b.cuts[e].size()) return false;
    if (std::fabs(a.size - b.size) > within) return false;
    if (!circular) return SameLinear(a, b, false, within) || SameLinear(a, b, true, within);
    const int e = FewestCuts(a);
    if (e < 0) return true; // no cut at all
    // The turns that bring a cut of the enzyme with the fewest cuts onto a's first one.
    const double first = a.cuts[size_t(e)][0];
    for (int mirror = 0; mirror < 2; ++mirror)
        for (double at : b.cuts[size_t(e)])
            if (SameCircular(a, b, mirror != 0, first - (mirror ? -at : at), within)) return true;
    return false;
}

SolvedMap CanonicalMap(const SolvedMap& map, bool circular, int anchor) {
    SolvedMap out = map;
    if (!circular) {
        double firstCut = map.size, lastCut = 0;
        for (const auto& list : map.cuts)
            for (double v : list) {
                firstCut = std::min(firstCut, v);
                lastCut = std::max(lastCut, v);
            }
        if (map.size - lastCut < firstCut) out.cuts = Mirrored(map.cuts, map.size);
        return out;
    }
    if (anchor < 0 || anchor >= int(map.cuts.size()) || map.cuts[size_t(anchor)].empty())
        anchor = FewestCuts(map);
    if (anchor < 0) return out;
    // Of every turn that puts a cut of the anchor at 0, either way round, the one whose next
    // cut lies nearest.
    double bestNext = Infinite;
    for (int mirror = 0; mirror < 2; ++mirror) {
        const auto cuts = mirror ? Mirrored(map.cuts, map.size) : map.cuts;
        for (double at : cuts[size_t(anchor)]) {
            auto turned = Turned(cuts, -at, map.size);
            double next = Infinite;
            for (const auto& list : turned)
                for (double v : list)
                    if (v > BandReadingSlack && v < next) next = v;
            if (next < bestNext - 1e-9) {
                bestNext = next;
                out.cuts = turned;
            }
        }
    }
    return out;
}
