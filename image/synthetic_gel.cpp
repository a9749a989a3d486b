// The synthetic gel: the signal of every band drawn into a map of electrons over its own small
// box, then background, noise and the camera's full well and bit depth applied pixel by pixel.
// Geometry: lanes are laid out in the gel's own coordinates (gx across, gy down); the whole gel
// is then turned by the tilt about the picture's centre.
#include "image/synthetic_gel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double Pi = 3.14159265358979323846;

// A small, fast generator of uniform and normal numbers (xorshift64*, Box-Muller).
struct Random {
    std::uint64_t state;
    explicit Random(std::uint32_t seed) : state(0x9E3779B97F4A7C15ull ^ (std::uint64_t{seed} << 17 | 1)) {}
    double Uniform() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double>((state * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
    }
    bool haveSpare = false;
    double spare = 0;
    double Normal() {
        if (haveSpare) {
            haveSpare = false;
            return spare;
        }
        double u = std::max(Uniform(), 1e-300), v = Uniform();
        double r = std::sqrt(-2 * std::log(u));
        spare = r * std::sin(2 * Pi * v);
        haveSpare = true;
        return r * std::cos(2 * Pi * v);
    }
};

struct Geometry {
    const SyntheticGelSpec& spec;
    double width, height, scale; // scale: the height against 768 rows
    double pitch, laneWidth;
    double cosT, sinT;

