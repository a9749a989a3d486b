// The ladder match and the sizes.
//
// Match: every pair of nearby bands is tried as a pair of nearby ladder sizes; from there the
// match grows size by size, each size's place foretold from its nearest matched neighbours (a
// parabola in the logarithm of the size) and taken by the nearest free band in order within
// a third of the local spacing. A match costs its misfits, the sizes it leaves without a band
// (less for those that would lie off the picture), the bands it leaves out between its ends,
// and, when the ladder's masses differ, how far the bands' intensities disagree with them (so
// the brighter reference bands anchor it). The cheapest wins; a size left out whose place lies
// inside a matched band ran together with that band's size.
//
// Sizes: positions are taken along the lanes (the gel's common tilt taken out) and brought to
// the middle of the gel by the run across it that the bands' tilt shows (Field below). Through
// the ladder's matched bands runs a spline of the position against the logarithm of the size.
// With two ladder lanes, each size's position is carried straight across between them.
#include "image/gel_calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/profile_math.h"

namespace {

constexpr double MissCost = 1.5;      // a size within the picture without a band
constexpr double OffPictureCost = 0.3; // a size whose place lies beyond the picture
constexpr double IntensitySpread = 0.6; // natural-log spread allowed between intensity and mass

struct Hypothesis {
    std::vector<int> bandOf;       // per ladder size: band index, or -1
    std::vector<double> misfit;    // per size: (residual / tolerance)^2 when matched
    std::vector<bool> offPicture;  // per size: its place foretold beyond the picture
    double cost = std::numeric_limits<double>::infinity();
};

struct MatchInput {
    std::vector<double> y, intensity, width;
    std::vector<bool> saturated;
    std::vector<double> u, logMass; // per ladder size
    bool massesDiffer = false;
    double height = 0;               // rows of the picture
    double typicalIntensity = 1, typicalWidth = 1; // the lane's bands' medians
};

// The place of size k foretold from the matched sizes nearest to it (not k itself): a parabola
// through three when k lies within reach of them, else a line through two. False when fewer
// than two are matched. slope: dy/du there.
bool Foretell(const MatchInput& in, const std::vector<int>& bandOf, int k, double& y, double& slope) {
    std::vector<int> near;
    const int m = static_cast<int>(bandOf.size());
    for (int d = 1; d < m && near.size() < 3; ++d) {
        if (k - d >= 0 && bandOf[k - d] >= 0 && near.size() < 3) near.push_back(k - d);
        if (k + d < m && bandOf[k + d] >= 0 && near.size() < 3) near.push_back(k + d);
    }
    if (near.size() < 2) return false;
    const double u = in.u[k];
    auto Y = [&](int s) { return in.y[bandOf[s]]; };
    // Line through the two nearest.
    double u0 = in.u[near[0]], u1 = in.u[near[1]];
    slope = (Y(near[1]) - Y(near[0])) / (u1 - u0);
    y = Y(near[0]) + slope * (u - u0);
    if (near.size() == 3) {
        double u2 = in.u[near[2]];
        double lo = std::min({u0, u1, u2}), hi = std::max({u0, u1, u2});
        if (u >= lo - 0.5 * (hi - lo) && u <= hi + 0.5 * (hi - lo)) {
            // Lagrange parabola through the three.
            double y0 = Y(near[0]), y1 = Y(near[1]), y2 = Y(near[2]);
            double l0 = (u - u1) * (u - u2) / ((u0 - u1) * (u0 - u2));
            double l1 = (u - u0) * (u - u2) / ((u1 - u0) * (u1 - u2));
            double l2 = (u - u0) * (u - u1) / ((u2 - u0) * (u2 - u1));
            y = l0 * y0 + l1 * y1 + l2 * y2;
            slope = y0 * ((u - u1) + (u - u2)) / ((u0 - u1) * (u0 - u2)) +
                    y1 * ((u - u0) + (u - u2)) / ((u1 - u0) * (u1 - u2)) +
                    y2 * ((u - u0) + (u - u1)) / ((u2 - u0) * (u2 - u1));
        }
    }
    return std::isfinite(y);
}

// Tries to give size k a band; true when it took one.
bool TakeSize(const MatchInput& in, Hypothesis& h, int k, std::vector<bool>& used) {
    double y = 0, slope = 0;
    if (!Foretell(in, h.bandOf, k, y, slope)) return false;
    if (y < 0 || y > in.height - 1) {
        h.offPicture[k] = true;
        return false;
    }
    // The spacing to the neighbouring sizes there; a band within a third of it is taken.
    const int m = static_cast<int>(in.u.size());
    double spacing = std::numeric_limits<double>::infinity();
    if (k > 0) spacing = std::min(spacing, std::fabs(slope * (in.u[k - 1] - in.u[k])));
    if (k + 1 < m) spacing = std::min(spacing, std::fabs(slope * (in.u[k + 1] - in.u[k])));
    // Bands in order: after the band of the nearest matched larger size, before the next one.
    int after = -1, before = static_cast<int>(in.y.size());
    for (int s = k - 1; s >= 0; --s)
        if (h.bandOf[s] >= 0) {
            after = h.bandOf[s];
            break;
        }
    for (int s = k + 1; s < m; ++s)
        if (h.bandOf[s] >= 0) {
            before = h.bandOf[s];
            break;
        }
    // Between matched sizes the place is well foretold; beyond the last one the curve bends
    // where it cannot be seen, so half the spacing is allowed there.
    // A place foretold from far away is less sure: a fifth of the distance to the nearest
    // matched band is allowed as well.
    const bool beyond = after < 0 || before >= static_cast<int>(in.y.size());
    double reach = std::numeric_limits<double>::infinity();
    for (int s = 0; s < m; ++s)
        if (h.bandOf[s] >= 0) reach = std::min(reach, std::fabs(in.y[h.bandOf[s]] - y));
    const double tolerance = std::max({2.0, (beyond ? 0.5 : 0.35) * spacing, 0.2 * reach});
    int best = -1;
    double bestDistance = tolerance;
    for (int i = after + 1; i < before; ++i)
        if (!used[i] && std::fabs(in.y[i] - y) <= bestDistance) {
            best = i;
            bestDistance = std::fabs(in.y[i] - y);
        }
    if (best < 0) return false;
    h.bandOf[k] = best;
    used[best] = true;
    h.misfit[k] = (bestDistance / tolerance) * (bestDistance / tolerance);
    return true;
}

// Grows a match from two anchors and prices it.
Hypothesis Grow(const MatchInput& in, int i1, int k1, int i2, int k2) {
    const int m = static_cast<int>(in.u.size()), n = static_cast<int>(in.y.size());
    Hypothesis h;
    h.bandOf.assign(m, -1);
    h.misfit.assign(m, 0.0);
    h.offPicture.assign(m, false);
    std::vector<bool> used(n, false);
    h.bandOf[k1] = i1;
    h.bandOf[k2] = i2;
    used[i1] = used[i2] = true;
    for (int k = k1 + 1; k < k2; ++k) TakeSize(in, h, k, used);
    for (int k = k2 + 1; k < m; ++k) TakeSize(in, h, k, used);
    for (int k = k1 - 1; k >= 0; --k) TakeSize(in, h, k, used);
    // Sizes skipped on the way may find their band now that both sides are known.
    for (int k = 0; k < m; ++k)
        if (h.bandOf[k] < 0 && !h.offPicture[k]) TakeSize(in, h, k, used);

    double cost = 0;
    int first = n, last = -1;
    std::vector<double> offsets;
    for (int k = 0; k < m; ++k) {
        if (h.bandOf[k] >= 0) {
            cost += h.misfit[k];
            first = std::min(first, h.bandOf[k]);
            last = std::max(last, h.bandOf[k]);
            if (!in.saturated[h.bandOf[k]] && in.intensity[h.bandOf[k]] > 0)
                offsets.push_back(std::log(in.intensity[h.bandOf[k]]) - in.logMass[k]);
        } else if (h.offPicture[k]) {
            cost += OffPictureCost;
        } else {
            // A size closer to a neighbour than a band is wide is expected to run together
            // with it, and costs little when missing.
            double y = 0, slope = 0;
            bool close = false;
            if (Foretell(in, h.bandOf, k, y, slope))
                for (int j : {k - 1, k + 1})
                    if (j >= 0 && j < m && std::fabs(slope * (in.u[j] - in.u[k])) < in.typicalWidth) close = true;
            cost += close ? OffPictureCost : MissCost;
        }
    }
    const double typical = in.typicalIntensity;
    // A ladder lane shows its ladder alone: every band left out costs, the more the brighter
    // it is (and more between the matched ones than beyond them).
    for (int i = 0; i < n; ++i)
        if (!used[i]) cost += (i > first && i < last ? 0.5 : 0.25) + std::min(1.0, in.intensity[i] / typical);
    if (in.massesDiffer && offsets.size() >= 3) {
        std::vector<double> copy = offsets;
        const double centre = Median(copy);
        for (double o : offsets) {
            double d = (o - centre) / IntensitySpread;
            cost += 0.5 * std::min(d * d, 4.0);
        }
    }
    h.cost = cost;
    return h;
}

} // namespace

