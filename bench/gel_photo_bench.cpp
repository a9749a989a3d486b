// Gel photos: how well lanes, bands and sizes are found on synthetic gels with known truth, and
// how fast a 2048 x 1536 16-bit photo is read and analysed, with the heap it takes.
//
// Accuracy (one pass each, counters): random gels of each kind (sizes, lanes, ladders, digests,
// migration curve, blur, light, noise, dust drawn at random from a fixed seed), each written as
// a file of its kind and read back through DecodeImage, then analysed and sized:
//   lanes_found  true lanes found (a found centre within a quarter of the lane's width), %
//   recall       resolvable true bands found (within half their width), %
//   precision    bands found that are true bands, %
//   size_median, size_p95  |size / true - 1| of the sample bands within the ladder's range, %
//   p95_LADDER   the same 95th percentile over the gels of each ladder
// Speed: decode + lanes and bands + ladder of a 2048 x 1536 16-bit LZW TIFF of 15 lanes, as a
// ratio to the 200 ms allowed; heap: the most the heap held above what it held before, as a
// ratio to the 16-bit picture (6.3 MB), counted by the allocation functions below.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "image/gel_analysis.h"
#include "image/gel_calibration.h"
#include "image/image_reader.h"
#include "image/image_writer.h"
#include "image/ladders.h"
#include "image/synthetic_gel.h"

// --- The heap, counted: glibc's allocator under the program's own malloc and free. ---------
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> heapNow{0}, heapPeak{0};
void Counted(void* p) {
    if (!p) return;
    long long now = heapNow += static_cast<long long>(malloc_usable_size(p));
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}
void Uncounted(void* p) {
    if (p) heapNow -= static_cast<long long>(malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    Counted(p);
    return p;
}
void* calloc(std::size_t n, std::size_t m) {
    void* p = __libc_calloc(n, m);
    Counted(p);
    return p;
}
void* realloc(void* old, std::size_t n) {
    Uncounted(old);
    void* p = __libc_realloc(old, n);
    Counted(p ? p : (n == 0 ? nullptr : old));
    return p;
}
void free(void* p) {
    Uncounted(p);
    __libc_free(p);
}
void* memalign(std::size_t a, std::size_t n) {
    void* p = __libc_memalign(a, n);
    Counted(p);
    return p;
}
void* aligned_alloc(std::size_t a, std::size_t n) {
    return memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
    *out = memalign(a, n);
    return *out ? 0 : 12; // ENOMEM
}
}

