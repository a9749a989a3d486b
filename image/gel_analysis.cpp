// Which way round the picture is, and where its lanes run.
//
// Lanes are found from column profiles of horizontal strips: in each row the signal above the
// row's own low level (its 30th percentile), compressed by a square root so that faint lanes
// count beside saturated ones, summed per column over the strip. A lane is a plateau with a
// rising and a falling edge; the derivative of the profile shows the edges whatever the
// background's gradient. The gel's overall tilt is found first (the shift between the upper and
// lower half's edges), the strips are summed along it to find the lanes, then each lane is
// followed strip by strip (the place where its two edges stand out most) and its centre line
// fitted as a parabola in the row.
#include "image/gel_analysis.h"

#include <algorithm>
#include <cmath>

#include "image/capacities.h"
#include "image/gel_internal.h"
#include "image/profile_math.h"

namespace {

constexpr int JpegBlock = 8; // pixels a side of the blocks a JPEG is coded in

// Column profiles of horizontal strips, and the rows each covers.
struct Strips {
    int count = 0;
    std::vector<int> first, last;    // rows
    std::vector<Profile> columns;    // per strip, per column
    double Middle(int k) const { return 0.5 * (first[k] + last[k]); }
};

Strips ColumnProfiles(const Signal& signal) {
    const GreyImage& image = signal.image;
    Strips strips;
    strips.count = std::clamp(image.height / 48, 4, 24);
    static const std::vector<float> root = [] {
        std::vector<float> t(65536);
        for (int i = 0; i < 65536; ++i) t[i] = std::sqrt(static_cast<float>(i));
        return t;
    }();
    std::vector<double> sample, row(image.width);
    const int step = std::max(1, image.width / 512);
    for (int k = 0; k < strips.count; ++k) {
        int first = k * image.height / strips.count, last = (k + 1) * image.height / strips.count - 1;
        strips.first.push_back(first);
        strips.last.push_back(last);
        Profile column(image.width, 0.0);
        for (int y = first; y <= last; ++y) {
            signal.RowInto(y, row.data());
            sample.clear();
            for (int x = 0; x < image.width; x += step) sample.push_back(row[x]);
            const double low = Quantile(sample, 0.3);
            for (int x = 0; x < image.width; ++x) {
                double above = row[x] - low;
                if (above > 0) column[x] += root[static_cast<int>(above)];
            }
        }
        for (double& v : column) v /= (last - first + 1);
        // A JPEG codes the picture in blocks of 8 x 8 pixels, and the rounding of its DCT (the
        // fast one of many encoders, ImageMagick's among them) lifts or lowers each column of
        // a block a little, the same in every block. Near the background's level, where the
        // square root is steep, that bias becomes a ripple of 8 columns as strong as the edges
        // of faint lanes: it is taken out.
        if (image.format == "JPEG") column = PeriodSmooth(column, JpegBlock);
        strips.columns.push_back(std::move(column));
    }
    return strips;
}

// The derivative of a column profile over a distance of 2 * reach, lightly smoothed.
Profile Edges(const Profile& column, int reach) {
    const int n = static_cast<int>(column.size());
    Profile d(column.size(), 0.0);
    for (int x = 0; x < n; ++x)
        d[x] = column[std::min(n - 1, x + reach)] - column[std::max(0, x - reach)];
    return BoxSmooth(d, 3);
}

double Interpolate(const Profile& p, double x) {
    const int n = static_cast<int>(p.size());
    if (x <= 0) return p[0];
    if (x >= n - 1) return p[n - 1];
    int i = static_cast<int>(x);
    double t = x - i;
    return p[i] * (1 - t) + p[i + 1] * t;
}

// The shift (pixels, sub-pixel) of b against a within +-reach that makes them agree best.
double BestShift(const Profile& a, const Profile& b, int reach) {
    const int n = static_cast<int>(a.size());
    std::vector<double> score(2 * static_cast<std::size_t>(reach) + 1, 0.0);
    for (int s = -reach; s <= reach; ++s) {
        double sum = 0;
        for (int x = std::max(0, -s); x < std::min(n, n - s); ++x) sum += a[x] * b[x + s];
        score[s + reach] = sum;
    }
    int best = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    double shift = best - reach;
    if (best > 0 && best < 2 * reach) {
        double l = score[best - 1], c = score[best], r = score[best + 1];
        double den = l - 2 * c + r;
        if (den < 0) shift += 0.5 * (l - r) / den;
    }
    return shift;
}

// A lane as first found: its edges on the profile summed along the gel's tilt.
struct Candidate {
    double left = 0, right = 0, strength = 0;
    double Centre() const { return 0.5 * (left + right); }
};

std::vector<Candidate> FindCandidates(const Profile& total, int reach) {
    Profile d = Edges(total, reach);
    std::vector<double> magnitude(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) magnitude[i] = std::fabs(d[i]);
    const double strongest = magnitude.empty() ? 0 : *std::max_element(magnitude.begin(), magnitude.end());
    // The noise of the derivative from its lowest quarter (the quartile of |d| is 0.3186 sigma
    // for normal noise): lane edges take a large part of the columns of a gel of many narrow
    // lanes, and a median would count them as noise.
    const double sigma = std::max(Quantile(magnitude, 0.25) / 0.3186, 0.02 * strongest);
    const double threshold = std::max(6 * sigma, 1e-9);
    const int n = static_cast<int>(d.size());
    struct Edge {
        double at, value;
    };
    std::vector<Edge> edges;
    for (int x = 1; x + 1 < n; ++x) {
        bool rise = d[x] > threshold && d[x] >= d[x - 1] && d[x] > d[x + 1];
        bool fall = d[x] < -threshold && d[x] <= d[x - 1] && d[x] < d[x + 1];
        if (!rise && !fall) continue;
        double l = d[x - 1], c = d[x], r = d[x + 1], den = l - 2 * c + r;
        double at = x + (den != 0 ? 0.5 * (l - r) / den : 0);
        edges.push_back({at, c});
    }
    // The lanes' common width: the distance from a rising to a falling edge that the
    // strongest pairs share (a histogram of 2-pixel bins); then each rising edge, strongest
    // first, takes the free falling edge at about that distance. Edges of specks, and of
    // bands that end unevenly, are left over.
    const double minWidth = std::max(6.0, n / 200.0);
    std::vector<double> histogram(n / 2 + 2, 0.0);
    for (const Edge& r : edges)
        for (const Edge& f : edges)
            if (r.value > 0 && f.value < 0 && f.at - r.at >= minWidth && f.at - r.at < n / 2.0)
                histogram[static_cast<std::size_t>((f.at - r.at) / 2)] += std::min(r.value, -f.value);
    histogram = BoxSmooth(histogram, 3);
    const double common = 2.0 * (std::max_element(histogram.begin(), histogram.end()) - histogram.begin()) + 1;
    std::vector<std::size_t> rises;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].value > 0) rises.push_back(i);
    std::sort(rises.begin(), rises.end(), [&](std::size_t a, std::size_t b) { return edges[a].value > edges[b].value; });
    std::vector<bool> fallUsed(edges.size(), false);
    std::vector<Candidate> candidates;
    for (std::size_t r : rises) {
        int best = -1;
        double bestStrength = 0;
        for (std::size_t f = r + 1; f < edges.size(); ++f) {
            if (edges[f].value >= 0 || fallUsed[f]) continue;
            double w = edges[f].at - edges[r].at;
            if (w > 1.35 * common) break;
            double strength = std::min(edges[r].value, -edges[f].value);
            if (w >= 0.65 * common && strength > bestStrength) {
                best = static_cast<int>(f);
                bestStrength = strength;
            }
        }
        if (best < 0) continue;
        Candidate c{edges[r].at, edges[best].at, bestStrength};
        bool overlaps = false;
        for (const Candidate& o : candidates)
            if (c.left < o.right && o.left < c.right) overlaps = true;
        if (overlaps) continue;
        fallUsed[best] = true;
        candidates.push_back(c);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.left < b.left; });
    return candidates;
}

