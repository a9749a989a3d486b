// The bands into a work (a new one, or the lanes of one in order or by name, with the refusals
// that leave it as it was) and into the table.
#include <gtest/gtest.h>

#include "image/band_output.h"
#include "model/work.h"

namespace {

Band Sized(double sizeKb, int copies = 1) {
    Band b;
    b.sizeKb = sizeKb;
    b.copies = copies;
    b.y = 100 / sizeKb;
    b.x = 10;
    b.height = 1000;
    b.width = 4;
    b.intensity = 5000 * sizeKb;
    return b;
}

// A photo of a ladder lane and three sample lanes.
GelAnalysis Photo() {
    GelAnalysis gel;
    LaneResult ladder;
    ladder.ladder = true;
    Band top = Sized(10);
    top.ladderBand = 0;
    Band joint = Sized(0.51);
    joint.ladderBand = 9;
    joint.ladderBand2 = 10;
    ladder.bands = {top, joint};
    LaneResult a, b, c;
    a.bands = {Sized(2.0), Sized(5.0), Sized(3.1, 2)};
    b.bands = {Sized(7.5)};
    c.bands = {Sized(1.0), Sized(4.0)};
    c.bands[1].saturated = true;
    c.bands[1].outside = true;
    gel.lanes = {ladder, a, b, c};
    return gel;
}

TEST(BandOutput, ANewWorkHasALaneASampleLaneWithTheFragmentsLargestFirst) {
    Work w;
    SetDefaultWork(w);
    std::vector<std::string> warnings;
    WorkLanes lanes;
    lanes.photoName = "/data/gels/digests.tif";
    ASSERT_FALSE(PutBandsIntoWork(Photo(), lanes, w, warnings));
    EXPECT_EQ(w.mapName, "bands of digests.tif");
    ASSERT_EQ(w.laneCount, 3);
    EXPECT_EQ(w.lanes[1].name, "1");
    ASSERT_EQ(w.lanes[1].observedCount, 4);
    const double expected[] = {5.0, 3.1, 3.1, 2.0}; // the doublet twice
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(w.lanes[1].observed[i + 1], expected[i]);
    EXPECT_EQ(w.lanes[2].observedCount, 1);
    EXPECT_EQ(w.enzymeCount, 0);
    EXPECT_EQ(w.lanes[1].enzymeCount, 0);
    EXPECT_DOUBLE_EQ(w.sequenceSize, 13.2) << "the largest sum of a lane";
    EXPECT_TRUE(warnings.empty());

    lanes.names = {"Eco", "-", "Eco+Bam"};
    ASSERT_FALSE(PutBandsIntoWork(Photo(), lanes, w, warnings));
    ASSERT_EQ(w.laneCount, 2);
    EXPECT_EQ(w.lanes[2].name, "Eco+Bam");
    EXPECT_EQ(w.lanes[2].observedCount, 2);
}

Work ThreeLaneWork() {
    Work w;
    SetDefaultWork(w);
    w.laneCount = 3;
    const char* names[] = {"Eco", "Bam", "Hind"};
    for (int l = 1; l <= 3; ++l) {
        w.lanes[l].name = names[l - 1];
        w.lanes[l].observedCount = 1;
        w.lanes[l].observed[1] = 99;
        w.lanes[l].enzymeCount = 1;
        w.lanes[l].enzymeIndexes[1] = 1;
    }
    return w;
}

TEST(BandOutput, TheLanesOfAWorkAreFilledInOrderOrByName) {
    std::vector<std::string> warnings;
    WorkLanes lanes;
    lanes.newWork = false;
    Work w = ThreeLaneWork();
    ASSERT_FALSE(PutBandsIntoWork(Photo(), lanes, w, warnings));
    EXPECT_EQ(w.lanes[1].observedCount, 4);
    EXPECT_EQ(w.lanes[2].observed[1], 7.5);
    EXPECT_EQ(w.lanes[3].observed[1], 4.0);
    EXPECT_EQ(w.lanes[1].enzymeCount, 1) << "the digests stay as they were";

    w = ThreeLaneWork();
    lanes.names = {"Hind", "-", "Eco"};
    ASSERT_FALSE(PutBandsIntoWork(Photo(), lanes, w, warnings));
    EXPECT_EQ(w.lanes[3].observedCount, 4);
    EXPECT_EQ(w.lanes[1].observed[1], 4.0);
    EXPECT_EQ(w.lanes[2].observed[1], 99) << "a lane no sample lane names keeps its fragments";
}

TEST(BandOutput, WhatCannotBePutIntoTheWorkIsRefusedAndTheWorkStaysAsItWas) {
    const struct {
        const char* name;
        bool newWork;
        std::vector<std::string> names;
        const char* reason;
    } cases[] = {
        {"fewer names than sample lanes", false, {"Eco", "Bam"}, "2 lane names for 3 lanes of samples"},
        {"a name the work lacks", false, {"Eco", "Sal", "Bam"}, "the work has no lane 'Sal'"},
        {"a name twice", false, {"Eco", "Eco", "Bam"}, "lane 'Eco' is named twice"},
        {"a name too long", true, {"a", "b", "a-very-long-lane-name"}, "longer than 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Work w = ThreeLaneWork();
        WorkLanes lanes;
        lanes.newWork = c.newWork;
        lanes.names = c.names;
        std::vector<std::string> warnings;
        Problem p = PutBandsIntoWork(Photo(), lanes, w, warnings);
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
        EXPECT_EQ(w.lanes[1].observed[1], 99);
        EXPECT_EQ(w.laneCount, 3);
    }
    Work two = ThreeLaneWork();
    two.laneCount = 2;
    std::vector<std::string> warnings;
    WorkLanes inOrder;
    inOrder.newWork = false;
    Problem p = PutBandsIntoWork(Photo(), inOrder, two, warnings);
    EXPECT_NE(p.reason.find("3 lanes of samples, the work has 2 lanes"), std::string::npos) << p.reason;
}

TEST(BandOutput, ALaneOfMoreThanThirtyFragmentsKeepsTheLargest) {
    GelAnalysis gel;
    LaneResult lane;
    for (int i = 0; i < 35; ++i) lane.bands.push_back(Sized(1.0 + i * 0.1));
    gel.lanes = {lane};
    int dropped = 0;
    std::vector<double> sizes = ObservedSizes(gel.lanes[0], dropped);
    EXPECT_EQ(dropped, 5);
    ASSERT_EQ(sizes.size(), 30u);
    EXPECT_DOUBLE_EQ(sizes.front(), 4.4);
    EXPECT_DOUBLE_EQ(sizes.back(), 1.5);
    Work w;
    std::vector<std::string> warnings;
    ASSERT_FALSE(PutBandsIntoWork(gel, {}, w, warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("5 of its smallest fragments are left out"), std::string::npos) << warnings[0];
}

TEST(BandOutput, TheTableHasARowABandWithItsFlags) {
    const std::string table = FormatBandTable(Photo(), *FindLadder("neb-1kb-plus"), {"", "Eco", "", "Bam"});
    const std::string expected =
        "lane\tname\trole\tband\tx\ty\tsize_kb\tladder_kb\tintensity\theight\twidth\tcopies\tflags\n"
        "1\t\tladder\t1\t10.0\t10.00\t10.000\t10.002\t50000\t1000\t4.0\t1\t\n"
        "1\t\tladder\t2\t10.0\t196.08\t0.510\t1.000+0.900\t2550\t1000\t4.0\t1\t\n";
    EXPECT_EQ(table.substr(0, expected.size()), expected);
    EXPECT_NE(table.find("4\tBam\tsample\t2\t10.0\t25.00\t4.000\t\t20000\t1000\t4.0\t1\tsaturated,outside\n"),
              std::string::npos)
        << table;
}

} // namespace
