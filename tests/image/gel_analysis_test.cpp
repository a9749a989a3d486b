// Lanes and bands of synthetic gels of known truth: which way round the picture is, lanes
// found and followed when tilted and bent, bands found where they are and none where there
// is none, a close pair told apart, a JPEG's blocks not taken for lanes, and pictures that
// show no gel refused.
#include <gtest/gtest.h>

#include <cmath>

#include "image/gel_analysis.h"
#include "image/image_writer.h"
#include "image/ladders.h"
#include "image/overlay.h"
#include "image/synthetic_gel.h"
#include "tests/image/gel_support.h"

namespace {

using geltest::StraightGel;

// The found lane nearest a true lane at the middle row, or null.
const LaneResult* FoundLane(const GelAnalysis& gel, const SyntheticLaneTruth& truth, double middle) {
    const LaneResult* best = nullptr;
    for (const LaneResult& lane : gel.lanes)
        if (!best || std::fabs(lane.trace.CentreAt(middle) - truth.xMiddle) <
                         std::fabs(best->trace.CentreAt(middle) - truth.xMiddle))
            best = &lane;
    return best;
}

TEST(GelAnalysis, TheBandsSideIsFoundFromThePictureAndCanBeTurnedRound) {
    SyntheticGelSpec spec = StraightGel("neb-1kb", 4);
    for (bool bright : {true, false}) {
        spec.brightBands = bright;
        SyntheticGel gel = MakeSyntheticGel(spec);
        EXPECT_EQ(BandsAreBright(gel.image), bright);
        GelAnalysis found;
        ASSERT_FALSE(AnalyseGel(gel.image, {}, found));
        EXPECT_EQ(found.brightBands, bright);
        EXPECT_EQ(found.lanes.size(), 4u);
        GelOptions turned;
        turned.invert = true;
        GelAnalysis wrong;
        (void)AnalyseGel(gel.image, turned, wrong);
        EXPECT_EQ(wrong.brightBands, !bright);
        EXPECT_TRUE(wrong.invertedByUser);
    }
}

TEST(GelAnalysis, LanesAndBandsOfAStraightGelAreWhereTheyWereDrawn) {
    SyntheticGelSpec spec = StraightGel("generuler-1kb", 5);
    spec.dust = 25;
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), truth.lanes.size());
    const double middle = spec.height / 2.0;
    int resolvable = 0, found = 0, bands = 0, matched = 0;
    for (std::size_t l = 0; l < truth.lanes.size(); ++l) {
        const LaneResult& lane = gel.lanes[l];
        EXPECT_NEAR(lane.trace.CentreAt(middle), truth.lanes[l].xMiddle, 1.5) << "lane " << l;
        EXPECT_NEAR(lane.trace.width, truth.lanes[l].width, 0.1 * truth.lanes[l].width);
        std::vector<bool> used(lane.bands.size(), false);
        for (const SyntheticBand& b : truth.bands) {
            if (b.lane != static_cast<int>(l)) continue;
            for (std::size_t k = 0; k < lane.bands.size(); ++k)
                if (!used[k] && std::fabs(lane.bands[k].y - b.y) < 0.5 * 2.355 * b.sigma) {
                    used[k] = true;
                    if (b.resolvable) {
                        ++found;
                        EXPECT_NEAR(lane.bands[k].y, b.y, 0.3) << "lane " << l << ", " << b.sizeKb << " kB";
                    }
                    break;
                }
            if (b.resolvable) ++resolvable;
        }
        bands += static_cast<int>(lane.bands.size());
        matched += static_cast<int>(std::count(used.begin(), used.end(), true));
    }
    EXPECT_EQ(found, resolvable) << "every band that can be told apart is found";
    EXPECT_EQ(matched, bands) << "no band is found where none was drawn (the dust left alone)";
}