// Keeps the candidates of the common width (lanes are cut by one comb), the strongest when
// the number of lanes is known, and fills in lanes too faint to show, by the pitch.
std::vector<Candidate> ChooseLanes(std::vector<Candidate> candidates, int wanted, double width,
                                   double& laneWidth) {
    std::vector<double> widths;
    for (const Candidate& c : candidates)
        if (c.right - c.left >= std::max(6.0, width / 200)) widths.push_back(c.right - c.left);
    if (widths.empty()) return {};
    laneWidth = Median(widths);
    std::vector<Candidate> kept;
    for (const Candidate& c : candidates) {
        double w = c.right - c.left;
        if (w >= 0.6 * laneWidth && w <= 1.45 * laneWidth) kept.push_back(c);
    }
    if (wanted > 0 && static_cast<int>(kept.size()) > wanted) {
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& a, const Candidate& b) { return a.strength > b.strength; });
        kept.resize(wanted);
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& a, const Candidate& b) { return a.left < b.left; });
    }
    // A gap of two pitches or more between lanes holds lanes without bands (the comb spaces
    // its wells evenly): they are put in, as many as fit the gap (and the number wanted).
    if (kept.size() >= 3 && (wanted == 0 || static_cast<int>(kept.size()) < wanted)) {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < kept.size(); ++i) gaps.push_back(kept[i].Centre() - kept[i - 1].Centre());
        const double pitch = Median(gaps);
        std::vector<Candidate> filled;
        for (std::size_t i = 1; i < kept.size(); ++i) {
            double gap = kept[i].Centre() - kept[i - 1].Centre();
            if (gap < 1.6 * pitch) continue;
            int missing = static_cast<int>(std::lround(gap / pitch)) - 1;
            for (int m = 1; m <= missing && (wanted == 0 || static_cast<int>(kept.size() + filled.size()) < wanted); ++m) {
                double c = kept[i - 1].Centre() + gap * m / (missing + 1);
                filled.push_back({c - laneWidth / 2, c + laneWidth / 2, 0});
            }
        }
        kept.insert(kept.end(), filled.begin(), filled.end());
        std::sort(kept.begin(), kept.end(),
                  [](const Candidate& a, const Candidate& b) { return a.left < b.left; });
    }
    if (wanted > 0 && static_cast<int>(kept.size()) < wanted && kept.size() >= 2) {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < kept.size(); ++i) gaps.push_back(kept[i].Centre() - kept[i - 1].Centre());
        const double pitch = Median(gaps);
        // Beyond the outer lanes, on the side with more room, while there is room.
        while (static_cast<int>(kept.size()) < wanted) {
            double r = kept.back().Centre() + pitch, l = kept.front().Centre() - pitch;
            bool roomRight = r + laneWidth / 2 <= width, roomLeft = l - laneWidth / 2 >= 0;
            if (!roomRight && !roomLeft) break;
            if (roomRight && (!roomLeft || width - r >= l))
                kept.push_back({r - laneWidth / 2, r + laneWidth / 2, 0});
            else
                kept.insert(kept.begin(), Candidate{l - laneWidth / 2, l + laneWidth / 2, 0});
        }
    }
    return kept;
}

