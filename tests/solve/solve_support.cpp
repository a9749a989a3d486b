// Random restriction maps for the tests and benchmarks of the map search.
#include "tests/solve/solve_support.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/work.h"
#include "solve/suggest.h"

namespace solve_test {

namespace {

// Fragments of a digest by the enzymes of `mask`, in kB.
std::vector<double> Digest(const SolvedMap& map, unsigned mask, bool circular) {
    std::vector<double> at;
    for (size_t e = 0; e < map.cuts.size(); ++e)
        if (mask >> e & 1u) at.insert(at.end(), map.cuts[e].begin(), map.cuts[e].end());
    std::sort(at.begin(), at.end());
    std::vector<double> f;
    for (size_t i = 1; i < at.size(); ++i)
        f.push_back(at[i] - at[i - 1]);
    if (circular)
        f.push_back(map.size - at.back() + at.front());
    else {
        f.push_back(at.front());
        f.push_back(map.size - at.back());
    }
    return f;
}

// What a gel shows of the fragments: noise, doublets merged, small ones lost, rounded to the
// three decimals of a work file, largest first.
std::vector<double> Gel(std::vector<double> f, const Shape& shape, std::mt19937& random) {
    std::sort(f.begin(), f.end(), std::greater<>());
    std::vector<double> bands;
    std::uniform_real_distribution<double> off(-shape.noise, shape.noise);
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] < shape.lost || f[i] <= 0) continue;
        if (!bands.empty() && shape.doublet > 0 && f[i - 1] >= shape.lost &&
            f[i - 1] - f[i] < shape.doublet * f[i - 1])
            continue; // runs in the band of the one before
        bands.push_back(f[i] * (1 + off(random)));
    }
    for (double& b : bands)
        b = std::round(b * 1000) / 1000;
    std::sort(bands.begin(), bands.end(), std::greater<>());
    return bands;
}

// The gel of the model (see Shape::gel), largest first, with three decimals.
std::vector<double> ModelGel(const std::vector<double>& f, const GelModel& gel,
                             std::mt19937& random) {
    const std::vector<double> bands = GelBands(f, gel);
    const double sigma = SigmaOf(gel);
    std::normal_distribution<double> error(0, sigma);
    std::vector<double> shown;
    for (double b : bands) {
        double e = error(random);
        while (std::fabs(e) > std::log1p(gel.noise))
            e = error(random);
        const double measured = std::round(b * std::exp(e) * 1000) / 1000;
        if (measured > 0) shown.push_back(measured);
    }
    std::sort(shown.begin(), shown.end(), std::greater<>());
    return shown;
}

std::vector<double> Shown(const std::vector<double>& f, const Shape& shape, std::mt19937& random) {
    return shape.gel != nullptr ? ModelGel(f, *shape.gel, random) : Gel(f, shape, random);
}

void AddLane(Work& work, const std::vector<int>& enzymes, const std::vector<double>& bands) {
    if (bands.size() > size_t(MaxFragments) || bands.empty() || work.laneCount >= MaxLanes) return;
    Lane& lane = work.lanes[++work.laneCount];
    lane = Lane{};
    for (int e : enzymes) {
        lane.name += work.enzymes[e + 1].letter;
        lane.enzymeIndexes[++lane.enzymeCount] = e + 1;
    }
    for (double b : bands)
        lane.observed[++lane.observedCount] = b;
    work.laneWeights[work.laneCount] = 1;
}

} // namespace

Shape ExactShape() {
    Shape s;
    s.minCuts = 9;
    s.maxCuts = 11;
    s.minSize = 20;
    s.maxSize = 30;
    s.circular = 0;
    s.pairs = false;
    s.minGap = 0.1;
    return s;
}

Shape TenEnzymes(int cuts, double size, double noise) {
    Shape shape;
    shape.minEnzymes = shape.maxEnzymes = 10;
    shape.minCuts = shape.maxCuts = cuts;
    shape.minSize = shape.maxSize = size;
    shape.circular = 0;
    shape.noise = noise;
    shape.minGap = 0.2;
    return shape;
}