TEST(GelAnalysis, ASpeckOfDustInALaneIsNoBand) {
    // Soft bright specks, a few pixels across, on the lanes' middles between their bands.
    SyntheticGelSpec spec = StraightGel("neb-1kb", 5);
    SyntheticGel truth = MakeSyntheticGel(spec);
    std::vector<std::pair<double, double>> specks; // x, y
    for (std::size_t l = 1; l < truth.lanes.size(); ++l)
        for (double y = 0.25 * spec.height; y < 0.9 * spec.height; y += 9) {
            bool clear = true;
            for (const SyntheticBand& b : truth.bands)
                if (b.lane == static_cast<int>(l) && std::fabs(b.y - y) < 25) clear = false;
            if (!clear) continue;
            specks.push_back({truth.lanes[l].xMiddle + (l % 2 ? 0.15 : -0.1) * truth.lanes[l].width, y});
            break;
        }
    ASSERT_GE(specks.size(), 3u);
    for (auto [cx, cy] : specks)
        for (int y = static_cast<int>(cy) - 6; y <= static_cast<int>(cy) + 6; ++y)
            for (int x = static_cast<int>(cx) - 6; x <= static_cast<int>(cx) + 6; ++x) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                std::uint16_t& v = truth.image.pixels[static_cast<std::size_t>(y) * spec.width + x];
                v = static_cast<std::uint16_t>(std::min(65535.0, v + 40000 * std::exp(-d2 / (2 * 1.6 * 1.6))));
            }
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), truth.lanes.size());
    for (auto [cx, cy] : specks) {
        const LaneResult* lane = nullptr;
        for (const LaneResult& l : gel.lanes)
            if (std::fabs(l.trace.CentreAt(cy) - cx) < 0.5 * l.trace.width) lane = &l;
        ASSERT_NE(lane, nullptr);
        for (const Band& b : lane->bands) EXPECT_GT(std::fabs(b.y - cy), 6) << "a band at the speck of row " << cy;
    }
}

TEST(GelAnalysis, TiltedAndBentLanesAreFollowed) {
    SyntheticGelSpec spec = StraightGel("neb-1kb-plus", 7, 800, 600);
    spec.tiltDegrees = 2.5;
    spec.bow = 12;
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), truth.lanes.size());
    for (const SyntheticLaneTruth& t : truth.lanes) {
        const LaneResult* lane = FoundLane(gel, t, spec.height / 2.0);
        EXPECT_NEAR(lane->trace.CentreAt(0.2 * spec.height), t.xTop, 2.0);
        EXPECT_NEAR(lane->trace.CentreAt(0.5 * spec.height), t.xMiddle, 2.0);
        EXPECT_NEAR(lane->trace.CentreAt(0.8 * spec.height), t.xBottom, 2.0);
    }
    EXPECT_NEAR(gel.slope, std::tan(-2.5 * 3.14159265 / 180), 0.005);
}

TEST(GelAnalysis, TheLanesOfAJpegAreFoundWhateverTheRoundingOfItsBlocksLeaves) {
    // An 8-bit gel whose background noise is about one level: the fast DCT of many encoders
    // (ImageMagick's default) lifts some columns of every 8 x 8 block by a fraction of a level,
    // which near the background is as strong as the edges of the lanes. And a gel of twenty
    // narrow lanes, whose edges take much of its width.
    SyntheticGelSpec noisy = StraightGel("generuler-1kb-plus", 8);
    noisy.background = 2800;
    noisy.readNoise = 120;
    SyntheticGelSpec narrow = StraightGel("lambda-hindiii", 20, 1024, 768);
    struct Case {
        SyntheticGelSpec* spec;
        int quality;
        bool colour, fast;
    };
    for (const Case& c : {Case{&noisy, 75, false, false}, Case{&noisy, 90, false, true}, Case{&noisy, 95, false, true},
                          Case{&noisy, 75, false, true}, Case{&narrow, 90, true, false}}) {
        SyntheticGelSpec spec = *c.spec;
        spec.bits = 8;
        spec.dust = 10;
        const SyntheticGel truth = MakeSyntheticGel(spec);
        JpegOptions options;
        options.quality = c.quality;
        options.colour = c.colour;
        options.fastDct = c.fast;
        std::string bytes;
        ASSERT_FALSE(EncodeJpeg(truth.image, options, bytes));
        GelAnalysis gel;
        ASSERT_FALSE(AnalyseGel(geltest::Decode(bytes), {}, gel));
        const std::string what = std::to_string(truth.lanes.size()) + " lanes, quality " + std::to_string(c.quality) +
                                 (c.fast ? ", fast DCT" : "");
        ASSERT_EQ(gel.lanes.size(), truth.lanes.size()) << what;
        for (std::size_t l = 0; l < truth.lanes.size(); ++l)
            EXPECT_NEAR(gel.lanes[l].trace.CentreAt(spec.height / 2.0), truth.lanes[l].xMiddle, 1.5) << what << ", lane " << l;
    }
}