// Follows a lane strip by strip from its trace, and fits the centre line anew.
// Returns the number of strips the fit rests on (0: the trace is as it was).
int FollowLane(const Strips& strips, const std::vector<Profile>& edges, double pitch, LaneTrace& trace,
               int height) {
    std::vector<double> ys, xs, weights;
    const double half = trace.width / 2;
    const int reach = std::max(2, static_cast<int>(std::min(pitch / 4, trace.width / 3)));
    for (int k = 0; k < strips.count; ++k) {
        const Profile& d = edges[k];
        std::vector<double> mags(d.size());
        for (std::size_t i = 0; i < d.size(); ++i) mags[i] = std::fabs(d[i]);
        // The noise of the edges, at least a fiftieth of the strongest (a picture of few levels,
        // or a JPEG, is often flat to the last level between its bands).
        const double strongest = *std::max_element(mags.begin(), mags.end());
        const double sigma = std::max({1.4826 * Median(mags), 0.02 * strongest, 1e-9});
        const double y = strips.Middle(k), predicted = trace.CentreAt(y);
        double bestScore = -1e300;
        int best = 0;
        std::vector<double> score(2 * static_cast<std::size_t>(reach) + 1);
        for (int s = -reach; s <= reach; ++s) {
            double c = predicted + s;
            // Both edges must stand out: a speck beside one edge cannot make a lane.
            score[s + reach] = std::min(Interpolate(d, c - half), -Interpolate(d, c + half));
            if (score[s + reach] > bestScore) {
                bestScore = score[s + reach];
                best = s;
            }
        }
        if (bestScore < 5 * sigma || best == -reach || best == reach) continue;
        double l = score[best + reach - 1], c = score[best + reach], r = score[best + reach + 1];
        double den = l - 2 * c + r, shift = best + (den < 0 ? 0.5 * (l - r) / den : 0);
        // The strip must show the lane: more signal inside its edges than in the gaps beside it
        // (a strip without the lane's bands offers only the edges of specks and JPEG blocks).
        const Profile& column = strips.columns[k];
        const double centre = predicted + shift, gap = std::max(2.0, (pitch - trace.width) / 2);
        auto mean = [&](double from, double to) {
            double sum = 0;
            int count = 0;
            for (double x = from; x <= to; x += 1, ++count) sum += Interpolate(column, x);
            return count ? sum / count : 0.0;
        };
        const double inside = mean(centre - 0.4 * trace.width, centre + 0.4 * trace.width);
        const double outside = 0.5 * (mean(centre - half - gap, centre - half - 1) + mean(centre + half + 1, centre + half + gap));
        if (inside - outside < 0.1 * inside) continue;
        ys.push_back(y);
        xs.push_back(predicted + shift);
        weights.push_back(std::min(bestScore / sigma, 50.0));
    }
    // Rows are scaled to 0..1 for the fit, which keeps the normal equations well conditioned.
    // Strips that disagree with the others (a speck, a neighbour's band) are left out, and the
    // fit made again, until none is left out.
    std::vector<double> yn(ys.size()), c;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        yn[i] = ys[i] / height;
        weights[i] = std::sqrt(weights[i]);
    }
    int degree = 1;
    for (int round = 0; round < 4; ++round) {
        std::vector<double> fy, fx, fw;
        for (std::size_t i = 0; i < ys.size(); ++i)
            if (weights[i] > 0) {
                fy.push_back(yn[i]);
                fx.push_back(xs[i]);
                fw.push_back(weights[i]);
            }
        if (fy.size() < 2) return 0;
        const double span = (fy.back() - fy.front()) * height;
        degree = fy.size() >= 5 && span >= 0.4 * height ? 2 : 1;
        if (!FitPolynomial(fy, fx, fw, degree, c)) return 0;
        if (degree == 2 && std::fabs(c[2]) * 0.25 > pitch / 3) {
            degree = 1;
            if (!FitPolynomial(fy, fx, fw, degree, c)) return 0;
        }
        std::vector<double> residuals;
        for (std::size_t i = 0; i < ys.size(); ++i)
            if (weights[i] > 0) residuals.push_back(std::fabs(xs[i] - Polynomial(c, yn[i])));
        const double limit = std::max(1.5, 3 * 1.4826 * Median(residuals));
        bool dropped = false;
        for (std::size_t i = 0; i < ys.size(); ++i)
            if (weights[i] > 0 && std::fabs(xs[i] - Polynomial(c, yn[i])) > limit) {
                weights[i] = 0;
                dropped = true;
            }
        if (!dropped) break;
    }
    trace.a = c[0];
    trace.b = c[1] / height;
    trace.c = degree == 2 ? c[2] / (static_cast<double>(height) * height) : 0;
    trace.top = strips.first[0];
    trace.bottom = strips.last[strips.count - 1];
    return static_cast<int>(std::count_if(weights.begin(), weights.end(), [](double w) { return w > 0; }));
}