SolvedMap MakeInstance(Work& work, uint32_t seed, const Shape& shape, bool& circular) {
    std::mt19937 random(seed);
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const int enzymes = between(shape.minEnzymes, shape.maxEnzymes);
    circular = shape.circular < 0 ? between(0, 1) == 1 : shape.circular == 1;
    const double size =
        std::round(std::uniform_real_distribution<double>(shape.minSize, shape.maxSize)(random) /
                   shape.step) *
        shape.step;
    const int grid = int(std::lround(size / shape.step));
    SolvedMap truth;
    truth.size = size;
    truth.cuts.resize(size_t(enzymes));
    std::vector<int> taken;
    const int gap = std::max(1, int(std::lround(shape.minGap / shape.step)));
    for (int e = 0; e < enzymes; ++e) {
        const int cuts = between(shape.minCuts, shape.maxCuts);
        while (int(truth.cuts[size_t(e)].size()) < cuts) {
            const int at = between(gap, grid - gap);
            if (std::any_of(taken.begin(), taken.end(),
                            [&](int t) { return std::abs(t - at) < gap; }))
                continue;
            taken.push_back(at);
            truth.cuts[size_t(e)].push_back(at * shape.step);
        }
        std::sort(truth.cuts[size_t(e)].begin(), truth.cuts[size_t(e)].end());
    }
    SetDefaultWork(work);
    work.mapName = "random map " + std::to_string(seed);
    work.sequenceSize = size;
    work.circular = circular;
    work.laneCount = 0;
    work.enzymeCount = enzymes;
    for (int e = 1; e <= enzymes; ++e) {
        work.enzymes[e] = MapEnzyme{};
        work.enzymes[e].name = std::string("Enzyme") + char('A' + e - 1);
        work.enzymes[e].letter = char('A' + e - 1);
    }
    for (int e = 0; e < enzymes; ++e)
        AddLane(work, {e}, Shown(Digest(truth, 1u << e, circular), shape, random));
    if (shape.pairs)
        for (int a = 0; a < enzymes; ++a)
            for (int b = a + 1; b < enzymes; ++b)
                if (enzymes > 2 || !shape.all)
                    AddLane(work, {a, b},
                            Shown(Digest(truth, (1u << a) | (1u << b), circular), shape, random));
    if (shape.all && enzymes >= 2) {
        std::vector<int> every;
        for (int e = 0; e < enzymes; ++e)
            every.push_back(e);
        AddLane(work, every, Shown(Digest(truth, (1u << enzymes) - 1, circular), shape, random));
    }
    return truth;
}

void PutLanes(Work& work, const SolveProblem& problem) {
    SetDefaultWork(work);
    work.sequenceSize = problem.size;
    work.circular = problem.circular;
    work.laneCount = 0;
    work.enzymeCount = problem.enzymeCount;
    for (int e = 1; e <= problem.enzymeCount; ++e) {
        work.enzymes[e] = MapEnzyme{};
        work.enzymes[e].name = std::string("Enzyme") + char('A' + e - 1);
        work.enzymes[e].letter = char('A' + e - 1);
    }
    for (const SolveLane& lane : problem.lanes)
        AddLane(work, lane.enzymes, lane.bands);
}

SolvedMap Visible(const SolvedMap& map, double lost, bool circular, bool ends) {
    SolvedMap out = map;
    for (auto& list : out.cuts) {
        std::vector<double> kept;
        for (double at : list) {
            if (ends && !circular && (at < lost || map.size - at < lost)) continue;
            if (!kept.empty() && at - kept.back() < lost)
                kept.back() = (kept.back() + at) / 2;
            else
                kept.push_back(at);
        }
        if (circular && kept.size() > 1 && kept.front() + map.size - kept.back() < lost) {
            kept.front() = std::fmod((kept.front() + map.size + kept.back()) / 2, map.size);
            kept.pop_back();
            std::sort(kept.begin(), kept.end());
        }
        list = kept;
    }
    return out;
}

double Distance(const SolvedMap& map, const SolvedMap& truth, bool circular) {
    constexpr double Far = 1e9;
    if (map.cuts.size() != truth.cuts.size()) return Far;
    for (size_t e = 0; e < map.cuts.size(); ++e)
        if (map.cuts[e].size() != truth.cuts[e].size()) return Far;
    // The smallest distance at which the two count as one map.
    double lo = 0, hi = truth.size;
    if (!SameMapUpToSymmetry(map, truth, circular, hi)) return Far;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        if (SameMapUpToSymmetry(map, truth, circular, mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

} // namespace solve_test
