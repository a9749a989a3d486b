// The ladders and the sizes: the built-in ladders and ladders given as sizes, the match of a
// ladder's sizes to its lane's bands with bands missing or run together, the ladder lane found
// when not named, a smiling gel sized through two ladders, and bands that hold two fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "image/gel_analysis.h"
#include "image/gel_calibration.h"
#include "image/image_reader.h"
#include "image/image_writer.h"
#include "image/ladders.h"
#include "image/synthetic_gel.h"
#include "tests/image/gel_support.h"

namespace {

TEST(Ladders, TheBuiltInLaddersHaveTheirPublishedSizesLargestFirst) {
    struct Expected {
        const char* name;
        std::size_t bands;
        double largest, smallest;
        int references;
    };
    const Expected expected[] = {{"neb-1kb", 11, 10.002, 0.500, 1},
                                 {"neb-1kb-plus", 20, 10.002, 0.100, 4},
                                 {"generuler-1kb", 14, 10.0, 0.250, 3},
                                 {"generuler-1kb-plus", 15, 20.0, 0.075, 3},
                                 {"lambda-hindiii", 8, 23.130, 0.125, 0}};
    ASSERT_EQ(BuiltInLadders().size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const Ladder* ladder = FindLadder(e.name);
        ASSERT_NE(ladder, nullptr);
        EXPECT_EQ(ladder->bands.size(), e.bands);
        EXPECT_DOUBLE_EQ(ladder->bands.front().sizeKb, e.largest);
        EXPECT_DOUBLE_EQ(ladder->bands.back().sizeKb, e.smallest);
        EXPECT_EQ(std::count_if(ladder->bands.begin(), ladder->bands.end(), [](const LadderBand& b) { return b.reference; }),
                  e.references);
        for (std::size_t i = 1; i < ladder->bands.size(); ++i) EXPECT_LT(ladder->bands[i].sizeKb, ladder->bands[i - 1].sizeKb);
    }
    EXPECT_EQ(FindLadder("NEB 1 kb Plus"), FindLadder("neb-1kb-plus"));
    EXPECT_EQ(FindLadder("Lambda/HindIII"), FindLadder("lambda-hindiii"));
    EXPECT_EQ(FindLadder("neb-100bp"), nullptr);
}

TEST(Ladders, ALadderGivenAsSizesIsSortedAndChecked) {
    Ladder ladder;
    ASSERT_FALSE(ParseLadderSizes("1,10,0.5,3", ladder));
    ASSERT_EQ(ladder.bands.size(), 4u);
    EXPECT_EQ(ladder.bands[0].sizeKb, 10);
    EXPECT_EQ(ladder.bands[3].sizeKb, 0.5);
    const struct {
        const char* text;
        const char* reason;
    } refused[] = {{"5", "at least two"}, {"5,,3", "'' is not"}, {"5,x", "'x' is not"},
                   {"5,-1", "'-1' is not"}, {"5,3,5", "given twice"}, {"", "'' is not"}};
    for (const auto& r : refused) {
        Ladder unchanged = ladder;
        Problem p = ParseLadderSizes(r.text, unchanged);
        EXPECT_TRUE(p) << r.text;
        EXPECT_NE(p.reason.find(r.reason), std::string::npos) << r.text << ": " << p.reason;
        EXPECT_EQ(unchanged.bands.size(), 4u);
    }
}

// The bands of a lane of a ladder as a clean gel shows them (one a size, in place and in
// proportion to their masses), through the synthetic gel's migration curve.
LaneResult LadderBands(const Ladder& ladder, const SyntheticGelSpec& spec) {
    LaneResult lane;
    lane.trace.bottom = spec.height - 1;
    for (const LadderBand& b : ladder.bands) {
        Band band;
        const double run = 1 / (1 + std::pow(b.sizeKb / spec.l50Kb, spec.steepness));
        band.y = spec.wellY * spec.height + spec.run * spec.height * run;
        band.intensity = 1e5 * b.mass;
        band.width = 4;
        band.height = 1000;
        lane.bands.push_back(band);
    }
    return lane;
}

TEST(LadderMatch, BandsMissingAndRunTogetherAreMatchedByTheirPlacesAndBrightness) {
    const Ladder& ladder = *FindLadder("neb-1kb-plus");
    SyntheticGelSpec spec;
    spec.height = 900;
    LaneResult lane = LadderBands(ladder, spec);
    // The 10 kB band ran off the top, the 2.017 kB band is too faint to see, and 0.517 and
    // 0.500 kB, three rows apart, ran together into one band as bright as both.
    Band& together = lane.bands[14];
    together.y = 0.5 * (lane.bands[14].y + lane.bands[15].y);
    together.intensity += lane.bands[15].intensity;
    together.width = 6;
    lane.bands.erase(lane.bands.begin() + 15);
    lane.bands.erase(lane.bands.begin() + 6);
    lane.bands.erase(lane.bands.begin());
    LadderMatch match;
    ASSERT_FALSE(MatchLadder(lane, ladder, match));
    const std::vector<int> sizes = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, -1, 16, 17, 18, 19};
    ASSERT_EQ(match.size.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] >= 0) {
            EXPECT_EQ(match.size[i], sizes[i]) << "band " << i;
        }
    }
    // The band of the two is either size, and has the other as its second.
    EXPECT_EQ(std::min(match.size[12], match.size2[12]), 14);
    EXPECT_EQ(std::max(match.size[12], match.size2[12]), 15);
    EXPECT_EQ(match.sizesMatched, 17);
    EXPECT_EQ(match.sizesMerged, 1);
}