Problem MatchLadder(const LaneResult& lane, const Ladder& ladder, LadderMatch& match) {
    MatchInput in;
    for (const Band& b : lane.bands) {
        in.y.push_back(b.y);
        in.intensity.push_back(b.intensity);
        in.width.push_back(b.width);
        in.saturated.push_back(b.saturated);
    }
    in.height = lane.trace.bottom + 1;
    for (const LadderBand& b : ladder.bands) {
        in.u.push_back(std::log(b.sizeKb));
        in.logMass.push_back(std::log(b.mass));
        if (b.mass != ladder.bands.front().mass) in.massesDiffer = true;
    }
    const int n = static_cast<int>(in.y.size()), m = static_cast<int>(in.u.size());
    std::vector<double> copy = in.intensity;
    in.typicalIntensity = std::max(Median(copy), 1e-9);
    copy = in.width;
    in.typicalWidth = Median(copy);
    if (n < 3)
        return Fail(ProblemCode::Invalid, "the lane shows " + std::to_string(n) +
                                              " bands: too few for a ladder");
    Hypothesis best;
    for (int i1 = 0; i1 < n; ++i1)
        for (int i2 = i1 + 1; i2 < std::min(n, i1 + 4); ++i2)
            for (int k1 = 0; k1 < m; ++k1)
                for (int k2 = k1 + 1; k2 < std::min(m, k1 + 4); ++k2) {
                    Hypothesis h = Grow(in, i1, k1, i2, k2);
                    if (h.cost < best.cost) best = std::move(h);
                }
    LadderMatch result;
    result.sizesTotal = m;
    result.size.assign(n, -1);
    result.size2.assign(n, -1);
    result.cost = best.cost;
    for (int k = 0; k < m; ++k)
        if (best.bandOf[k] >= 0) {
            result.size[best.bandOf[k]] = k;
            ++result.sizesMatched;
        }
    // A size without a band whose foretold place lies inside a neighbour's band ran together
    // with it.
    for (int k = 0; k < m; ++k) {
        if (best.bandOf[k] >= 0) continue;
        double y = 0, slope = 0;
        if (!Foretell(in, best.bandOf, k, y, slope)) continue;
        for (int neighbour : {k - 1, k + 1}) {
            if (neighbour < 0 || neighbour >= m || best.bandOf[neighbour] < 0) continue;
            int i = best.bandOf[neighbour];
            if (result.size2[i] < 0 && std::fabs(in.y[i] - y) <= 0.6 * in.width[i]) {
                result.size2[i] = k;
                ++result.sizesMerged;
                break;
            }
        }
    }
    result.quality = std::clamp(1.0 - best.cost / (MissCost * m), 0.0, 1.0);
    if (result.sizesMatched < 3 || 2 * (result.sizesMatched + result.sizesMerged) < m)
        return Fail(ProblemCode::Invalid,
                    "only " + std::to_string(result.sizesMatched + result.sizesMerged) + " of the " +
                        std::to_string(m) + " sizes of " + ladder.title + " match its bands");
    match = std::move(result);
    return {};
}

