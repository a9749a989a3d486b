// Bands of the lanes.
//
// A lane's profile is, row by row, the interquartile mean of the pixels across the middle 60 %
// of its width along its centre line, pixels far off the row's median left out first (a dust
// speck on a few pixels leaves it alone). Its background is a morphological opening of the
// lightly smoothed profile (windows longer than bands) smoothed again. Peaks are found on the rest smoothed by a Gaussian that grows with the
// width bands have at that depth (measured on the gel's strong bands first); a peak counts
// when its prominence is four times the noise of that smoothed profile. The peak's place is
// the top of a parabola through the logarithms of its three highest samples; its width is the
// full width at half height; its intensity the signal summed across it. A peak much wider
// than the bands at its depth is fitted with two bands of that width, and split when two fit
// clearly better.
#include <algorithm>
#include <cmath>

#include "image/capacities.h"
#include "image/gel_internal.h"
#include "image/profile_math.h"

namespace {

constexpr double FwhmPerSigma = 2.35482;
// Pixels of a row further than this many sigmas from its median are no part of the lane.
constexpr double OutlierReach = 5;

struct LaneProfile {
    Profile value;     // the profile
    Profile saturated; // the part of its samples at saturation, row by row
    Profile rest;      // the profile less its background
    Profile background;
    double noise = 0;
};

double SampleAt(const Signal& s, double x, int y) {
    const int w = s.image.width;
    int i = static_cast<int>(std::floor(x));
    double t = x - i;
    int a = std::clamp(i, 0, w - 1), b = std::clamp(i + 1, 0, w - 1);
    return s.At(a, y) * (1 - t) + s.At(b, y) * t;
}

// The least noise a profile can be said to have: a picture of few levels rounds a smooth
// background in steps that averaging across the lane does not take away (the rounding of its
// pixels is alike), and JPEG adds the steps of its 8 x 8 blocks. A sixteen-bit picture's noise
// is always far above this.
double QuantisationNoise(const GreyImage& image) {
    const double step = 65535.0 / ((1u << std::clamp(image.sourceBits, 1, 16)) - 1);
    return (image.format == "JPEG" ? 0.5 : 0.29) * step;
}

LaneProfile MakeProfile(const Signal& signal, const LaneTrace& trace, double saturation) {
    const int height = signal.image.height;
    LaneProfile p;
    p.value.resize(height);
    p.saturated.resize(height);
    const double half = std::max(1.0, ProfileFill * trace.width / 2);
    const int n = std::max(3, static_cast<int>(2 * half) + 1);
    std::vector<double> samples(n), deviations;
    const double step = 65535.0 / ((1u << std::clamp(signal.image.sourceBits, 1, 16)) - 1);
    for (int y = 0; y < height; ++y) {
        const double start = trace.CentreAt(y) - half;
        int high = 0;
        for (int j = 0; j < n; ++j) {
            samples[j] = SampleAt(signal, start + j * (2 * half) / (n - 1), y);
            if (samples[j] >= saturation) ++high;
        }
        std::sort(samples.begin(), samples.end());
        // Pixels far off the row's median (a speck of dust, a scratch) are left out before the
        // interquartile mean: the quartiles of the rest then stay where they were, where a speck
        // would move them by its share of the row and lift the profile into a faint band.
        const double median = samples[n / 2];
        deviations.resize(n);
        for (int j = 0; j < n; ++j) deviations[j] = std::fabs(samples[j] - median);
        std::nth_element(deviations.begin(), deviations.begin() + n / 2, deviations.end());
        const double reach = OutlierReach * std::max(1.4826 * deviations[n / 2], step);
        int lo = 0, hi = n;
        while (lo < n / 2 && samples[lo] < median - reach) ++lo;
        while (hi > n / 2 + 1 && samples[hi - 1] > median + reach) --hi;
        const int kept = hi - lo;
        double sum = 0;
        int count = 0;
        for (int j = lo + kept / 4; j < hi - kept / 4; ++j, ++count) sum += samples[j];
        p.value[y] = sum / count;
        p.saturated[y] = static_cast<double>(high) / n;
    }
    p.noise = std::max(DifferenceNoise(p.value), QuantisationNoise(signal.image));
    // The background: an opening longer than any band, smoothed, then lifted to the middle of
    // the noise (an opening follows the noise's lows).
    const int window = std::clamp(height / 16, 15, 301) | 1;
    const Profile background = GaussianSmooth(RunningMax(RunningMin(p.value, window), window), 1.0);
    p.rest.resize(height);
    for (int y = 0; y < height; ++y) p.rest[y] = p.value[y] - background[y];
    p.background = background;
    std::vector<double> quiet;
    for (double r : p.rest)
        if (r < 3 * p.noise) quiet.push_back(r);
    const double lift = Median(quiet);
    for (double& r : p.rest) r -= lift;
    return p;
}

// Local maxima of q with their prominence (the descent needed from each to reach higher
// ground), a plateau counted once at its middle.
struct Peak {
    int at = 0;
    double prominence = 0;
};

std::vector<Peak> FindPeaks(const Profile& q) {
    const int n = static_cast<int>(q.size());
    std::vector<Peak> peaks;
    for (int i = 1; i + 1 < n; ++i) {
        if (!(q[i] > q[i - 1])) continue;
        int j = i;
        while (j + 1 < n && q[j + 1] == q[i]) ++j;
        if (j + 1 < n && q[j + 1] < q[i]) {
            Peak peak;
            peak.at = (i + j) / 2;
            double leftLow = q[i], rightLow = q[i];
            for (int k = i - 1; k >= 0 && q[k] <= q[i]; --k) leftLow = std::min(leftLow, q[k]);
            for (int k = j + 1; k < n && q[k] <= q[i]; ++k) rightLow = std::min(rightLow, q[k]);
            peak.prominence = q[i] - std::max(leftLow, rightLow);
            peaks.push_back(peak);
        }
        i = j;
    }
    return peaks;
}

// The full width at half height of the peak at `at` of r (the height given), bounded by the
// valleys towards its neighbours; 0 when neither side falls to half.
double HalfWidth(const Profile& r, int at, double height) {
    const int n = static_cast<int>(r.size());
    const double half = height / 2;
    double left = -1, right = -1;
    for (int k = at; k > 0; --k) {
        if (r[k - 1] > r[k] + 1e-9 && r[k] < height * 0.9) break; // rising again: a valley
        if (r[k - 1] < half) {
            left = k - (r[k] - half) / (r[k] - r[k - 1]);
            break;
        }
    }
    for (int k = at; k + 1 < n; ++k) {
        if (r[k + 1] > r[k] + 1e-9 && r[k] < height * 0.9) break;
        if (r[k + 1] < half) {
            right = k + (r[k] - half) / (r[k] - r[k + 1]);
            break;
        }
    }
    if (left >= 0 && right >= 0) return right - left;
    if (left >= 0) return 2 * (at - left);
    if (right >= 0) return 2 * (right - at);
    return 0;
}

// The sub-pixel place of a peak: the top of a parabola through the logarithms of the three
// samples about it (exact for a Gaussian), or through the samples themselves when one is not
// above 0; a flat (saturated) top gives its middle.
double PeakPlace(const Profile& r, int at, bool flat) {
    const int n = static_cast<int>(r.size());
    if (at <= 0 || at + 1 >= n) return at;
    if (flat) {
        double top = r[at];
        int a = at, b = at;
        while (a > 0 && r[a - 1] >= 0.97 * top) --a;
        while (b + 1 < n && r[b + 1] >= 0.97 * top) ++b;
        if (b - a >= 2) return 0.5 * (a + b);
    }
    double l = r[at - 1], c = r[at], h = r[at + 1];
    if (l > 0 && c > 0 && h > 0) {
        l = std::log(l);
        c = std::log(c);
        h = std::log(h);
    }
    double den = l - 2 * c + h;
    if (den >= 0) return at;
    return at + std::clamp(0.5 * (l - h) / den, -1.0, 1.0);
}

// Two bands of one width (sigma) fitted to r over [from, to]: the centres searched on a grid of
// quarter pixels, the heights by least squares. The residual of one band of that width is
// compared: the split is taken when two reduce it to less than half and both are real bands.
bool SplitPeak(const Profile& r, double centre, double sigma, double noise, Band& first, Band& second) {
    const int n = static_cast<int>(r.size());
    const int from = std::max(0, static_cast<int>(centre - 4 * sigma)), to = std::min(n - 1, static_cast<int>(centre + 4 * sigma));
    if (to - from < 6) return false;
    auto g = [sigma](double y, double c) { double t = (y - c) / sigma; return std::exp(-0.5 * t * t); };
    // One band: its best centre and height.
    double bestOne = 1e300;
    for (double c = centre - sigma; c <= centre + sigma; c += 0.25) {
        double sgy = 0, sgg = 0;
        for (int y = from; y <= to; ++y) { double v = g(y, c); sgy += v * r[y]; sgg += v * v; }
        double a = sgy / sgg, res = 0;
        for (int y = from; y <= to; ++y) { double e = r[y] - a * g(y, c); res += e * e; }
        bestOne = std::min(bestOne, res);
    }
    double bestTwo = 1e300, c1Best = 0, c2Best = 0, a1Best = 0, a2Best = 0;
    for (double c1 = centre - 2.5 * sigma; c1 <= centre; c1 += 0.25)
        for (double c2 = std::max(c1 + 0.8 * sigma, centre); c2 <= centre + 2.5 * sigma; c2 += 0.25) {
            double s11 = 0, s12 = 0, s22 = 0, s1y = 0, s2y = 0;
            for (int y = from; y <= to; ++y) {
                double u = g(y, c1), v = g(y, c2);
                s11 += u * u; s12 += u * v; s22 += v * v; s1y += u * r[y]; s2y += v * r[y];
            }
            double det = s11 * s22 - s12 * s12;
            if (det <= 1e-12) continue;
            double a1 = (s1y * s22 - s2y * s12) / det, a2 = (s2y * s11 - s1y * s12) / det;
            if (a1 <= 0 || a2 <= 0) continue;
            double res = 0;
            for (int y = from; y <= to; ++y) { double e = r[y] - a1 * g(y, c1) - a2 * g(y, c2); res += e * e; }
            if (res < bestTwo) { bestTwo = res; c1Best = c1; c2Best = c2; a1Best = a1; a2Best = a2; }
        }
    const double floor = (to - from + 1) * noise * noise; // what noise alone leaves
    if (!(bestTwo < 0.5 * bestOne && bestOne > 4 * floor)) return false;
    if (std::min(a1Best, a2Best) < std::max(5 * noise, 0.2 * std::max(a1Best, a2Best))) return false;
    first.y = c1Best;
    first.height = a1Best;
    second.y = c2Best;
    second.height = a2Best;
    first.width = second.width = FwhmPerSigma * sigma;
    return true;
}

// The tilt of a band across its lane: its peak's place in a profile of the lane's right half
// (from a twentieth to nine twentieths of the width right of the centre line) against the
// left half, each over the band's own rows only, less the lane's background.
void MeasureTilt(const Signal& signal, const LaneTrace& trace, const LaneProfile& p, Band& band) {
    const int height = signal.image.height;
    const int from = std::max(1, static_cast<int>(band.y - 2 * band.width));
    const int to = std::min(height - 2, static_cast<int>(band.y + 2 * band.width) + 1);
    if (to - from < 4) return;
    double places[2];
    for (int side = 0; side < 2; ++side) {
        Profile half(static_cast<std::size_t>(to - from + 1));
        const double sign = side == 0 ? -1 : 1;
        const int n = std::max(3, static_cast<int>(0.4 * trace.width));
        for (int y = from; y <= to; ++y) {
            double sum = 0;
            for (int j = 0; j < n; ++j)
                sum += SampleAt(signal, trace.CentreAt(y) + sign * (0.05 + 0.4 * j / (n - 1)) * trace.width, y);
            half[y - from] = sum / n - p.background[y];
        }
        half = GaussianSmooth(half, 1.0);
        int at = static_cast<int>(std::max_element(half.begin(), half.end()) - half.begin());
        if (at == 0 || at == static_cast<int>(half.size()) - 1) return;
        places[side] = from + PeakPlace(half, at, band.saturated);
    }
    band.tilt = (places[1] - places[0]) / (0.5 * trace.width);
    band.tiltKnown = true;
}

// Widths of bands against their depth: a straight line through the lower quantiles of the
// strong bands' widths in bins of rows, or their overall lower quantile when they are few.
struct WidthModel {
    double a = 0, b = 0; // width = a + b * y
    double At(double y) const { return std::max(2.0, a + b * y); }
};

WidthModel FitWidths(std::vector<std::pair<double, double>> samples, int height) {
    WidthModel model;
    if (samples.empty()) {
        model.a = 5;
        return model;
    }
    // Lower quantiles, not medians: bands that ran together only ever make a peak wider.
    std::vector<double> all;
    for (auto& s : samples) all.push_back(s.second);
    model.a = Quantile(all, 0.3);
    if (samples.size() < 8) return model;
    const int bins = 6;
    std::vector<double> ys, ws, weights;
    for (int k = 0; k < bins; ++k) {
        std::vector<double> in, at;
        for (auto& s : samples)
            if (s.first >= k * height / bins && s.first < (k + 1) * height / bins) {
                in.push_back(s.second);
                at.push_back(s.first);
            }
        if (in.size() < 2) continue;
        ys.push_back(Median(at));
        ws.push_back(Quantile(in, 0.3));
        weights.push_back(static_cast<double>(in.size()));
    }
    std::vector<double> c;
    if (ys.size() >= 2 && FitPolynomial(ys, ws, weights, 1, c)) {
        model.a = c[0];
        model.b = c[1];
    }
    return model;
}

} // namespace

