// What the gel's model says of a map, in likelihood mode: the bound the search keeps on the fit
// of a partial map, and at a leaf the map's fit, cost and marginal likelihood.
//
// The model: a band's size is the size of its fragment times a log-normal error of sigma
// `sigma`; two fragments whose sizes differ by less than the resolution run as one band, whose
// size is their mean; fragments below the lost limit run off the gel. The cost of a map is
// sum ((length - band) / band)^2 / (2 sigma^2) at its best positions (the relative difference
// stands for the difference of logarithms). Its likelihood integrates the positions out: the
// fit's curvature gives the spread of each position the bands pin down (Laplace's method), and
// a position no band pins down spreads over what the search's constraints leave it; positions
// are uniform on the sequence before the bands are seen. Two fragments with separate bands
// whose sizes come within the resolution, a doublet whose fragments do not, and a lost fragment
// near the limit each bring in the chance the model gives them at the fitted sizes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "solve/search.h"

namespace solving {

namespace {

// The chance that a standard normal variable lies below x, as a logarithm.
double LogBelow(double x) {
    return std::log(std::max(1e-300, 0.5 * std::erfc(-x / std::sqrt(2.0))));
}

// The rows of one fit over the leaf's nodes: node i is unknown unknownOf[i], or (-1) fixed at
// p[i].
struct LeafRows {
    RowFit fit;
    const std::vector<int>& unknownOf;
    const std::vector<double>& p;
    std::vector<double> row;
};

// sum_t coef_t x(node_t) = target.
void AddTerm(LeafRows& rows, const int* nodes, const double* coefs, int count, double target) {
    std::fill(rows.row.begin(), rows.row.end(), 0.0);
    int first = rows.fit.used;
    for (int t = 0; t < count; ++t) {
        const int u = rows.unknownOf[size_t(nodes[t])];
        if (u < 0) {
            target -= coefs[t] * rows.p[size_t(nodes[t])];
            continue;
        }
        rows.row[size_t(u)] += coefs[t];
        first = std::min(first, u);
    }
    if (first < rows.fit.used)
        AddRow(rows.fit, rows.row.data(), first, target);
    else
        rows.fit.residual += target * target;
}

double Length(const Assigned& f, const std::vector<double>& p) {
    return p[size_t(f.to)] - p[size_t(f.from)] - f.offset;
}

// Per lane and band, the recorded fragments that took it (one, or two for a doublet).
std::vector<std::vector<int>> FragmentsOfBands(const Searcher& s, const State& state,
                                               std::vector<size_t>& firstOfLane) {
    std::vector<std::vector<int>> of;
    for (const LaneData& lane : s.level.lanes) {
        firstOfLane.push_back(of.size());
        of.resize(of.size() + lane.bands.size());
    }
    for (int k = 0; k < state.assignedTop; ++k) {
        const Assigned& f = s.assigned[size_t(k)];
        if (f.group >= 0)
            of[firstOfLane[size_t(f.lane)] + size_t(s.bandOf[size_t(k)])].push_back(k);
    }
    return of;
}

// One row for each band: its fragment, or the mean of its two; and for a doublet a row that
// keeps its two fragments within the resolution (a spread of the resolution over root 3,
// that of a uniform difference within it).
void AddBandRows(const Searcher& s, LeafRows& rows, const std::vector<std::vector<int>>& of,
                 const std::vector<size_t>& firstOfLane) {
    const Level& level = s.level;
    for (size_t l = 0; l < level.lanes.size(); ++l)
        for (size_t b = 0; b < level.lanes[l].bands.size(); ++b) {
            const std::vector<int>& took = of[firstOfLane[l] + b];
            if (took.empty()) continue;
            const double band = level.lanes[l].bands[b].value;
            const Assigned& f = s.assigned[size_t(took[0])];
            if (took.size() == 1) {
                const int nodes[2] = {f.to, f.from};
                const double coefs[2] = {1 / band, -1 / band};
                AddTerm(rows, nodes, coefs, 2, (band + f.offset) / band);
                continue;
            }
            const Assigned& g = s.assigned[size_t(took[1])];
            const int nodes[4] = {f.to, f.from, g.to, g.from};
            const double half = 0.5 / band;
            const double mean[4] = {half, -half, half, -half};
            AddTerm(rows, nodes, mean, 4, (band + (f.offset + g.offset) / 2) / band);
            const double w = level.gel.sigma * std::sqrt(3.0) / level.gel.resolution / band;
            const double apart[4] = {w, -w, -w, w};
            AddTerm(rows, nodes, apart, 4, w * (f.offset - g.offset));
        }
}

// The chances the model gives the sizes the fit found: lost fragments below the limit, seen
// ones above it, fragments with bands of their own not within the resolution of each other.
double SizeChances(const Searcher& s, const State& state, const std::vector<double>& p,
                   const std::vector<std::vector<int>>& of,
                   const std::vector<size_t>& firstOfLane) {
    const Level& level = s.level;
    const double sigma = level.gel.sigma, logLimit = std::log(level.gel.lostLimit);
    double sum = 0;
    for (int k = 0; k < state.assignedTop; ++k) {
        const Assigned& f = s.assigned[size_t(k)];
        const double length = std::max(1e-9, Length(f, p));
        if (f.group < 0)
            sum += LogBelow((logLimit - std::log(length)) / sigma);
        else if (length < 2 * level.gel.lostLimit)
            sum += LogBelow((std::log(length) - logLimit) / sigma);
    }
    const double spread = sigma * std::sqrt(2.0);
    for (size_t l = 0; l < level.lanes.size(); ++l) {
        std::vector<double> sizes; // the lane's bands as the fit has them
        for (size_t b = 0; b < level.lanes[l].bands.size(); ++b) {
            const std::vector<int>& took = of[firstOfLane[l] + b];
            if (took.size() == 1) sizes.push_back(Length(s.assigned[size_t(took[0])], p));
        }
        std::sort(sizes.begin(), sizes.end());
        for (size_t i = 1; i < sizes.size(); ++i) {
            if (!(sizes[i - 1] > 0)) continue;
            const double apart = std::log(sizes[i] / sizes[i - 1]);
            if (apart < level.gel.resolution + 5 * spread)
                sum += LogBelow((apart - level.gel.resolution) / spread);
        }
    }
    return sum;
}

// The positions integrated out: for each unknown the spread the fit's curvature gives it, or,
// for one no band pins down, the room the search's constraints leave it; each position
// uniform on the sequence (and the cuts of one enzyme in any order) before the bands.
double LogVolume(const Searcher& s, const RowFit& fit, const std::vector<int>& nodeOf,
                 const std::vector<double>& d) {
    const Level& level = s.level;
    const int n = level.cuts + 2;
    const double size = level.size;
    double sum = 0;
    for (int u = 0; u < fit.used; ++u) {
        const double diagonal = std::fabs(fit.r[size_t(u) * size_t(fit.unknowns) + size_t(u)]);
        if (diagonal > 1e-9 / size) {
            sum += 0.5 * std::log(2 * M_PI) + std::log(level.gel.sigma / diagonal);
        } else {
            const int i = nodeOf[size_t(u)];
            const double room = d[size_t(Origin) * size_t(n) + size_t(i)] +
                                d[size_t(i) * size_t(n) + size_t(Origin)];
            sum += std::log(std::clamp(room, 1e-6, size));
        }
        sum -= std::log(size);
    }
    for (int c : level.cutCounts)
        sum += std::lgamma(c + 1.0);
    return sum;
}

} // namespace

// A position the bands pin down spreads over about sigma times the band that does, at most the
// largest band; one they do not pin spreads over the sequence at most. Nothing else makes a map
// likelier than its fit and this allow (the chances of its sizes are at most 1).
double SpreadBound(const Level& level, const SolveProblem& problem) {
    double largest = 0;
    for (const SolveLane& lane : problem.lanes)
        for (double b : lane.bands)
            largest = std::max(largest, b);
    const double perCut =
        std::min(0.0, std::log(std::sqrt(2 * M_PI) * level.gel.sigma * largest / level.size));
    int unknowns = level.cuts - (level.circular ? 1 : 0);
    unknowns = std::max(0, unknowns - int(level.fixed.size()));
    double sum = unknowns * perCut;
    for (int c : level.cutCounts)
        sum += std::lgamma(c + 1.0);
    return sum;
}

RowFit CutFit(Searcher& s, int placed) {
    RowFit fit;
    fit.unknowns = s.level.cuts;
    fit.used = placed;
    fit.r = s.cutFits.data() + size_t(placed) * s.fitCells;
    fit.z = fit.r + size_t(s.level.cuts) * size_t(s.level.cuts);
    return fit;
}

// Only fragments whose group is one band take part (the leaf could give another fragment a
// band near it instead). In a lane with extras a second fragment may still join the band as a
// doublet; the least the band's two rows (the mean, and the fragments kept within the
// resolution) can cost, the second fragment anywhere, is the first fragment's own row scaled
// by 1 / (1 + r), r = resolution^2 / (12 sigma^2): so such a row is scaled so, and the second
// fragment of a doublet adds nothing. The bound thus stays below every leaf's cost.
bool ChargeCut(Searcher& s, State& state) {
    const Level& level = s.level;
    const int placed = state.placed;
    const double r =
        level.gel.resolution * level.gel.resolution / (12 * level.gel.sigma * level.gel.sigma);
    const double shared = 1 / std::sqrt(1 + r);
    const RowFit before = CutFit(s, placed - 1);
    RowFit fit = CutFit(s, placed);
    CopyFit(before, fit, placed - 1);
    fit.residual = state.fitResidual;
    ClearUnknown(fit, placed - 1);
    double row[MaxSolveCuts];
    for (int k = state.chargedTop; k < state.assignedTop; ++k) {
        const Assigned& f = s.assigned[size_t(k)];
        if (f.group < 0 || f.second) continue;
        const LaneData& lane = level.lanes[size_t(f.lane)];
        const Group& group = lane.groups[size_t(f.group)];
        if (group.end - group.start != 1) continue;
        const double band = lane.bands[size_t(group.start)].value;
        const double scale = lane.extras > 0 ? shared : 1;
        std::fill(row, row + placed, 0.0);
        double target = scale * (band + f.offset) / band;
        int first = placed;
        auto put = [&](int node, double sign) {
            if (node == Origin) return;
            if (node == End) {
                target -= scale * sign * level.size / band;
                return;
            }
            row[node - 2] += scale * sign / band;
            first = std::min(first, node - 2);
        };
        put(f.to, 1);
        put(f.from, -1);
        if (first < placed)
            AddRow(fit, row, first, target);
        else
            fit.residual += target * target;
    }
    state.chargedTop = state.assignedTop;
    state.fitResidual = fit.residual;
    return fit.residual / (2 * level.gel.sigma * level.gel.sigma) <= CostBound(level);
}

bool Judge(Searcher& s, const State& state, const std::vector<double>& d,
           const std::vector<bool>& fixed, std::vector<double>& p, double& cost, double& logL) {
    const Level& level = s.level;
    const int n = level.cuts + 2;
    std::vector<int> unknownOf(size_t(n), -1), nodeOf;
    for (int i = 2; i < n; ++i)
        if (!fixed[size_t(i)]) {
            unknownOf[size_t(i)] = int(nodeOf.size());
            nodeOf.push_back(i);
        }
    const int unknowns = int(nodeOf.size());
    std::vector<double> r(size_t(unknowns) * size_t(unknowns), 0.0), z(size_t(unknowns), 0.0);
    LeafRows rows{
        .fit = {}, .unknownOf = unknownOf, .p = p, .row = std::vector<double>(size_t(unknowns))};
    rows.fit.unknowns = rows.fit.used = unknowns;
    rows.fit.r = r.data();
    rows.fit.z = z.data();
    std::vector<size_t> firstOfLane;
    const std::vector<std::vector<int>> of = FragmentsOfBands(s, state, firstOfLane);
    AddBandRows(s, rows, of, firstOfLane);
    cost = rows.fit.residual / (2 * level.gel.sigma * level.gel.sigma);
    if (cost > CostBound(level)) return false;
    double best = level.gel.best->load();
    while (cost < best && !level.gel.best->compare_exchange_weak(best, cost)) {
    }
    std::vector<double> x(static_cast<size_t>(unknowns), 0.0);
    for (int u = 0; u < unknowns; ++u)
        x[size_t(u)] = p[size_t(nodeOf[size_t(u)])];
    SolveFit(rows.fit, x);
    for (int u = 0; u < unknowns; ++u)
        p[size_t(nodeOf[size_t(u)])] = x[size_t(u)];
    logL = -cost + LogVolume(s, rows.fit, nodeOf, d) + SizeChances(s, state, p, of, firstOfLane);
    double bestLog = level.gel.bestLog->load();
    while (logL > bestLog && !level.gel.bestLog->compare_exchange_weak(bestLog, logL)) {
    }
    return true;
}

} // namespace solving