TEST(LadderMatch, AShiftByOneSizeIsToldApartByTheReferenceBands) {
    // NEB's 1 kb ladder is spaced evenly enough on a gel to fit shifted by one size; its one
    // bright band (3.0 kB) says which fit is right, also when the top band is missing.
    const Ladder& ladder = *FindLadder("neb-1kb");
    SyntheticGelSpec spec;
    LaneResult lane = LadderBands(ladder, spec);
    lane.bands.erase(lane.bands.begin());
    LadderMatch match;
    ASSERT_FALSE(MatchLadder(lane, ladder, match));
    EXPECT_EQ(match.size[0], 1);
    EXPECT_EQ(match.size[4], 5);
}

TEST(LadderMatch, ALaneOfTooFewBandsIsNoLadder) {
    LaneResult lane;
    lane.trace.bottom = 500;
    for (double y : {100.0, 300.0}) {
        Band b;
        b.y = y;
        b.intensity = 1;
        b.width = 4;
        lane.bands.push_back(b);
    }
    LadderMatch match;
    EXPECT_EQ(MatchLadder(lane, *FindLadder("neb-1kb"), match).code, ProblemCode::Invalid);
}

// Sizes of the sample bands of a generated gel against the truth: the largest and the median
// error (as parts) of the resolvable bands within the ladder's range.
struct SizeErrors {
    double median = 1, largest = 1;
    int count = 0;
};

SizeErrors Errors(const SyntheticGel& truth, const GelAnalysis& gel, const Ladder& ladder) {
    std::vector<double> errors;
    for (const SyntheticBand& b : truth.bands) {
        if (truth.lanes[b.lane].ladder || !b.resolvable || b.sizeKb > ladder.bands.front().sizeKb ||
            b.sizeKb < ladder.bands.back().sizeKb)
            continue;
        for (const Band& f : gel.lanes[b.lane].bands)
            if (std::fabs(f.y - b.y) < 2) errors.push_back(std::fabs(f.sizeKb / b.sizeKb - 1));
    }
    SizeErrors e;
    e.count = static_cast<int>(errors.size());
    if (errors.empty()) return e;
    std::sort(errors.begin(), errors.end());
    e.median = errors[errors.size() / 2];
    e.largest = errors.back();
    return e;
}