// The lanes of one gel share its geometry: a tilt, and a bend that grows towards the sides.
// The slope at the middle row and the bend of every lane are replaced by a straight line
// across the gel through the lanes' own (weighted by the strips each rests on, lanes that
// disagree left out), each lane keeping its own place at the middle row.
void ShareGeometry(std::vector<LaneResult>& lanes, const std::vector<int>& support, double middle) {
    std::vector<double> xs, slopes, bends, weights;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const LaneTrace& t = lanes[i].trace;
        xs.push_back(t.CentreAt(middle));
        slopes.push_back(t.SlopeAt(middle));
        bends.push_back(t.c);
        weights.push_back(static_cast<double>(support[i]));
    }
    if (std::count_if(weights.begin(), weights.end(), [](double w) { return w > 0; }) < 3) return;
    std::vector<double> slopeLine, bendLine;
    for (int round = 0; round < 3; ++round) {
        if (!FitPolynomial(xs, slopes, weights, 1, slopeLine) || !FitPolynomial(xs, bends, weights, 1, bendLine)) return;
        // A lane off either line is left out: the bend is judged by how far it moves the lane
        // over half the picture's height.
        std::vector<double> off, bent;
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (weights[i] > 0) {
                off.push_back(std::fabs(slopes[i] - Polynomial(slopeLine, xs[i])));
                bent.push_back(std::fabs(bends[i] - Polynomial(bendLine, xs[i])) * middle * middle);
            }
        const double slopeLimit = std::max(0.005, 3 * 1.4826 * Median(off));
        const double bendLimit = std::max(1.0, 3 * 1.4826 * Median(bent));
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (std::fabs(slopes[i] - Polynomial(slopeLine, xs[i])) > slopeLimit ||
                std::fabs(bends[i] - Polynomial(bendLine, xs[i])) * middle * middle > bendLimit)
                weights[i] = 0;
        if (std::count_if(weights.begin(), weights.end(), [](double w) { return w > 0; }) < 3) return;
    }
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        LaneTrace& t = lanes[i].trace;
        t.c = Polynomial(bendLine, xs[i]);
        t.b = Polynomial(slopeLine, xs[i]) - 2 * t.c * middle;
        t.a = xs[i] - (t.b + t.c * middle) * middle;
    }
}