namespace {

// Coordinates along and across the lanes, the gel's tilt taken out.
struct Frame {
    double slope = 0, norm = 1;
    double Along(double x, double y) const { return (slope * x + y) / norm; }
    double Across(double x, double y) const { return (x - slope * y) / norm; }
};

// How the gel ran across its width, from the tilt of its bands: a band runs the distance D
// its size gives from the wells (a line at along-position v0, across the middle, tilted by tw)
// times F(d) = 1 + g d + k d^2, d its distance across from the middle of the lanes. A smile is
// k < 0 (the outer lanes run less far), g a gel that runs faster on one side. The tilt of a
// band is then dv/dw = tw + (v - v0) (g + 2 k d) (to first order), a plane in (1, v, v d, d)
// fitted to every strong band of every lane; each band's place is then the place it would
// have in the middle: v0 + (v - v0 - tw d) / F(d).
struct Field {
    double mid = 0, v0 = 0, tw = 0, g = 0, k = 0;
    bool measured = false; // the tilts were measured: Place uses the field
    bool uneven = false;   // and the gel ran unevenly across by a third of a pixel or more
    double Factor(double d) const { return 1 + g * d + k * d * d; }
};

struct Geometry {
    Frame frame;
    Field field;
    double Across(double x, double y) const { return frame.Across(x, y); }
    // The along-position a point would have in the middle of the gel.
    double Place(double x, double y) const {
        const double v = frame.Along(x, y);
        if (!field.measured) return v;
        const double d = frame.Across(x, y) - field.mid;
        return field.v0 + (v - field.v0 - field.tw * d) / field.Factor(d);
    }
};

Field FitField(const GelAnalysis& gel, const Frame& f, double middleRow, double height) {
    Field field;
    const double left = f.Across(gel.lanes.front().trace.CentreAt(middleRow), middleRow);
    const double right = f.Across(gel.lanes.back().trace.CentreAt(middleRow), middleRow);
    field.mid = 0.5 * (left + right);
    std::vector<double> vs, ds, ts, ws;
    for (const LaneResult& lane : gel.lanes)
        for (const Band& b : lane.bands) {
            if (!b.tiltKnown) continue;
            vs.push_back(f.Along(b.x, b.y) / height); // scaled to about 0..1 for the fit
            ds.push_back((f.Across(b.x, b.y) - field.mid) / height);
            ts.push_back((f.slope + b.tilt) / (1 - f.slope * b.tilt));
            ws.push_back(std::min(std::sqrt(b.height / std::max(lane.noise, 1e-9)), 30.0));
        }
    if (vs.size() < 8) return field;
    const double spread = *std::max_element(ds.begin(), ds.end()) - *std::min_element(ds.begin(), ds.end());
    if (spread * height < 0.3 * (right - left)) return field;
    std::vector<double> c(4, 0.0);
    std::vector<bool> kept(vs.size(), true);
    for (int round = 0; round < 3; ++round) {
        // Normal equations of t = c0 + c1 v + c2 v d + c3 d over the bands kept.
        double a[4][4] = {}, r[4] = {};
        for (std::size_t i = 0; i < vs.size(); ++i) {
            if (!kept[i]) continue;
            const double p[4] = {1, vs[i], vs[i] * ds[i], ds[i]};
            for (int j = 0; j < 4; ++j) {
                r[j] += ws[i] * p[j] * ts[i];
                for (int l = 0; l < 4; ++l) a[j][l] += ws[i] * p[j] * p[l];
            }
        }
        for (int col = 0; col < 4; ++col) {
            int pivot = col;
            for (int row = col + 1; row < 4; ++row)
                if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
            if (std::fabs(a[pivot][col]) < 1e-12) return field;
            std::swap(a[col], a[pivot]);
            std::swap(r[col], r[pivot]);
            for (int row = col + 1; row < 4; ++row) {
                const double m = a[row][col] / a[col][col];
                for (int l = col; l < 4; ++l) a[row][l] -= m * a[col][l];
                r[row] -= m * r[col];
            }
        }
        for (int j = 3; j >= 0; --j) {
            double sum = r[j];
            for (int l = j + 1; l < 4; ++l) sum -= a[j][l] * c[l];
            c[j] = sum / a[j][j];
        }
        std::vector<double> residuals;
        for (std::size_t i = 0; i < vs.size(); ++i)
            if (kept[i]) residuals.push_back(std::fabs(ts[i] - c[0] - c[1] * vs[i] - c[2] * vs[i] * ds[i] - c[3] * ds[i]));
        const double limit = 3 * 1.4826 * Median(residuals) + 1e-6;
        for (std::size_t i = 0; i < vs.size(); ++i)
            if (kept[i] && std::fabs(ts[i] - c[0] - c[1] * vs[i] - c[2] * vs[i] * ds[i] - c[3] * ds[i]) > limit)
                kept[i] = false;
    }
    // The field must explain the tilts clearly better than one common tilt does (an F ratio
    // of 10 for its three terms more), else a straight gel would be bent by noise.
    double whole = 0, common = 0, weightSum = 0, meanTilt = 0;
    int used = 0;
    for (std::size_t i = 0; i < vs.size(); ++i)
        if (kept[i]) {
            weightSum += ws[i];
            meanTilt += ws[i] * ts[i];
            ++used;
        }
    meanTilt /= weightSum;
    for (std::size_t i = 0; i < vs.size(); ++i)
        if (kept[i]) {
            const double e = ts[i] - c[0] - c[1] * vs[i] - c[2] * vs[i] * ds[i] - c[3] * ds[i];
            whole += ws[i] * e * e;
            common += ws[i] * (ts[i] - meanTilt) * (ts[i] - meanTilt);
        }
    if (used <= 8 || (common - whole) / 3 < 10 * whole / (used - 4)) {
        // No uneven run, but the bands' common tilt is known better than the lanes': points
        // of one size lie along the bands, so that tilt is taken out.
        field.tw = meanTilt;
        field.measured = true;
        return field;
    }
    // Back to pixels: k = c2 / (2 H^2), g = c1 / H, v0 = -c3 / c2 * H (when there is a smile to
    // place it; else the top of the picture, where the wells are).
    field.k = c[2] / (2 * height * height);
    field.g = c[1] / height;
    field.v0 = std::fabs(c[2]) > 1e-9 ? std::clamp(-c[3] / c[2], -0.5, 1.0) * height : 0;
    field.tw = c[0] + field.g * field.v0;
    // Only a field that moves some band by a third of a pixel is worth applying.
    double largest = 0;
    for (const LaneResult& lane : gel.lanes)
        for (const Band& b : lane.bands) {
            const double v = f.Along(b.x, b.y), d = f.Across(b.x, b.y) - field.mid;
            if (field.Factor(d) <= 0.5) return Field{field.mid, 0, meanTilt, 0, 0, true, false};
            largest = std::max(largest, std::fabs(field.v0 + (v - field.v0 - field.tw * d) / field.Factor(d) - v));
        }
    field.measured = true;
    field.uneven = largest >= 0.33;
    return field;
}

// One ladder lane's knots: along-position and log size of each matched band of its own.
struct LadderCurve {
    double across = 0;
    Spline placeOf; // log size -> along (the smoother way round: a gel's curve flattens at both
                    // ends in place against size, where size against place grows steep)
    std::vector<double> u;
    double firstAlong = 0, lastAlong = 0, spacing = 0;
};

bool BuildCurve(const LaneResult& lane, const Ladder& ladder, const LadderMatch& match, const Geometry& g,
                double middleRow, LadderCurve& curve) {
    std::vector<std::pair<double, double>> knots; // along, log size
    // A band of two sizes that ran together stands at their mean, weighed by their masses.
    for (std::size_t i = 0; i < lane.bands.size(); ++i) {
        if (match.size[i] < 0) continue;
        const LadderBand& a = ladder.bands[match.size[i]];
        double u = std::log(a.sizeKb);
        if (match.size2[i] >= 0) {
            const LadderBand& b = ladder.bands[match.size2[i]];
            u = (a.mass * u + b.mass * std::log(b.sizeKb)) / (a.mass + b.mass);
        }
        knots.push_back({g.Place(lane.bands[i].x, lane.bands[i].y), u});
    }
    std::sort(knots.begin(), knots.end());
    if (knots.size() < 2) return false;
    std::vector<double> v, u;
    for (auto& k : knots) {
        v.push_back(k.first);
        u.push_back(k.second);
    }
    std::vector<double> ru(u.rbegin(), u.rend()), rv(v.rbegin(), v.rend());
    if (!MakeSpline(ru, rv, curve.placeOf)) return false;
    curve.u = u;
    curve.firstAlong = v.front();
    curve.lastAlong = v.back();
    curve.spacing = (v.back() - v.front()) / (v.size() - 1);
    curve.across = g.Across(lane.trace.CentreAt(middleRow), middleRow);
    return true;
}

// The log size at along-position v by a curve of position against log size (decreasing):
// found by bisection, beyond the knots along the curve's straight continuation.
double LogSizeAt(const Spline& placeOf, double v) {
    double lo = placeOf.x.front() - 5, hi = placeOf.x.back() + 5; // e^5: far beyond any ladder
    if (v >= placeOf(lo)) return lo;
    if (v <= placeOf(hi)) return hi;
    for (int i = 0; i < 60; ++i) {
        double mid = 0.5 * (lo + hi);
        (placeOf(mid) > v ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The sizes of a lane's bands through a curve; outside: beyond the knots by more than half
// their mean spacing.
void SizeBands(LaneResult& lane, const Spline& placeOf, double first, double last, double spacing,
               const Geometry& g) {
    for (Band& b : lane.bands) {
        double v = g.Place(b.x, b.y);
        b.sizeKb = std::exp(LogSizeAt(placeOf, v));
        b.outside = v < first - 0.5 * spacing || v > last + 0.5 * spacing;
    }
}

// Two or three fragments in one band: in a digest every fragment is there once, so a band's
// intensity goes with its size; a band as bright as two of its size holds two. Each lane is
// judged by its own bands alone: lanes hold different molecules at different loads, so the
// light a kB gives differs from lane to lane many times over. Of two bands the fainter for its
// size is taken for one fragment, and when the other is more than three times as bright for
// its size, neither tells the other's count (a faint band of noise, a partial digest): both are
// one; a lone band is one. A band less than CountedHeight times its lane's noise high (a
// small fragment a few levels above the background of an 8-bit picture or a JPEG) is one too,
// and is no reference: the rounding of its background moves its intensity by as much as a
// second fragment would.
constexpr double CountedHeight = 10;

void CountCopies(GelAnalysis& gel) {
    auto ratio = [](const Band& b) { return b.intensity / b.sizeKb; };
    for (LaneResult& lane : gel.lanes) {
        if (lane.ladder) continue;
        auto counts = [&](const Band& b) {
            return !b.saturated && !b.outside && b.sizeKb > 0 && b.intensity > 0 && b.height >= CountedHeight * lane.noise;
        };
        std::vector<double> own;
        for (const Band& b : lane.bands)
            if (counts(b)) own.push_back(ratio(b));
        const double reference = own.size() >= 3   ? Quantile(own, 0.4)
                                 : own.size() == 2 ? std::min(own[0], own[1])
                                                   : 0;
        for (Band& b : lane.bands) {
            b.copies = 1;
            if (!counts(b) || reference <= 0) continue;
            double r = ratio(b) / reference;
            if (own.size() == 2 && r > 3.5) continue;
            if (r >= 1.6) b.copies = std::min(3, static_cast<int>(std::lround(r)));
        }
    }
}

} // namespace

Problem CalibrateGel(GelAnalysis& gel, const Ladder& ladder, const std::vector<int>& ladderLanes,
                     CalibrationReport& report) {
    CalibrationReport out;
    const int laneCount = static_cast<int>(gel.lanes.size());
    if (ladderLanes.size() > 2) return Fail(ProblemCode::Invalid, "at most two ladder lanes are taken");
    for (int l : ladderLanes)
        if (l < 0 || l >= laneCount)
            return Fail(ProblemCode::Invalid, "there is no lane " + std::to_string(l + 1) + ": the picture shows " +
                                                  std::to_string(laneCount) + " lanes");
    if (ladderLanes.size() == 2 && ladderLanes[0] == ladderLanes[1])
        return Fail(ProblemCode::Invalid, "the two ladder lanes are one lane");
    if (ladderLanes.empty()) {
        // The lane that matches best; of equally good ones the outermost.
        int best = -1;
        double bestQuality = -1;
        LadderMatch bestMatch;
        for (int l = 0; l < laneCount; ++l) {
            LadderMatch m;
            if (MatchLadder(gel.lanes[l], ladder, m)) continue;
            double edge = std::min(l, laneCount - 1 - l) / static_cast<double>(laneCount);
            double q = m.quality - 0.02 * edge;
            if (q > bestQuality) {
                bestQuality = q;
                best = l;
                bestMatch = m;
            }
        }
        if (best < 0)
            return Fail(ProblemCode::Invalid, "no lane looks like " + ladder.title +
                                                  "; name the ladder lane with --ladder-lane");
        out.ladderLanes.push_back(best);
        out.matches.push_back(bestMatch);
        out.notes.push_back("lane " + std::to_string(best + 1) + " is taken for the ladder");
    } else {
        for (int l : ladderLanes) {
            LadderMatch m;
            if (Problem p = MatchLadder(gel.lanes[l], ladder, m))
                return Fail(p.code, "lane " + std::to_string(l + 1) + " is not " + ladder.title + ": " + p.reason);
            out.ladderLanes.push_back(l);
            out.matches.push_back(m);
        }
    }
    Geometry g;
    g.frame.slope = gel.slope;
    g.frame.norm = std::sqrt(1 + gel.slope * gel.slope);
    const double middleRow = 0.5 * (gel.lanes.front().trace.top + gel.lanes.front().trace.bottom);
    const double height = gel.lanes.front().trace.bottom + 1.0;
    g.field = FitField(gel, g.frame, middleRow, height);
    if (g.field.uneven) {
        out.fieldMeasured = true;
        const double left = g.Across(gel.lanes.front().trace.CentreAt(middleRow), middleRow) - g.field.mid;
        const double right = g.Across(gel.lanes.back().trace.CentreAt(middleRow), middleRow) - g.field.mid;
        out.leftRun = g.field.Factor(left);
        out.rightRun = g.field.Factor(right);
    }
    std::vector<LadderCurve> curves(out.ladderLanes.size());
    for (std::size_t j = 0; j < out.ladderLanes.size(); ++j) {
        LaneResult& lane = gel.lanes[out.ladderLanes[j]];
        lane.ladder = true;
        for (std::size_t i = 0; i < lane.bands.size(); ++i) {
            lane.bands[i].ladderBand = out.matches[j].size[i];
            lane.bands[i].ladderBand2 = out.matches[j].size2[i];
        }
        if (!BuildCurve(lane, ladder, out.matches[j], g, middleRow, curves[j]))
            return Fail(ProblemCode::Invalid, "lane " + std::to_string(out.ladderLanes[j] + 1) +
                                                  ": too few ladder bands of their own to size by");
        SizeBands(lane, curves[j].placeOf, curves[j].firstAlong, curves[j].lastAlong, curves[j].spacing, g);
    }
    if (curves.size() == 1) {
        for (LaneResult& lane : gel.lanes)
            if (!lane.ladder)
                SizeBands(lane, curves[0].placeOf, curves[0].firstAlong, curves[0].lastAlong, curves[0].spacing, g);
    } else {
        // What the gel's field leaves, the two ladders carry straight across between them.
        const LadderCurve& a = curves[0];
        const LadderCurve& b = curves[1];
        std::vector<double> grid = a.u;
        grid.insert(grid.end(), b.u.begin(), b.u.end());
        std::sort(grid.begin(), grid.end());
        grid.erase(std::unique(grid.begin(), grid.end(), [](double p, double q) { return std::fabs(p - q) < 1e-9; }),
                   grid.end());
        const double first = std::min(a.firstAlong, b.firstAlong), last = std::max(a.lastAlong, b.lastAlong);
        const double spacing = 0.5 * (a.spacing + b.spacing);
        for (LaneResult& lane : gel.lanes) {
            if (lane.ladder) continue;
            const double w = g.Across(lane.trace.CentreAt(middleRow), middleRow);
            // Log sizes rising, places falling: a place out of order is left out.
            std::vector<double> u, v;
            for (double at : grid) {
                const double va = a.placeOf(at), vb = b.placeOf(at);
                const double place = va + (vb - va) * (w - a.across) / (b.across - a.across);
                if (v.empty() || place < v.back() - 1e-6) {
                    u.push_back(at);
                    v.push_back(place);
                }
            }
            Spline curve;
            if (!MakeSpline(u, v, curve)) return Fail(ProblemCode::Invalid, "the two ladders give no curve");
            SizeBands(lane, curve, first, last, spacing, g);
        }
    }
    CountCopies(gel);
    report = std::move(out);
    return {};
}