TEST(GelCalibration, TheLadderLaneIsFoundWhenNotNamed) {
    SyntheticGelSpec spec = geltest::StraightGel("generuler-1kb-plus", 5);
    std::rotate(spec.lanes.begin(), spec.lanes.begin() + 1, spec.lanes.begin() + 3); // the ladder third
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    CalibrationReport report;
    ASSERT_FALSE(CalibrateGel(gel, *FindLadder("generuler-1kb-plus"), {}, report));
    ASSERT_EQ(report.ladderLanes, std::vector<int>{2});
    EXPECT_TRUE(gel.lanes[2].ladder);
    SizeErrors e = Errors(truth, gel, *FindLadder("generuler-1kb-plus"));
    EXPECT_GT(e.count, 10);
    EXPECT_LT(e.largest, 0.02);
}

TEST(GelCalibration, ASmilingTiltedGelIsSizedThroughTwoLadders) {
    const Ladder& ladder = *FindLadder("neb-1kb-plus");
    SyntheticGelSpec spec = geltest::StraightGel("neb-1kb-plus", 9, 1000, 750);
    spec.lanes.back() = LadderLane(ladder, 500);
    spec.smile = 0.05; // the outer lanes run 5 % less far than the middle
    spec.tiltDegrees = 1.5;
    spec.dust = 10;
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), 9u);
    CalibrationReport report;
    ASSERT_FALSE(CalibrateGel(gel, ladder, {0, 8}, report));
    EXPECT_TRUE(report.fieldMeasured);
    EXPECT_NEAR(report.leftRun, 1 - 0.05 * 0.8 * 0.8, 0.01); // the outer lanes' centres stand at 0.8 of the half width
    EXPECT_NEAR(report.rightRun, report.leftRun, 0.01);
    SizeErrors e = Errors(truth, gel, ladder);
    EXPECT_GT(e.count, 25);
    EXPECT_LT(e.median, 0.005);
    EXPECT_LT(e.largest, 0.02);
}

TEST(GelCalibration, ABandAsBrightAsTwoOfItsSizeHoldsTwoFragments) {
    SyntheticGelSpec spec = geltest::StraightGel("generuler-1kb-plus", 3);
    // 3.0 and 2.99 kB run as one band: twice as bright as its size alone gives.
    spec.lanes[1] = DigestLane({8.0, 5.0, 3.0, 2.99, 1.2, 0.8}, 21, 150); // none saturated
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    CalibrationReport report;
    ASSERT_FALSE(CalibrateGel(gel, *FindLadder("generuler-1kb-plus"), {0}, report));
    const std::vector<Band>& bands = gel.lanes[1].bands;
    ASSERT_EQ(bands.size(), 5u);
    for (std::size_t i = 0; i < bands.size(); ++i) EXPECT_EQ(bands[i].copies, i == 2 ? 2 : 1) << "band " << i;
    EXPECT_NEAR(bands[2].sizeKb, 2.995, 0.03);
}