// The gel's part of the picture: the frame round it is the columns and rows at the picture's
// edges that lie flat far off the gel's background on the bands' side (a scanner's white margin
// round bright bands, a grey tray, the black edge of a photo of dark bands). Their edge would
// be the strongest in the picture and hide the lanes', and their level the bands' top. A
// lane's column, or a row across the lanes, is mostly background between its bands, so its
// median stays near the gel's; only runs of them from the picture's edges are taken.
GelArea FindGelArea(const GreyImage& image, bool bright) {
    const Signal whole{image, bright, {0, 0, image.width - 1, image.height - 1, {}, {}, 0}};
    auto median = [&](int x0, int x1, int y0, int y1, std::vector<double>& sample) {
        sample.clear();
        const int sx = std::max(1, (x1 - x0 + 1) / 256), sy = std::max(1, (y1 - y0 + 1) / 256);
        for (int y = y0; y <= y1; y += sy)
            for (int x = x0; x <= x1; x += sx) sample.push_back(whole.At(x, y));
        return Median(sample);
    };
    std::vector<double> values, sample;
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(image.pixels.size()) / 250000.0)));
    for (int y = 0; y < image.height; y += step)
        for (int x = 0; x < image.width; x += step) values.push_back(whole.At(x, y));
    sample = values;
    const double background = Median(sample);
    for (double& v : sample) v = std::fabs(v - background);
    const double spread = 1.4826 * Median(sample);
    const double top = Quantile(values, 0.995);
    const double level = background + std::max(0.25 * (top - background), 20 * spread + 1);
    GelArea area{0, 0, image.width - 1, image.height - 1, {}, {}, background};
    const int most = image.width / 4, mostRows = image.height / 4;
    while (area.left < most && median(area.left, area.left, 0, image.height - 1, sample) > level) ++area.left;
    while (image.width - 1 - area.right < most && median(area.right, area.right, 0, image.height - 1, sample) > level)
        --area.right;
    while (area.top < mostRows && median(area.left, area.right, area.top, area.top, sample) > level) ++area.top;
    while (image.height - 1 - area.bottom < mostRows &&
           median(area.left, area.right, area.bottom, area.bottom, sample) > level)
        --area.bottom;
    // The corners: in the rows from the top and from the bottom, the runs of frame from either
    // side, until a row has none (wedges that narrow towards the middle of the height; a band
    // that reaches the picture's edge further down is not one of them).
    std::vector<int> first(image.height, area.left), last(image.height, area.right);
    long masked = 0;
    for (int from : {area.top, area.bottom}) {
        const int towards = from == area.top ? 1 : -1;
        for (int side : {1, -1}) {
            const int edge = side == 1 ? area.left : area.right;
            for (int y = from; y >= area.top && y <= area.bottom; y += towards) {
                int x = edge, run = 0;
                while (run < image.width / 2 && whole.At(x, y) > level) {
                    x += side;
                    ++run;
                }
                if (run == 0) break;
                (side == 1 ? first : last)[y] = x;
                masked += run;
            }
        }
    }
    // Corners smaller than a row (a speck of dust in a corner) are left as they are.
    if (masked > image.width) {
        area.rowLeft = std::move(first);
        area.rowRight = std::move(last);
    }
    area.background = median(area.left, area.right, area.top, area.bottom, sample);
    return area;
}

} // namespace