void FindBands(const Signal& signal, GelAnalysis& gel) {
    const int height = signal.image.height;
    std::vector<LaneProfile> profiles;
    std::vector<std::pair<double, double>> widths; // (row, full width) of strong bands
    for (const LaneResult& lane : gel.lanes) {
        profiles.push_back(MakeProfile(signal, lane.trace, gel.saturation));
        const LaneProfile& p = profiles.back();
        Profile light = GaussianSmooth(p.rest, 1.2);
        for (const Peak& peak : FindPeaks(light))
            if (peak.prominence > 12 * p.noise && p.saturated[peak.at] < 0.3) {
                double w = HalfWidth(light, peak.at, light[peak.at]);
                if (w > 0) widths.push_back({peak.at, w});
            }
    }
    const WidthModel model = FitWidths(widths, height);
    for (std::size_t li = 0; li < gel.lanes.size(); ++li) {
        LaneResult& lane = gel.lanes[li];
        const LaneProfile& p = profiles[li];
        lane.noise = p.noise;
        auto sigmaAt = [&](int y) { return std::max(1.0, 0.6 * model.At(y) / FwhmPerSigma); };
        // White noise smoothed by a Gaussian of sigma keeps 1 / sqrt(2 sqrt(pi) sigma) of itself.
        auto keeps = [&](int y) { return 1.0 / std::sqrt(2 * std::sqrt(3.14159265) * sigmaAt(y)); };
        Profile q = VaryingSmooth(p.rest, sigmaAt);
        std::vector<double> scaled(q.size());
        for (int y = 0; y < height; ++y) scaled[y] = std::fabs(q[y]) / keeps(y);
        const double noise = std::max(Quantile(scaled, 0.4) / 0.524, p.noise);
        Profile light = GaussianSmooth(p.rest, 1.0);
        std::vector<Band> bands;
        for (const Peak& peak : FindPeaks(q)) {
            const double level = noise * keeps(peak.at);
            if (q[peak.at] < 5 * level || peak.prominence < 2.5 * level) continue;
            // The sample of the lightly smoothed profile that is highest near the peak.
            int at = peak.at;
            const int look = std::max(1, static_cast<int>(sigmaAt(peak.at)));
            for (int k = std::max(1, peak.at - look); k <= std::min(height - 2, peak.at + look); ++k)
                if (light[k] > light[at]) at = k;
            Band band;
            band.saturated = p.saturated[at] >= 0.3;
            band.y = PeakPlace(light, at, band.saturated);
            band.height = light[at];
            band.width = HalfWidth(light, at, band.height);
            if (band.width <= 0) band.width = model.At(band.y);
            // A band is never sharper than the blur at its depth: a narrower peak is a step of
            // the background or noise.
            if (!band.saturated && band.width < 0.4 * model.At(band.y)) continue;
            // Nor is a low plateau wider than three bands of its depth: the background lying a
            // level higher for a while (the flat blocks of a smooth JPEG, the end of a lane's
            // glow). A broad band of fragments that ran together stands well above the noise.
            if (!band.saturated && band.width > 3 * model.At(band.y) && band.height < 12 * p.noise) continue;
            bands.push_back(band);
        }
        // Intensities, splits of broad peaks, and the centre line's place.
        std::vector<Band> kept;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            Band& band = bands[i];
            const double expected = model.At(band.y);
            Band first, second;
            bool wide = !band.saturated && band.width > 1.45 * expected && band.height > 12 * p.noise;
            if (wide) {
                // The neighbours' tails taken out first, each as a band of its depth's width.
                Profile alone = p.rest;
                for (std::size_t j = 0; j < bands.size(); ++j) {
                    if (j == i || std::fabs(bands[j].y - band.y) > 6 * expected) continue;
                    const double s = model.At(bands[j].y) / FwhmPerSigma;
                    for (int y = std::max(0, static_cast<int>(bands[j].y - 5 * s));
                         y <= std::min(height - 1, static_cast<int>(bands[j].y + 5 * s)); ++y) {
                        double t = (y - bands[j].y) / s;
                        alone[y] -= bands[j].height * std::exp(-0.5 * t * t);
                    }
                }
                wide = SplitPeak(alone, band.y, expected / FwhmPerSigma, p.noise, first, second);
            }
            if (wide) {
                first.split = second.split = true;
                kept.push_back(first);
                kept.push_back(second);
            } else {
                band.broad = band.width > 1.45 * expected;
                kept.push_back(band);
            }
        }
        for (std::size_t i = 0; i < kept.size(); ++i) {
            Band& band = kept[i];
            double from = band.y - 1.5 * band.width, to = band.y + 1.5 * band.width;
            if (i > 0) from = std::max(from, 0.5 * (kept[i - 1].y + band.y));
            if (i + 1 < kept.size()) to = std::min(to, 0.5 * (band.y + kept[i + 1].y));
            double sum = 0;
            for (int y = std::max(0, static_cast<int>(std::ceil(from))); y <= std::min(height - 1, static_cast<int>(to)); ++y)
                sum += std::max(0.0, p.rest[y]);
            band.intensity = band.split ? band.height * band.width / FwhmPerSigma * std::sqrt(2 * 3.14159265) * lane.trace.width
                                        : sum * lane.trace.width;
            band.x = lane.trace.CentreAt(band.y);
        }
        if (static_cast<int>(kept.size()) > MaxLaneBands) {
            std::sort(kept.begin(), kept.end(), [](const Band& a, const Band& b) { return a.intensity > b.intensity; });
            kept.resize(MaxLaneBands);
            std::sort(kept.begin(), kept.end(), [](const Band& a, const Band& b) { return a.y < b.y; });
        }
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const double clear = 2 * kept[i].width;
            bool alone = (i == 0 || kept[i].y - kept[i - 1].y > clear) &&
                         (i + 1 == kept.size() || kept[i + 1].y - kept[i].y > clear);
            if (alone && !kept[i].split && kept[i].height > 20 * p.noise)
                MeasureTilt(signal, lane.trace, p, kept[i]);
        }
        lane.bands = std::move(kept);
    }
}