TEST(GelAnalysis, EightBitSamplesSavedInASixteenBitFileGiveTheBandsOfTheEightBitPicture) {
    // An 8-bit camera's frame exported as a 16-bit TIFF or PNG (each level times 257, or shifted
    // by 8) is as coarse as it was: its background noise is below one of its levels, and only a
    // picture of real 16-bit samples is smooth below that.
    SyntheticGelSpec spec = StraightGel("generuler-1kb", 5);
    spec.bits = 8;
    spec.dust = 10;
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis eight;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, eight));
    ASSERT_EQ(eight.lanes.size(), 5u);
    GreyImage shifted = truth.image;
    for (std::uint16_t& v : shifted.pixels) v = static_cast<std::uint16_t>(v / 257 * 256);
    TiffOptions lzw;
    lzw.compression = 5;
    std::string asTiff, asPng;
    ASSERT_FALSE(EncodeTiff(truth.image, lzw, asTiff));
    ASSERT_FALSE(EncodeGreyPng(shifted, 16, asPng));
    for (const std::string* bytes : {&asTiff, &asPng}) {
        const GreyImage read = geltest::Decode(*bytes);
        EXPECT_EQ(read.sourceBits, 8) << read.format;
        GelAnalysis gel;
        ASSERT_FALSE(AnalyseGel(read, {}, gel));
        ASSERT_EQ(gel.lanes.size(), eight.lanes.size()) << read.format;
        for (std::size_t l = 0; l < gel.lanes.size(); ++l)
            EXPECT_EQ(gel.lanes[l].bands.size(), eight.lanes[l].bands.size()) << read.format << ", lane " << l;
    }
    // A 12-bit camera's samples in the top bits of 16 count as 12 bits; real 16-bit samples as 16.
    GreyImage twelve = MakeSyntheticGel(StraightGel("generuler-1kb", 3)).image;
    const GreyImage sixteen = twelve;
    for (std::uint16_t& v : twelve.pixels) v = static_cast<std::uint16_t>(v & 0xfff0);
    std::string bytes;
    ASSERT_FALSE(EncodeTiff(twelve, {}, bytes));
    EXPECT_EQ(geltest::Decode(bytes).sourceBits, 12);
    ASSERT_FALSE(EncodeTiff(sixteen, {}, bytes));
    EXPECT_EQ(geltest::Decode(bytes).sourceBits, 16);
}

// The picture put into a larger one of a flat `level`, `left` and `top` pixels from its corner.
GreyImage Framed(const GreyImage& inner, int left, int top, int right, int bottom, std::uint16_t level) {
    GreyImage framed = inner;
    framed.width = inner.width + left + right;
    framed.height = inner.height + top + bottom;
    framed.pixels.assign(static_cast<std::size_t>(framed.width) * framed.height, level);
    for (int y = 0; y < inner.height; ++y)
        std::copy(inner.Row(y), inner.Row(y) + inner.width, framed.Row(y + top) + left);
    return framed;
}