TEST(GelCalibration, ALaneOfOneOrTwoBandsIsCountedByItsOwnBandsNotByTheOtherLanesLoads) {
    // Each lane its own molecule and load: a small plasmid gives far more light per kB than a
    // large one. A lane of two bands or one holds a doublet only when one band is as bright as
    // two of its size against the other.
    SyntheticGelSpec spec = geltest::StraightGel("generuler-1kb-plus", 7, 800, 600);
    spec.lanes[1] = DigestLane({3.0, 1.9}, 4.9, 60);
    spec.lanes[2] = DigestLane({4.9}, 4.9, 50);
    spec.lanes[3] = DigestLane({3.4, 1.5, 1.49}, 6.39, 60); // 1.5 and 1.49 kB run as one band
    spec.lanes[4] = DigestLane({20.0, 10.0, 6.0, 4.0}, 40, 150);
    spec.lanes[5] = DigestLane({12.0, 8.0, 5.0, 3.5, 1.5}, 30, 150);
    spec.lanes[6] = DigestLane({15.0, 9.0, 7.0, 2.5, 1.2}, 35, 150);
    const SyntheticGel truth = MakeSyntheticGel(spec);
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    ASSERT_EQ(gel.lanes.size(), 7u);
    CalibrationReport report;
    ASSERT_FALSE(CalibrateGel(gel, *FindLadder("generuler-1kb-plus"), {0}, report));
    int counted = 0;
    for (int l = 1; l < 7; ++l)
        for (const Band& found : gel.lanes[l].bands) {
            int fragments = 0; // the true bands this one stands for
            for (const SyntheticBand& b : truth.bands)
                if (b.lane == l && std::fabs(b.y - found.y) < 3) ++fragments;
            if (fragments == 0) continue;
            ++counted;
            EXPECT_EQ(found.copies, fragments) << "lane " << l << ", " << found.sizeKb << " kB";
        }
    EXPECT_EQ(counted, 19);
}

TEST(GelCalibration, ADimJpegGivesTheBandsOfTheLaneOnceEach) {
    // The example photo as a dim JPEG (its brightest 173 of 256 levels, as a stain photographed
    // through an orange filter comes out), so smooth that its blocks lie flat: the 0.125 kB band
    // of the HindIII lane stands under two levels above the background, whose rounding makes its
    // intensity anything from one to two of its size, and below it the lane's glow ends in flat
    // blocks a level high, a plateau four bands wide.
    GreyImage photo;
    ASSERT_FALSE(ReadImage(std::string(ZUBEN_SOURCE_DIR) + "/examples/lambda-gel.png", photo));
    for (std::uint16_t& v : photo.pixels) v = static_cast<std::uint16_t>(std::lround(v / 257.0 * 0.68) * 257);
    for (int quality : {95, 85, 75}) {
        JpegOptions options;
        options.quality = quality;
        std::string bytes;
        ASSERT_FALSE(EncodeJpeg(photo, options, bytes));
        GelAnalysis gel;
        ASSERT_FALSE(AnalyseGel(geltest::Decode(bytes), {}, gel));
        ASSERT_EQ(gel.lanes.size(), 8u);
        CalibrationReport report;
        ASSERT_FALSE(CalibrateGel(gel, *FindLadder("generuler-1kb-plus"), {0}, report));
        const std::vector<double> hindIII = {23.130, 9.416, 6.557, 4.361, 2.322, 2.027, 0.564, 0.125};
        const std::vector<Band>& bands = gel.lanes[2].bands;
        ASSERT_EQ(bands.size(), hindIII.size()) << "quality " << quality;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_NEAR(bands[i].sizeKb, hindIII[i], 0.03 * hindIII[i]) << "quality " << quality << ", band " << i;
            EXPECT_EQ(bands[i].copies, 1) << "quality " << quality << ", " << bands[i].sizeKb << " kB";
        }
    }
}

TEST(GelCalibration, ALadderLaneThatIsNoLadderIsRefusedWithTheReason) {
    const SyntheticGel truth = MakeSyntheticGel(geltest::StraightGel("generuler-1kb", 4));
    GelAnalysis gel;
    ASSERT_FALSE(AnalyseGel(truth.image, {}, gel));
    CalibrationReport report;
    Problem p = CalibrateGel(gel, *FindLadder("generuler-1kb"), {5}, report);
    EXPECT_NE(p.reason.find("there is no lane 6: the picture shows 4 lanes"), std::string::npos) << p.reason;
    p = CalibrateGel(gel, *FindLadder("generuler-1kb"), {2}, report); // a digest of 3 bands
    EXPECT_NE(p.reason.find("lane 3 is not GeneRuler 1 kb"), std::string::npos) << p.reason;
}

} // namespace