bool BandsAreBright(const GreyImage& image) {
    std::vector<double> sample;
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(image.pixels.size()) / 250000.0)));
    for (int y = 0; y < image.height; y += step)
        for (int x = 0; x < image.width; x += step) sample.push_back(image.At(x, y));
    std::vector<double> copy = sample;
    const double median = Median(copy);
    copy = sample;
    const double high = Quantile(copy, 0.995);
    copy = sample;
    const double low = Quantile(copy, 0.005);
    return high - median >= median - low;
}

Problem AnalyseGel(const GreyImage& image, const GelOptions& options, GelAnalysis& gel) {
    if (image.width < MinGelSide || image.height < MinGelSide)
        return Fail(ProblemCode::Invalid, "the picture is " + std::to_string(image.width) + " x " +
                                              std::to_string(image.height) +
                                              " pixels: too small to show a gel (at least " +
                                              std::to_string(MinGelSide) + " a side)");
    GelAnalysis result;
    result.brightBands = BandsAreBright(image) != options.invert;
    result.invertedByUser = options.invert;
    const Signal signal{image, result.brightBands, FindGelArea(image, result.brightBands)};
    const GelArea& area = signal.area;
    result.frame[0] = area.left;
    result.frame[1] = area.top;
    result.frame[2] = image.width - 1 - area.right;
    result.frame[3] = image.height - 1 - area.bottom;
    if (area.left + area.top + result.frame[2] + result.frame[3] > 0)
        result.notes.push_back("a frame round the gel is left out (" + std::to_string(area.left) + ", " +
                               std::to_string(area.top) + ", " + std::to_string(result.frame[2]) + " and " +
                               std::to_string(result.frame[3]) + " pixels at the left, top, right and bottom)");
    if (!area.rowLeft.empty())
        result.notes.push_back("the filled corners of a turned picture are left out");

    const Strips strips = ColumnProfiles(signal);
    const int reach = std::max(2, image.width / 512);
    std::vector<Profile> edges;
    for (const Profile& column : strips.columns) edges.push_back(Edges(column, reach));
    // The tilt: the shift of the lower half's edges against the upper half's.
    Profile upper(image.width, 0.0), lower(image.width, 0.0);
    double upperY = 0, lowerY = 0;
    const int halfCount = strips.count / 2;
    for (int k = 0; k < strips.count; ++k)
        for (int x = 0; x < image.width; ++x) (k < halfCount ? upper : lower)[x] += edges[k][x];
    for (int k = 0; k < strips.count; ++k) (k < halfCount ? upperY : lowerY) += strips.Middle(k);
    upperY /= halfCount;
    lowerY /= (strips.count - halfCount);
    // A gel turned by up to 5 degrees (tan 5 = 0.087); a larger reach could take a shift by a
    // whole lane for the tilt.
    const int tiltReach = std::max(2, static_cast<int>(0.087 * (lowerY - upperY)));
    const double slope = BestShift(upper, lower, tiltReach) / (lowerY - upperY);
    // The strips summed along the tilt, about the middle row.
    Profile total(image.width, 0.0);
    const double middle = image.height / 2.0;
    for (int k = 0; k < strips.count; ++k) {
        double shift = slope * (strips.Middle(k) - middle);
        for (int x = 0; x < image.width; ++x) total[x] += Interpolate(strips.columns[k], x + shift);
    }
    double laneWidth = 0;
    std::vector<Candidate> lanes =
        ChooseLanes(FindCandidates(total, reach), std::min(options.lanes, MaxGelLanes), image.width, laneWidth);
    if (lanes.empty())
        return Fail(ProblemCode::Invalid, "no lanes found: the picture shows no band in lanes");
    if (static_cast<int>(lanes.size()) > MaxGelLanes)
        return Fail(ProblemCode::TooLarge, "more than " + std::to_string(MaxGelLanes) +
                                               " lanes found; give their number with --lanes");
    if (options.lanes > 0 && static_cast<int>(lanes.size()) != options.lanes)
        result.notes.push_back(std::to_string(options.lanes) + " lanes were asked for, " +
                               std::to_string(lanes.size()) + " are found");
    double pitch = image.width;
    for (std::size_t i = 1; i < lanes.size(); ++i) pitch = std::min(pitch, lanes[i].Centre() - lanes[i - 1].Centre());

    std::vector<int> support;
    for (const Candidate& c : lanes) {
        LaneResult lane;
        lane.trace.width = laneWidth;
        lane.trace.b = slope;
        lane.trace.a = c.Centre() - slope * middle;
        lane.trace.top = 0;
        lane.trace.bottom = image.height - 1;
        int used = 0;
        for (int pass = 0; pass < 2; ++pass) used = FollowLane(strips, edges, pitch, lane.trace, image.height);
        support.push_back(used);
        result.lanes.push_back(lane);
    }
    ShareGeometry(result.lanes, support, middle);
    std::vector<double> slopes;
    for (const LaneResult& lane : result.lanes) slopes.push_back(lane.trace.SlopeAt(middle));
    result.slope = Median(slopes);

    // Saturation: the picture's top signal, when many pixels come within a few levels of it
    // (JPEG leaves a clipped band a little uneven); a sample that high is saturated.
    std::vector<int> histogram(65536, 0);
    for (int y = area.top; y <= area.bottom; ++y) {
        const std::uint16_t* row = image.Row(y);
        for (int x = area.First(y); x <= area.Last(y); ++x) ++histogram[result.brightBands ? row[x] : 65535 - row[x]];
    }
    const std::size_t enough = std::max<std::size_t>(
        20, static_cast<std::size_t>(area.right - area.left + 1) * static_cast<std::size_t>(area.bottom - area.top + 1) / 2000);
    const int step = 65535 / ((1 << std::clamp(image.sourceBits, 1, 16)) - 1);
    const int closeBy = image.format == "JPEG" ? 8 * step : image.sourceBits <= 8 ? 3 * step : 64;
    int top = 65535;
    while (top > 0 && histogram[top] == 0) --top;
    std::size_t near = 0;
    for (int v = std::max(0, top - closeBy); v <= top; ++v) near += static_cast<std::size_t>(histogram[v]);
    result.saturation = near >= enough ? top - closeBy : 65536;

    FindBands(signal, result);
    gel = std::move(result);
    return {};
}