TEST(GelAnalysis, AFrameRoundTheGelIsLeftOut) {
    // A scanner's white margin, the grey of a tray round the gel, a white strip below the gel,
    // the black edge of a photo of dark bands: flat, far from the gel's own background on the
    // bands' side, and at the picture's edges.
    struct Case {
        const char* what;
        bool brightBands;
        int left, top, right, bottom;
        std::uint16_t level;
    };
    const Case cases[] = {{"a white margin", true, 10, 10, 10, 10, 65535},
                          {"a grey tray", true, 24, 16, 24, 16, 32768},
                          {"a white strip below and right", true, 0, 0, 30, 40, 65535},
                          {"a black edge round dark bands", false, 20, 20, 20, 20, 0}};
    for (const Case& c : cases) {
        SyntheticGelSpec spec = StraightGel("generuler-1kb", 5);
        spec.brightBands = c.brightBands;
        spec.dust = 10;
        const SyntheticGel truth = MakeSyntheticGel(spec);
        GelAnalysis plain, gel;
        ASSERT_FALSE(AnalyseGel(truth.image, {}, plain));
        ASSERT_EQ(plain.lanes.size(), 5u);
        ASSERT_FALSE(AnalyseGel(Framed(truth.image, c.left, c.top, c.right, c.bottom, c.level), {}, gel)) << c.what;
        EXPECT_EQ(gel.brightBands, c.brightBands) << c.what;
        ASSERT_EQ(gel.lanes.size(), plain.lanes.size()) << c.what;
        for (std::size_t l = 0; l < gel.lanes.size(); ++l) {
            EXPECT_NEAR(gel.lanes[l].trace.CentreAt(c.top + spec.height / 2.0), truth.lanes[l].xMiddle + c.left, 1.5)
                << c.what << ", lane " << l;
            ASSERT_EQ(gel.lanes[l].bands.size(), plain.lanes[l].bands.size()) << c.what << ", lane " << l;
            for (std::size_t k = 0; k < gel.lanes[l].bands.size(); ++k)
                EXPECT_NEAR(gel.lanes[l].bands[k].y, plain.lanes[l].bands[k].y + c.top, 0.5) << c.what << ", lane " << l;
        }
    }
}

TEST(GelAnalysis, TheOverlayOfAFramedGelIsStretchedOverTheGelAndDrawsNothingOnTheFrame) {
    // A dim photo (its bands at a third of the range) in a white scanner margin: stretched by
    // the whole picture, the white would leave the gel dim; the lanes end where the gel does.
    SyntheticGelSpec spec = StraightGel("generuler-1kb", 4);
    SyntheticGel truth = MakeSyntheticGel(spec);
    for (std::uint16_t& v : truth.image.pixels) v = static_cast<std::uint16_t>(v / 3);
    const int margin = 12;
    const GreyImage framed = Framed(truth.image, margin, margin, margin, margin, 65535);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(framed, {}, gel));
    ASSERT_EQ(gel.lanes.size(), 4u);
    const std::vector<std::uint8_t> rgb = DrawOverlay(framed, gel, *FindLadder("generuler-1kb"));
    int brightest = 0, drawnOnFrame = 0;
    for (int y = 0; y < framed.height; ++y)
        for (int x = 0; x < framed.width; ++x) {
            const std::uint8_t* p = &rgb[3 * (static_cast<std::size_t>(y) * framed.width + x)];
            const bool grey = p[0] == p[1] && p[1] == p[2];
            const bool frame = x < margin || y < margin || x >= framed.width - margin || y >= framed.height - margin;
            if (frame && !grey) ++drawnOnFrame;
            if (!frame && grey) brightest = std::max<int>(brightest, p[0]);
        }
    EXPECT_EQ(drawnOnFrame, 0);
    EXPECT_GE(brightest, 250);
}