    explicit Geometry(const SyntheticGelSpec& s)
        : spec(s), width(s.width), height(s.height), scale(s.height / 768.0) {
        int n = std::max<int>(1, static_cast<int>(s.lanes.size()));
        pitch = width * (1 - 2 * s.marginX) / n;
        laneWidth = s.laneFill * pitch;
        double t = s.tiltDegrees * Pi / 180;
        cosT = std::cos(t);
        sinT = std::sin(t);
    }
    double LaneX0(int lane) const { return width * spec.marginX + (lane + 0.5) * pitch; }
    // Part of the run a fragment of this size covers (0 at the wells, about 1 for the smallest).
    double Run(double sizeKb) const { return 1.0 / (1.0 + std::pow(sizeKb / spec.l50Kb, spec.steepness)); }
    // The lane's centre at depth gy: the outer lanes bend outward as they run.
    double LaneX(int lane, double gy) const {
        double x0 = LaneX0(lane);
        double depth = std::clamp((gy - spec.wellY * height) / (spec.run * height), 0.0, 1.0);
        return x0 + spec.bow * ((x0 - width / 2) / (width / 2)) * depth * depth;
    }
    // Depth of a band of this run part at gx: the outer parts of the gel run less far.
    double BandY(double runPart, double gx) const {
        double edge = (gx - width / 2) / (width / 2);
        return spec.wellY * height + spec.run * height * runPart * (1 - spec.smile * edge * edge);
    }
    double Sigma(double runPart) const {
        return (spec.blurTop + (spec.blurBottom - spec.blurTop) * runPart) * scale;
    }
    // From the gel's coordinates to the picture's and back (a turn about the centre).
    void ToImage(double gx, double gy, double& x, double& y) const {
        double dx = gx - width / 2, dy = gy - height / 2;
        x = width / 2 + cosT * dx - sinT * dy;
        y = height / 2 + sinT * dx + cosT * dy;
    }
    void ToGel(double x, double y, double& gx, double& gy) const {
        double dx = x - width / 2, dy = y - height / 2;
        gx = width / 2 + cosT * dx + sinT * dy;
        gy = height / 2 - sinT * dx + cosT * dy;
    }
};

// Across a lane: flat, with blurred ends.
double Across(double t, double halfWidth, double blur) {
    double s = 1.0 / (std::sqrt(2.0) * blur);
    return 0.5 * (std::erf((t + halfWidth) * s) - std::erf((t - halfWidth) * s));
}

double BackgroundAt(const SyntheticGelSpec& spec, double x, double y) {
    double fx = x / spec.width - 0.5, fy = y / spec.height - 0.5;
    return spec.background * (1 + spec.gradient * fx) * (1 - spec.vignette * 2 * (fx * fx + fy * fy));
}

// Adds value * f(box) into the map over a box of the picture given in gel coordinates.
template <class F>
void Paint(const Geometry& g, std::vector<float>& map, double gx0, double gx1, double gy0, double gy1, F f) {
    double xs[4], ys[4];
    g.ToImage(gx0, gy0, xs[0], ys[0]);
    g.ToImage(gx1, gy0, xs[1], ys[1]);
    g.ToImage(gx0, gy1, xs[2], ys[2]);
    g.ToImage(gx1, gy1, xs[3], ys[3]);
    int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    int x1 = std::min(g.spec.width - 1, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    int y1 = std::min(g.spec.height - 1, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double gx, gy;
            g.ToGel(x, y, gx, gy);
            if (gx < gx0 || gx > gx1 || gy < gy0 || gy > gy1) continue;
            map[static_cast<std::size_t>(y) * g.spec.width + x] += static_cast<float>(f(gx, gy));
        }
}

} // namespace

SyntheticLane LadderLane(const Ladder& ladder, double loadNg) {
    SyntheticLane lane;
    lane.ladder = true;
    double total = 0;
    for (const LadderBand& b : ladder.bands) total += b.mass;
    for (const LadderBand& b : ladder.bands) {
        lane.sizesKb.push_back(b.sizeKb);
        lane.massNg.push_back(loadNg * b.mass / total);
    }
    return lane;
}

SyntheticLane DigestLane(const std::vector<double>& sizesKb, double moleculeKb, double loadNg) {
    SyntheticLane lane;
    for (double s : sizesKb) {
        lane.sizesKb.push_back(s);
        lane.massNg.push_back(loadNg * s / moleculeKb);
    }
    return lane;
}

SyntheticGel MakeSyntheticGel(const SyntheticGelSpec& spec) {
    SyntheticGel gel;
    const Geometry g(spec);
    const std::size_t count = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    std::vector<float> electrons(count, 0.0f);
    Random random(spec.seed);
    const double halfWidth = g.laneWidth / 2, edge = spec.edgeBlur * g.scale;
    const double wellTop = spec.wellY * spec.height, runEnd = wellTop + spec.run * spec.height;

    for (int lane = 0; lane < static_cast<int>(spec.lanes.size()); ++lane) {
        const SyntheticLane& l = spec.lanes[lane];
        SyntheticLaneTruth truth;
        // The centre line at a row: the point of the lane at that depth, moved along the lane.
        auto centreAt = [&](double row) {
            double x, y;
            g.ToImage(g.LaneX(lane, row), row, x, y);
            return x + (row - y) * (-g.sinT / g.cosT);
        };
        truth.xMiddle = centreAt(spec.height / 2.0);
        truth.xTop = centreAt(spec.height * 0.2);
        truth.xBottom = centreAt(spec.height * 0.8);
        truth.width = g.laneWidth;
        truth.ladder = l.ladder;
        gel.lanes.push_back(truth);
        // The lane's own faint smear, from the wells to the end of the run.
        const double glow = spec.laneGlow * spec.background;
        double gxTop = g.LaneX(lane, wellTop);
        Paint(g, electrons, gxTop - halfWidth - 4 * edge - spec.bow, gxTop + halfWidth + 4 * edge + spec.bow,
              wellTop, runEnd, [&](double gx, double gy) {
                  return glow * Across(gx - g.LaneX(lane, gy), halfWidth, edge);
              });
        for (std::size_t k = 0; k < l.sizesKb.size(); ++k) {
            const double part = g.Run(l.sizesKb[k]);
            const double sigma = g.Sigma(part);
            const double peak = l.massNg[k] * spec.electronsPerNg / (sigma / g.scale);
            // Where the band crosses the lane's centre line.
            double gy = g.BandY(part, g.LaneX0(lane));
            for (int i = 0; i < 3; ++i) gy = g.BandY(part, g.LaneX(lane, gy));
            const double gx = g.LaneX(lane, gy);
            const double left = gx - halfWidth - 4 * edge, right = gx + halfWidth + 4 * edge;
            const double top = std::min({g.BandY(part, left), g.BandY(part, right), gy});
            const double bottom = std::max({g.BandY(part, left), g.BandY(part, right), gy});
            Paint(g, electrons, left, right, top - 5 * sigma, bottom + 5 * sigma, [&](double px, double py) {
                      double centre = g.BandY(part, px);
                      double r = (py - centre) / sigma;
                      return r * r > 25 ? 0.0
                                        : peak * std::exp(-0.5 * r * r) *
                                              Across(px - g.LaneX(lane, py), halfWidth, edge);
                  });
            SyntheticBand band;
            band.lane = lane;
            band.index = static_cast<int>(k);
            band.sizeKb = l.sizesKb[k];
            g.ToImage(gx, gy, band.x, band.y);
            band.sigma = sigma;
            const double base = BackgroundAt(spec, band.x, band.y) + glow;
            const double unit = 65535.0 / spec.fullWell;
            band.saturated = base + peak > spec.fullWell;
            band.peak = (std::min(base + peak, spec.fullWell) - base) * unit;
            double variance = base + std::min(peak, spec.fullWell) + spec.readNoise * spec.readNoise;
            if (spec.bits == 8) variance += (spec.fullWell / 255) * (spec.fullWell / 255) / 12;
            band.noise = std::sqrt(variance / std::max(1.0, 0.6 * g.laneWidth)) * unit;
            gel.bands.push_back(band);
        }
    }
    // Resolvable: apart from every other band of its lane by more than the wider one's full
    // width at half height, and above three times the noise.
    for (SyntheticBand& b : gel.bands) {
        bool apart = true;
        for (const SyntheticBand& o : gel.bands)
            if (&o != &b && o.lane == b.lane &&
                std::hypot(o.x - b.x, o.y - b.y) <= 2.3548 * std::max(o.sigma, b.sigma))
                apart = false;
        b.resolvable = apart && b.peak > 3 * b.noise;
    }
    // Dust: small bright specks anywhere.
    for (int i = 0; i < spec.dust; ++i) {
        double cx = random.Uniform() * spec.width, cy = random.Uniform() * spec.height;
        double radius = (0.7 + 1.8 * random.Uniform()) * g.scale;
        double level = (0.3 + 1.2 * random.Uniform()) * spec.fullWell;
        int x0 = std::max(0, static_cast<int>(cx - radius - 2)), x1 = std::min(spec.width - 1, static_cast<int>(cx + radius + 2));
        int y0 = std::max(0, static_cast<int>(cy - radius - 2)), y1 = std::min(spec.height - 1, static_cast<int>(cy + radius + 2));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                double d = std::hypot(x - cx, y - cy);
                if (d < radius + 0.5)
                    electrons[static_cast<std::size_t>(y) * spec.width + x] +=
                        static_cast<float>(level * std::min(1.0, radius + 0.5 - d));
            }
    }
    // The camera: background, shot and read noise, full well, bit depth, polarity.
    GreyImage& image = gel.image;
    image.width = spec.width;
    image.height = spec.height;
    image.pixels.resize(count);
    image.sourceBits = spec.bits;
    image.format = "synthetic";
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * spec.width + x;
            double e = BackgroundAt(spec, x, y) + electrons[i];
            e += std::sqrt(std::max(e, 0.0)) * random.Normal() + spec.readNoise * random.Normal();
            double v = std::clamp(e / spec.fullWell, 0.0, 1.0);
            if (!spec.brightBands) v = 1 - v;
            std::uint32_t dn = spec.bits == 8 ? static_cast<std::uint32_t>(std::lround(v * 255)) * 257u
                                              : static_cast<std::uint32_t>(std::lround(v * 65535));
            image.pixels[i] = static_cast<std::uint16_t>(dn);
        }
    return gel;
}

double RowsPerLogSize(const SyntheticGelSpec& spec, double sizeKb) {
    const double z = std::pow(sizeKb / spec.l50Kb, spec.steepness);
    return spec.run * spec.height * spec.steepness * z / ((1 + z) * (1 + z));
}