namespace {

struct Random {
    std::uint64_t s;
    double Uniform() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return static_cast<double>((s * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
    }
    double In(double a, double b) { return a + (b - a) * Uniform(); }
    int Int(int a, int b) { return a + static_cast<int>(Uniform() * (b - a + 1)) % (b - a + 1); }
};

// Jpeg: colour, libjpeg's exact DCT, quality 90. JpegFast: grey, the fast DCT that ImageMagick
// and many cameras use, quality 85, from a gel whose background noise is about one 8-bit level
// (where the rounding of the fast DCT shows in every block).
enum class FileKind { Tiff16, Png8, Jpeg, JpegFast };

struct Scenario {
    const char* name;
    bool distorted;   // smile, tilt, bowed lanes
    int ladders;      // 1, or 2 (one at the left edge, one in the middle)
    bool bothEdges;   // two ladders at the two edges instead
    bool darkBands;
    FileKind file;
};

// A digest of a random molecule: its fragments between random cuts, 0.1 kB and more.
std::vector<double> RandomDigest(Random& r, double lowest, double highest) {
    std::vector<double> sizes;
    const double molecule = r.In(std::max(3.0, 2 * lowest), std::min(45.0, 3 * highest));
    const int cuts = r.Int(2, 12);
    std::vector<double> at{0, molecule};
    for (int c = 0; c < cuts; ++c) at.push_back(r.In(0, molecule));
    std::sort(at.begin(), at.end());
    for (std::size_t i = 1; i < at.size(); ++i)
        if (at[i] - at[i - 1] >= 0.1) sizes.push_back(at[i] - at[i - 1]);
    return sizes;
}

struct Case {
    SyntheticGelSpec spec;
    const Ladder* ladder = nullptr;
    std::vector<int> ladderLanes;
};

Case RandomCase(Random& r, const Scenario& s) {
    Case c;
    const std::vector<Ladder>& ladders = BuiltInLadders();
    c.ladder = &ladders[static_cast<std::size_t>(r.Int(0, static_cast<int>(ladders.size()) - 1))];
    static const int sizes[][2] = {{1024, 768}, {1280, 960}, {1600, 1200}};
    const int pick = r.Int(0, 2);
    SyntheticGelSpec& g = c.spec;
    g.width = sizes[pick][0];
    g.height = sizes[pick][1];
    const int lanes = r.Int(6, 16);
    c.ladderLanes = {0};
    if (s.ladders == 2) c.ladderLanes.push_back(s.bothEdges ? lanes - 1 : lanes / 2);
    const double lowest = c.ladder->bands.back().sizeKb, highest = c.ladder->bands.front().sizeKb;
    const double load = r.In(300, 700);
    for (int l = 0; l < lanes; ++l) {
        if (std::find(c.ladderLanes.begin(), c.ladderLanes.end(), l) != c.ladderLanes.end()) {
            g.lanes.push_back(LadderLane(*c.ladder, load));
        } else {
            std::vector<double> digest = RandomDigest(r, lowest, highest);
            double molecule = 0;
            for (double d : digest) molecule += d;
            g.lanes.push_back(DigestLane(digest, molecule, r.In(200, 600)));
        }
    }
    g.l50Kb = r.In(1.5, 5.0);
    g.steepness = r.In(0.7, 1.0);
    g.blurTop = r.In(1.0, 1.8);
    g.blurBottom = r.In(2.5, 4.5);
    g.electronsPerNg = r.In(400, 1200);
    g.background = r.In(500, 3000);
    g.gradient = r.In(-0.4, 0.4);
    g.vignette = r.In(0, 0.3);
    g.readNoise = r.In(5, 30);
    if (s.file == FileKind::JpegFast) g.readNoise = r.In(80, 160);
    g.dust = r.Int(0, 40);
    g.laneFill = r.In(0.6, 0.8);
    if (s.distorted) {
        g.smile = r.In(0.02, 0.06);
        g.tiltDegrees = r.In(-2.5, 2.5);
        g.bow = r.In(0, 15) * g.height / 768.0;
    }
    g.bits = s.file == FileKind::Tiff16 ? 16 : 8;
    g.brightBands = !s.darkBands;
    g.seed = static_cast<std::uint32_t>(r.Uniform() * 4e9);
    return c;
}

// The picture through a file of the scenario's kind and back.
bool RoundTrip(const GreyImage& in, FileKind kind, GreyImage& out) {
    std::string bytes;
    Problem p;
    if (kind == FileKind::Tiff16) {
        TiffOptions o;
        o.compression = 5; // LZW
        p = EncodeTiff(in, o, bytes);
    } else if (kind == FileKind::Png8) {
        p = EncodeGreyPng(in, 8, bytes);
    } else {
        JpegOptions o;
        o.quality = kind == FileKind::JpegFast ? 85 : 90;
        o.colour = kind == FileKind::Jpeg;
        o.fastDct = kind == FileKind::JpegFast;
        p = EncodeJpeg(in, o, bytes);
    }
    return !p && !DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

struct Tally {
    int gels = 0, failed = 0;
    int lanes = 0, lanesFound = 0;
    int resolvable = 0, recalled = 0;
    int detected = 0, correct = 0;
    std::vector<double> errors;
    std::map<std::string, std::vector<double>> errorsByLadder;
};

void Score(const SyntheticGel& truth, const Case& c, const GelAnalysis& gel, Tally& t) {
    const double middle = truth.image.height / 2.0;
    // Each true lane's found lane, or -1.
    std::vector<int> found(truth.lanes.size(), -1);
    for (std::size_t i = 0; i < truth.lanes.size(); ++i) {
        ++t.lanes;
        for (std::size_t j = 0; j < gel.lanes.size(); ++j)
            if (std::fabs(gel.lanes[j].trace.CentreAt(middle) - truth.lanes[i].xMiddle) < truth.lanes[i].width / 4)
                found[i] = static_cast<int>(j);
        if (found[i] >= 0) ++t.lanesFound;
    }
    const double lowest = c.ladder->bands.back().sizeKb, highest = c.ladder->bands.front().sizeKb;
    for (std::size_t i = 0; i < truth.lanes.size(); ++i) {
        if (found[i] < 0) continue;
        const LaneResult& lane = gel.lanes[static_cast<std::size_t>(found[i])];
        std::vector<bool> used(lane.bands.size(), false);
        for (const SyntheticBand& b : truth.bands) {
            if (b.lane != static_cast<int>(i)) continue;
            const double tolerance = std::max(2.0, 0.5 * 2.3548 * b.sigma);
            int best = -1;
            for (std::size_t k = 0; k < lane.bands.size(); ++k)
                if (!used[k] && std::fabs(lane.bands[k].y - b.y) <= tolerance &&
                    (best < 0 || std::fabs(lane.bands[k].y - b.y) < std::fabs(lane.bands[static_cast<std::size_t>(best)].y - b.y)))
                    best = static_cast<int>(k);
            if (best >= 0) used[static_cast<std::size_t>(best)] = true;
            if (!b.resolvable) continue;
            ++t.resolvable;
            if (best < 0) continue;
            ++t.recalled;
            const Band& f = lane.bands[static_cast<std::size_t>(best)];
            if (!truth.lanes[i].ladder && b.sizeKb >= lowest && b.sizeKb <= highest && f.sizeKb > 0) {
                t.errors.push_back(std::fabs(f.sizeKb / b.sizeKb - 1));
                t.errorsByLadder[c.ladder->name].push_back(t.errors.back());
            }
        }
        t.detected += static_cast<int>(lane.bands.size());
        t.correct += static_cast<int>(std::count(used.begin(), used.end(), true));
    }
    for (std::size_t j = 0; j < gel.lanes.size(); ++j)
        if (std::find(found.begin(), found.end(), static_cast<int>(j)) == found.end())
            t.detected += static_cast<int>(gel.lanes[j].bands.size()); // a lane that is none: all wrong
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)];
}

void BM_GelAccuracy(benchmark::State& state, Scenario scenario) {
    constexpr int Gels = 24;
    Tally t;
    for (auto _ : state) {
        // ZUBEN_GEL_SEED gives other gels of each kind than the ones the method was tuned on.
        const char* seed = std::getenv("ZUBEN_GEL_SEED");
        Random r{0x5EED0000ull + static_cast<std::uint64_t>(scenario.name[0]) * 977 + scenario.name[1] +
                 (seed ? std::strtoull(seed, nullptr, 10) : 0)};
        for (int g = 0; g < Gels; ++g) {
            Case c = RandomCase(r, scenario);
            SyntheticGel truth = MakeSyntheticGel(c.spec);
            GreyImage image;
            GelAnalysis gel;
            CalibrationReport report;
            ++t.gels;
            if (!RoundTrip(truth.image, scenario.file, image) || AnalyseGel(image, {}, gel) ||
                CalibrateGel(gel, *c.ladder, c.ladderLanes, report)) {
                ++t.failed;
                // The lanes and bands still count against the goals.
                GelAnalysis none;
                Score(truth, c, none, t);
                continue;
            }
            Score(truth, c, gel, t);
        }
    }
    state.counters["gels"] = t.gels;
    state.counters["failed"] = t.failed;
    state.counters["lanes_found"] = 100.0 * t.lanesFound / std::max(1, t.lanes);
    state.counters["recall"] = 100.0 * t.recalled / std::max(1, t.resolvable);
    state.counters["precision"] = 100.0 * t.correct / std::max(1, t.detected);
    state.counters["sized"] = static_cast<double>(t.errors.size());
    state.counters["size_median"] = 100.0 * Percentile(t.errors, 0.5);
    state.counters["size_p95"] = 100.0 * Percentile(t.errors, 0.95);
    // The 95th percentile of each ladder's gels: a ladder with wide gaps between its sizes
    // sizes less well between them.
    for (const auto& [name, errors] : t.errorsByLadder) state.counters["p95_" + name] = 100.0 * Percentile(errors, 0.95);
}

BENCHMARK_CAPTURE(BM_GelAccuracy, straight_16bit_tiff, Scenario{"straight", false, 1, false, false, FileKind::Tiff16})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GelAccuracy, straight_8bit_dark_png, Scenario{"dark", false, 1, false, true, FileKind::Png8})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GelAccuracy, straight_colour_jpeg, Scenario{"jpeg", false, 1, false, false, FileKind::Jpeg})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GelAccuracy, straight_grey_jpeg_fast_dct, Scenario{"jpegfast", false, 1, false, false, FileKind::JpegFast})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GelAccuracy, smiling_tilted_two_ladders, Scenario{"smile2", true, 2, false, false, FileKind::Tiff16})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GelAccuracy, smiling_tilted_one_ladder, Scenario{"smile1", true, 1, false, false, FileKind::Tiff16})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GelAccuracy, smiling_tilted_ladders_at_both_edges, Scenario{"smileE", true, 2, true, false, FileKind::Tiff16})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// The photo of the speed goal: 2048 x 1536, 16 bits, 15 lanes (a ladder and 14 digests).
std::string SpeedPhoto() {
    Random r{42};
    SyntheticGelSpec g;
    g.width = 2048;
    g.height = 1536;
    const Ladder& ladder = *FindLadder("generuler-1kb-plus");
    g.lanes.push_back(LadderLane(ladder, 500));
    while (g.lanes.size() < 15) {
        std::vector<double> d = RandomDigest(r, 0.1, 20);
        double m = 0;
        for (double v : d) m += v;
        g.lanes.push_back(DigestLane(d, m, 500));
    }
    g.smile = 0.03;
    g.tiltDegrees = 1;
    g.dust = 30;
    SyntheticGel gel = MakeSyntheticGel(g);
    std::string bytes;
    TiffOptions o;
    o.compression = 5;
    if (EncodeTiff(gel.image, o, bytes)) return "";
    return bytes;
}

void BM_Photo2048x1536(benchmark::State& state) {
    const std::string bytes = SpeedPhoto();
    const Ladder& ladder = *FindLadder("generuler-1kb-plus");
    double seconds = 0;
    long long peak = 0;
    int runs = 0;
    for (auto _ : state) {
        const long long before = heapNow.load();
        heapPeak = before;
        auto start = std::chrono::steady_clock::now();
        GreyImage image;
        GelAnalysis gel;
        CalibrationReport report;
        if (DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image) ||
            AnalyseGel(image, {}, gel) || CalibrateGel(gel, ladder, {0}, report)) {
            state.SkipWithError("the photo could not be analysed");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, heapPeak.load() - before);
        ++runs;
        benchmark::DoNotOptimize(gel);
    }
    const double pictureBytes = 2048.0 * 1536 * 2;
    state.counters["time_over_200ms"] = seconds / runs / 0.2;
    state.counters["heap_over_picture"] = static_cast<double>(peak) / pictureBytes;
    state.counters["file_MB"] = bytes.size() / 1e6;
}
BENCHMARK(BM_Photo2048x1536)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