TEST(GelAnalysis, TheCornersAPictureEditorFillsWhenItTurnsAGelAreLeftOut) {
    // A photo turned by 2.5 degrees in a picture editor onto a larger canvas: the corners
    // outside the turned photo are filled white, wedges along every edge, their borders
    // smoothed over a pixel and a half (which along a border near a row takes tens of pixels).
    SyntheticGelSpec spec = StraightGel("generuler-1kb", 5);
    spec.tiltDegrees = 2.5;
    spec.dust = 10;
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis plain, gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, plain));
    ASSERT_EQ(plain.lanes.size(), 5u);
    const double turn = 2.5 * 3.14159265 / 180;
    const int w = spec.width, h = spec.height;
    GreyImage turned = truth.image;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The wedges of white a turned w x h photo leaves in its w x h canvas' corners.
            const double dx = x - w / 2.0, dy = y - h / 2.0;
            const double u = std::cos(turn) * dx + std::sin(turn) * dy, v = -std::sin(turn) * dx + std::cos(turn) * dy;
            const double out = std::max(std::fabs(u) - (w / 2.0 - 8), std::fabs(v) - (h / 2.0 - 8));
            const double t = std::clamp(out / 4 + 0.5, 0.0, 1.0);
            std::uint16_t& p = turned.Row(y)[x];
            p = static_cast<std::uint16_t>(std::lround((1 - t) * p + t * 65535));
        }
    ASSERT_FALSE(AnalyseGel(turned, {}, gel));
    ASSERT_EQ(gel.lanes.size(), plain.lanes.size());
    for (std::size_t l = 0; l < gel.lanes.size(); ++l) {
        EXPECT_NEAR(gel.lanes[l].trace.CentreAt(h / 2.0), plain.lanes[l].trace.CentreAt(h / 2.0), 1.0) << "lane " << l;
        ASSERT_EQ(gel.lanes[l].bands.size(), plain.lanes[l].bands.size()) << "lane " << l;
    }
}

TEST(GelAnalysis, AClosePairIsToldApartAndAPeakTooNarrowForItsDepthIsNoBand) {
    SyntheticGelSpec spec;
    spec.width = 300;
    spec.height = 400;
    spec.electronsPerNg = 800;
    // 3.0 and 2.85 kB run about one band width apart here; the lane's smear ends in a step at
    // the wells, which is no band.
    spec.lanes = {DigestLane({8.0, 3.0, 2.85, 1.0}, 20, 400), DigestLane({8.0, 1.0}, 20, 400)};
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), 2u);
    const LaneResult& lane = gel.lanes[0];
    ASSERT_EQ(lane.bands.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(lane.bands[k].y, truth.bands[k].y, 0.6);
    EXPECT_EQ(gel.lanes[1].bands.size(), 2u);
}

TEST(GelAnalysis, APictureWithoutLanesOrTooSmallIsRefused) {
    SyntheticGelSpec spec;
    spec.width = 200;
    spec.height = 150;
    spec.dust = 10;
    GelAnalysis gel;
    Problem none = AnalyseGel(MakeSyntheticGel(spec).image, {}, gel); // no lanes at all
    EXPECT_EQ(none.code, ProblemCode::Invalid);
    EXPECT_NE(none.reason.find("no lanes"), std::string::npos) << none.reason;
    spec.width = 20;
    Problem small = AnalyseGel(MakeSyntheticGel(spec).image, {}, gel);
    EXPECT_NE(small.reason.find("too small"), std::string::npos) << small.reason;
}

TEST(GelAnalysis, AnEmptyLaneBetweenOthersIsPutInByTheSpacing) {
    SyntheticGelSpec spec = StraightGel("neb-1kb", 6);
    spec.lanes[3] = SyntheticLane{}; // a well left empty
    spec.laneGlow = 0;
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), 6u);
    EXPECT_NEAR(gel.lanes[3].trace.CentreAt(spec.height / 2.0), truth.lanes[3].xMiddle, 3);
    EXPECT_TRUE(gel.lanes[3].bands.empty());
}

} // namespace
