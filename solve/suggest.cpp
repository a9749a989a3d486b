// The next digest: each digest not run yet predicted for every candidate map, and the chance
// that one map's bands, with the gel's errors, leave another standing. With the candidates
// weighed by their probabilities P, a digest leaves sum_i P_i sum_j remain(i, j) maps on
// average: the one whose maps' bands differ most leaves the fewest.
#include "solve/suggest.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The chance that a normal variable of sigma s cut off at +-bound lies in lo..hi.
double Within(double lo, double hi, double s, double bound) {
    // The range is first clipped to what the cut-off leaves possible; one that lies wholly beyond
    // the bound turns empty or reversed here and gives 0 below.
    lo = std::max(lo, -bound);
    hi = std::min(hi, bound);
    if (hi <= lo) return 0;
    auto below = [s](double x) { return 0.5 * std::erfc(-x / (s * std::sqrt(2.0))); };
    // Dividing by the share of the uncut normal within +-bound makes the full range -bound..bound
    // come to 1.
    return (below(hi) - below(lo)) / (below(bound) - below(-bound));
}

std::vector<double> Fragments(const SolvedMap& map, const std::vector<int>& enzymes,
                              bool circular) {
    std::vector<double> at;
    for (int e : enzymes)
        at.insert(at.end(), map.cuts[size_t(e)].begin(), map.cuts[size_t(e)].end());
    std::sort(at.begin(), at.end());
    std::vector<double> f;
    // An uncut map shows as one piece of full size, circular or not; the code below needs at least
    // one cut.
    if (at.empty()) return {map.size};
    for (size_t i = 1; i < at.size(); ++i)
        f.push_back(at[i] - at[i - 1]);
    if (circular) {
        // The piece across the origin; with a single cut it is the whole circle.
        f.push_back(map.size - at.back() + at.front());
    } else {
        f.push_back(at.front());
        f.push_back(map.size - at.back());
    }
    return f;
}

// The digests of up to `most` enzymes of `count`, as ascending lists.
void Digests(int count, int most, std::vector<std::vector<int>>& out) {
    std::vector<int> chosen;
    std::function<void(int)> walk = [&](int next) {
        // Each list is written before it is extended: 3 enzymes with most = 2 give 0, 01, 02, 1,
        // 12, 2.
        if (!chosen.empty()) out.push_back(chosen);
        if (int(chosen.size()) == most) return;
        // Going on from next keeps each list ascending and free of repeats, which Run relies on.
        for (int e = next; e < count; ++e) {
            chosen.push_back(e);
            walk(e + 1);
            chosen.pop_back();
        }
    };
    walk(0);
}

// Compares as sets: a lane listing 2, 0, 2 matches the digest 0, 2. The digest itself must come
// sorted and without repeats.
bool Run(const SolveProblem& problem, const std::vector<int>& enzymes) {
    for (const SolveLane& lane : problem.lanes) {
        std::vector<int> held = lane.enzymes;
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        if (held == enzymes) return true;
    }
    return false;
}

} // namespace

std::vector<double> PredictedBands(const SolvedMap& map, const std::vector<int>& enzymes,
                                   bool circular, const GelModel& gel) {
    return GelBands(Fragments(map, enzymes, circular), gel);
}

std::vector<double> GelBands(std::vector<double> f, const GelModel& gel) {
    // Descending order lets each fragment be compared with the latest band alone.
    std::sort(f.begin(), f.end(), std::greater<>());
    std::vector<double> bands, first;
    std::vector<int> held;
    for (double size : f) {
        if (size < gel.lostBelow) continue;
        // The distance is taken from the band's larger fragment, not its mean, and a full band
        // takes no third. With a resolution of 0.05, fragments 1000, 970 and 960 give bands 985
        // and 960.
        if (!bands.empty() && held.back() == 1 && std::log(first.back() / size) < gel.resolution) {
            bands.back() = (first.back() + size) / 2;
            held.back() = 2;
            continue;
        }
        bands.push_back(size);
        first.push_back(size);
        held.push_back(1);
    }
    return bands;
}

double RemainingReach(const GelModel& gel, double tolerance) {
    // log1p turns the relative tolerance into a distance on the logarithm: 0.05 becomes about
    // 0.0488.
    return std::log1p(tolerance) + 2 * SigmaOf(gel);
}

double ChanceToRemain(const std::vector<double>& truth, const std::vector<double>& other,
                      const GelModel& gel, double reach) {
    // Bands are paired by rank, so both lists must be sorted alike, and a different number of
    // bands rules the map out.
    if (truth.size() != other.size()) return 0;
    const double sigma = SigmaOf(gel), bound = std::log1p(gel.noise);
    double chance = 1;
    for (size_t k = 0; k < truth.size() && chance > 0; ++k) {
        // The seen band is truth e^error; it must lie within the tolerance of the other's.
        const double apart = std::log(other[k] / truth[k]);
        // With truth 1000, other 1100 and reach 0.06, apart is about 0.095, so the error must lie
        // in 0.035..0.155. The errors of the bands count as independent, hence the product.
        chance *= Within(apart - reach, apart + reach, sigma, bound);
    }
    return chance;
}

std::vector<DigestSuggestion> SuggestDigests(const SolveProblem& problem,
                                             const std::vector<SolvedMap>& maps,
                                             const std::vector<double>& probabilities,
                                             const SuggestOptions& options) {
    const double tolerance = options.tolerance < 0 ? ToleranceFor(options.gel) : options.tolerance;
    const double reach = RemainingReach(options.gel, tolerance);
    double total = 0;
    for (double p : probabilities)
        total += p;
    std::vector<std::vector<int>> digests;
    Digests(problem.enzymeCount, options.maxEnzymes, digests);
    std::vector<DigestSuggestion> out;
    for (const std::vector<int>& enzymes : digests) {
        if (Run(problem, enzymes)) continue;
        DigestSuggestion s;
        s.enzymes = enzymes;
        for (const SolvedMap& m : maps)
            s.bands.push_back(PredictedBands(m, enzymes, problem.circular, options.gel));
        // Each map in turn is taken as the true one. Two maps weighed 0.75 and 0.25 give 1 if
        // neither can pass for the other, and 2 if they always can.
        for (size_t i = 0; i < maps.size(); ++i) {
            double remain = 0;
            // The true map itself counts as remaining, without a calculation.
            for (size_t j = 0; j < maps.size(); ++j)
                remain += i == j ? 1 : ChanceToRemain(s.bands[i], s.bands[j], options.gel, reach);
            // Needs a probability for each map; if they add up to 0, the expected number stays 0
            // for each digest.
            s.expectedSurvivors += (total > 0 ? probabilities[i] / total : 0) * remain;
        }
        // With fewer than two maps there is nothing to tell apart, and the value stays 0.
        if (maps.size() >= 2)
            s.separatesFirstTwo = 1 - ChanceToRemain(s.bands[0], s.bands[1], options.gel, reach);
        out.push_back(std::move(s));
    }
    // Digests equal on all three counts keep the order in which Digests listed them.
    std::stable_sort(out.begin(), out.end(),
                     [](const DigestSuggestion& a, const DigestSuggestion& b) {
                         if (std::fabs(a.expectedSurvivors - b.expectedSurvivors) > 1e-6)
                             return a.expectedSurvivors < b.expectedSurvivors;
                         if (std::fabs(a.separatesFirstTwo - b.separatesFirstTwo) > 1e-6)
                             return a.separatesFirstTwo > b.separatesFirstTwo;
                         return a.enzymes.size() < b.enzymes.size(); // the simpler digest
                     });
    return out;
}
