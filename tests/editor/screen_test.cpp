// The gel and map screen: the layout and its measures, the logarithmic scale, bands and marks
// at their pixels, marker labels, the circular arrows, the position marker, the sorting of a
// redraw, the empty gel, sizes that have no place on the scale, and a recording of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/program_state.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "metafile/viewer.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "output/drawing_layer.h"
#include "platform/event_script.h"
#include "platform/graphics.h"
#include "tests/editor/screen_support.h"
#include "tests/support/picture.h"
#include "tests/support/scripted_screen.h"
#include "toolkit/mouse.h"
#include "tests/support/files.h"

using namespace screen_test;

namespace {

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartEditorScreen();
        ExampleWork();
    }
    void TearDown() override { events::Clear(); }
};

// ---- Layout and measures -------------------------------------------------------------------

struct LayoutCase {
    int mode;
    Area gel, map;
    int margin, L, axis, endTick, cutTick, bandTop, B, dx, dy;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, MeasuresOfTheMode) {
    const LayoutCase& c = GetParam();
    StartEditorScreen(gfx::VGA, c.mode);
    const ScreenLayoutType& s = zuben.screen.layout;
    EXPECT_EQ(s.W, 639);
    EXPECT_EQ(s.colourCount, 16);
    EXPECT_EQ(s.GelArea.x1, c.gel.x1);
    EXPECT_EQ(s.GelArea.y1, c.gel.y1);
    EXPECT_EQ(s.GelArea.x2, c.gel.x2);
    EXPECT_EQ(s.GelArea.y2, c.gel.y2);
    EXPECT_EQ(s.MapArea.x1, c.map.x1);
    EXPECT_EQ(s.MapArea.y1, c.map.y1);
    EXPECT_EQ(s.MapArea.x2, c.map.x2);
    EXPECT_EQ(s.MapArea.y2, c.map.y2);
    EXPECT_EQ(s.margin, c.margin);
    EXPECT_EQ(s.L, c.L);
    EXPECT_EQ(s.axis, c.axis);
    EXPECT_EQ(s.mapHeight, c.map.y2 - c.map.y1);
    EXPECT_EQ(s.endTick, c.endTick);
    EXPECT_EQ(s.cutTick, c.cutTick);
    EXPECT_EQ(s.bandTop, c.bandTop);
    EXPECT_EQ(s.B, c.B);
    EXPECT_EQ(s.dx, c.dx);
    EXPECT_EQ(s.dy, c.dy);
}

// 640 x 480 is the worked example; 640 x 350 has halves to round (axis 278.5, cut tick 10.5).
INSTANTIATE_TEST_SUITE_P(Modes, LayoutTest,
                         ::testing::Values(LayoutCase{gfx::VGAHI,
                                                      {31, 23, 607, 287},
                                                      {31, 311, 607, 455},
                                                      29,
                                                      518,
                                                      383,
                                                      36,
                                                      14,
                                                      36,
                                                      237,
                                                      3,
                                                      2},
                                           LayoutCase{gfx::VGAMED,
                                                      {31, 17, 607, 209},
                                                      {31, 226, 607, 331},
                                                      29,
                                                      518,
                                                      279,
                                                      26,
                                                      11,
                                                      26,
                                                      172,
                                                      3,
                                                      1}));

struct LaneCase {
    int laneCount, markerIndex;
    int shown, lanesLeft, w, f;
};

class LaneMeasureTest : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneMeasureTest, LaneMeasures) {
    const LaneCase& c = GetParam();
    StartEditorScreen();
    zuben.map.work.laneCount = c.laneCount;
    zuben.map.work.markerIndex = c.markerIndex;
    ComputeLaneMeasures();
    EXPECT_EQ(zuben.screen.layout.shownLanes, c.shown);
    EXPECT_EQ(zuben.screen.layout.lanesLeft, c.lanesLeft);
    EXPECT_EQ(zuben.screen.layout.w, c.w);
    EXPECT_EQ(zuben.screen.layout.f, c.f);
}

INSTANTIATE_TEST_SUITE_P(Lanes, LaneMeasureTest,
                         ::testing::Values(LaneCase{16, 1, 17, 117, 28, 145},
                                           LaneCase{16, 0, 16, 117, 30, 117},
                                           LaneCase{30, 1, 31, 117, 15, 132},
                                           LaneCase{0, 1, 1, 117, 491, 608},
                                           LaneCase{0, 0, 0, 117, 0, 117}));

// ---- The scale -----------------------------------------------------------------------------

TEST(LaneTitle, ANameTooLongForItsLaneIsShortenedPartByPart) {
    struct Case {
        const char* name;
        int cells;
        const char* title;
    } cases[] = {
        {"EcoRI", 5, "EcoRI"},            // fits
        {"HindIII", 5, "HindI"},          // one part: cut at the end
        {"Eco+Hind", 7, "Eco+Hin"},       // the longest part first
        {"Eco+Pst", 5, "Ec+Ps"},          // the first of the longest each time
        {"Eco+Hind+Bam", 7, "E+Hi+Ba"},   //
        {"Eco+Bam+Pst", 5, "E+B+P"},      // down to one character each
        {"Eco+Bam+Pst", 4, "EBP"},        // no room for a character each: the letters alone
        {"Eco+Bam+Pst+Sal", 3, "EBP"},    // cut to the cells
        {"EHB", 2, "EH"},                 // letters of a new work: one part
        {"Eco/Hind", 6, "Ec/Hin"},        // any mark between letters parts them
        {"Eco+Hind", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitLaneTitle(c.name, c.cells), c.title) << c.name << " in " << c.cells;
}

TEST_F(ScreenTest, SizeToYOnTheLogarithmicScale) {
    struct {
        double size;
        int row;
    } cases[] = {{10, 67}, {5, 98},    {2, 138},    {1, 170}, {0.5, 201}, {20, 36},
                 {25, 36}, {0.1, 273}, {0.05, 273}, {0, 273}, {-3, 273}};
    for (auto c : cases)
        EXPECT_EQ(SizeToY(c.size), c.row) << c.size;
    // Another mode has another scale (band top 26, B 172), also for sizes asked for before.
    StartEditorScreen(gfx::VGA, gfx::VGAMED);
    EXPECT_EQ(SizeToY(1), 123);
    EXPECT_EQ(SizeToY(20), 26);
    EXPECT_EQ(SizeToY(0.1), 198);
}

// ---- Bands and marks -----------------------------------------------------------------------

TEST_F(ScreenTest, WorkedExampleBandOfOneKilobase) {
    Work& work = zuben.map.work;
    work.lanes[1].observedCount = 1;
    work.lanes[1].observed[1] = 1.0;
    DrawScreen();
    for (int x = 153; x <= 164; ++x)
        EXPECT_EQ(Pixel(x, 170), GelStandard) << x;
    EXPECT_EQ(Pixel(152, 170), GelBackground);
    EXPECT_EQ(Pixel(165, 170), GelBackground);
    // Lane separators between every shown lane, and the lane name over lane 1.
    for (int i = 1; i < 17; ++i)
        EXPECT_EQ(Pixel(117 + i * 28, 100), GelBorder) << i;
    EXPECT_EQ(CountInRow(100, 118, 144, GelBorder), 0);
    EXPECT_GT(CountInRow(17, 155, 163, GelHighlight), 0) << "lane name 1 above lane 1";
    EXPECT_EQ(CountInRow(17, 118, 144, GelHighlight), 0) << "no lane name over the marker";
}

TEST_F(ScreenTest, CalculatedMarksAsSideLines) {
    // Lane 1 has no enzyme: one calculated fragment, the whole 10 kB, on row 67.
    zuben.settings.config.fraglinemode = true;
    DrawScreen();
    for (int x = 149; x <= 153; ++x)
        EXPECT_EQ(Pixel(x, 67), GelHighlight) << x;
    for (int x = 164; x <= 168; ++x)
        EXPECT_EQ(Pixel(x, 67), GelHighlight) << x;
    EXPECT_EQ(CountInRow(67, 154, 163, GelHighlight), 0);
    EXPECT_EQ(Pixel(148, 67), GelBackground);
    EXPECT_EQ(Pixel(169, 67), GelBackground);
}

TEST_F(ScreenTest, CalculatedMarksAsArrowheads) {
    zuben.settings.config.fraglinemode = false;
    DrawScreen();
    // ">" with its tip at (153, 67), "<" with its tip at (164, 67); dx 3, dy 2.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {153, 67}, {150, 65}, {150, 69}, {164, 67}, {167, 65}, {167, 69}})
        EXPECT_EQ(Pixel(x, y), GelHighlight) << x << "," << y;
    EXPECT_EQ(CountInRow(67, 154, 163, GelHighlight), 0);
    EXPECT_EQ(Pixel(149, 67), GelBackground);
    EXPECT_EQ(Pixel(168, 67), GelBackground);
}

TEST_F(ScreenTest, ErasingAMarkLeavesTheRestOfTheLane) {
    Work& work = zuben.map.work;
    work.lanes[1].observedCount = 1;
    work.lanes[1].observed[1] = 2.0;
    DrawScreen();
    std::vector<std::uint8_t> before = Screen();
    DrawCalculatedFragment(1, 5.0, GelHighlight);
    DrawCalculatedFragment(1, 5.0, GelBackground);
    EXPECT_TRUE(Screen() == before);
}

TEST_F(ScreenTest, SizesNotAboveZeroAreNeverDrawn) {
    Work& work = zuben.map.work;
    work.lanes[2].observedCount = 2;
    work.lanes[2].observed[1] = 0;
    work.lanes[2].observed[2] = -2;
    zuben.tables.marker.bands[++zuben.tables.marker.bandCount] = 0;
    DrawScreen();
    // Nothing on the bottom row of the scale: neither in lane 2 nor in the marker lane.
    EXPECT_EQ(CountInRow(273, 118, 607, GelStandard), 0);
    std::vector<std::uint8_t> withZeros = Screen();
    work.lanes[2].observedCount = 0;
    --zuben.tables.marker.bandCount;
    DrawScreen();
    EXPECT_TRUE(Screen() == withZeros);
}

// ---- The marker lane -----------------------------------------------------------------------

// The labels of a recording of the gel: the texts written at the label column, in order.
std::vector<std::string> MarkerLabels() {
    std::string dir = testsupport::FreshFolder("zuben");
    EXPECT_EQ(drawing::StartRecording(dir + "/gel.orv").reason, "");
    DrawGel();
    EXPECT_EQ(drawing::StopRecording().reason, "");
    std::vector<std::string> lines = testpic::FileLines(dir + "/gel.orv");
    std::vector<std::string> labels;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("TEXY 117 ", 0) == 0) labels.push_back(lines[i + 1].substr(5));
    std::filesystem::remove_all(dir);
    return labels;
}

TEST_F(ScreenTest, MarkerLabelsShiftWhenTooClose) {
    zuben.tables.marker.bandCount = 0;
    // 1.05 and 1.1 lie within one text line of 1 and of each other; 0.5 far below.
    for (double b : {1.0, 1.05, 1.1, 5.0, 0.5, 0.45})
        zuben.tables.marker.bands[++zuben.tables.marker.bandCount] = b;
    std::vector<std::string> labels = MarkerLabels();
    // The last TEXY at x 117 is the marker name.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0], "  1");
    EXPECT_EQ(labels[1], " 1.05     ") << "second of two close labels moves left";
    EXPECT_EQ(labels[2], " 1.10") << "a third close one is drawn unshifted again";
    EXPECT_EQ(labels[3], "  5");
    EXPECT_EQ(labels[4], " 0.50     ") << "a band below the last counts as too close";
    EXPECT_EQ(labels[5], " 0.45");
    EXPECT_EQ(labels[6], "lambda");
}

TEST_F(ScreenTest, NoMarkerNoMarkerLane) {
    Work& work = zuben.map.work;
    work.markerIndex = 0;
    work.lanes[1].observedCount = 1;
    work.lanes[1].observed[1] = 1.0;
    DrawScreen();
    EXPECT_EQ(zuben.screen.layout.f, 117);
    EXPECT_EQ(zuben.screen.layout.w, 30);
    // Lane 1 from 117 to 147: its band from 117 + 9 to 117 + 21.
    EXPECT_EQ(CountInRow(170, 118, 607, GelStandard), 13);
    EXPECT_EQ(Pixel(126, 170), GelStandard);
    EXPECT_EQ(Pixel(138, 170), GelStandard);
    EXPECT_EQ(CountInRow(170, 32, 116, GelStandard), 0) << "no label";
    EXPECT_EQ(MarkerLabels().size(), 0u);
}

// ---- The map -------------------------------------------------------------------------------

TEST_F(ScreenTest, CircularMapShowsTwoArrowheads) {
    Work& work = zuben.map.work;
    // The left arrow: (60, 419) to (89, 419), head (89, 426) (103, 419) (89, 412); the right
    // one mirrored: (578, 419) to (549, 419), head (549, 426) (535, 419) (549, 412).
    const std::vector<std::pair<int, int>> points = {{75, 419},  {89, 426},  {103, 419},
                                                     {89, 412},  {96, 423},  {560, 419},
                                                     {549, 426}, {535, 419}, {549, 412}};
    work.circular = true;
    DrawScreen();
    for (auto [x, y] : points)
        EXPECT_EQ(Pixel(x, y), MapStandard) << x << "," << y;
    work.circular = false;
    DrawScreen();
    for (auto [x, y] : points)
        EXPECT_EQ(Pixel(x, y), MapBackground) << x << "," << y;
}

TEST_F(ScreenTest, MapLineTicksAndCuts) {
    Work& work = zuben.map.work;
    work.enzymeCount = 1;
    work.enzymes[1] = MapEnzyme{};
    work.enzymes[1].name = "EcoRI";
    work.enzymes[1].letter = 'E';
    work.enzymes[1].colour = 14;
    work.enzymes[1].cutCount = 2;
    work.enzymes[1].cuts[1] = 0.25;
    work.enzymes[1].cuts[2] = 1.5; // stored outside 0..1: drawn at the right end (linear)
    RebuildCutList(zuben.map.cuts, work);
    work.lastPosition = 0.5;
    DrawScreen();
    EXPECT_EQ(CountInRow(383, 61, 577, MapStandard) + CountInRow(383, 61, 577, 14) +
                  CountInRow(383, 61, 577, MapStandard ^ ScreenStandard),
              577 - 61 + 1);
    for (int y = 347; y <= 419; ++y)
        EXPECT_EQ(Pixel(60, y), MapStandard) << "end tick " << y;
    // Cut at 0.25: column trunc(60 + 129.5) = 189, a tick of 14 above the line.
    for (int y = 369; y <= 383; ++y)
        EXPECT_EQ(Pixel(189, y), 14) << y;
    EXPECT_EQ(Pixel(189, 368), MapBackground);
    for (int y = 369; y <= 382; ++y)
        EXPECT_EQ(Pixel(578, y), 14) << y;
    // The position marker at 0.5 (column 319) is exclusive-or across the line.
    EXPECT_EQ(Pixel(319, 390), MapBackground ^ ScreenStandard);
    EXPECT_EQ(Pixel(319, 383), MapStandard ^ ScreenStandard);
    EXPECT_EQ(Pixel(319, 376), MapBackground ^ ScreenStandard);
    EXPECT_EQ(Pixel(319, 375), MapBackground);
    EXPECT_GT(CountInRow(450, 33, 100, 14), 0) << "legend";
}

TEST_F(ScreenTest, APositionFarOffTheMapDrawsNoMarkerOnIt) {
    Work& work = zuben.map.work;
    // A damaged work file can hold any number as the last position.
    work.lastPosition = 0.3;
    DrawScreen();
    DrawPositionMarker(0.3);
    std::vector<std::uint8_t> withoutMarker = Screen();
    for (double p : {1e12, -1e12, 40.0}) {
        work.lastPosition = p;
        DrawScreen();
        EXPECT_TRUE(Screen() == withoutMarker) << p;
    }
}

TEST_F(ScreenTest, PositionMarkerTwiceLeavesTheMapAsItWas) {
    DrawScreen();
    std::vector<std::uint8_t> before = Screen();
    DrawPositionMarker(0.3);
    EXPECT_FALSE(Screen() == before);
    DrawPositionMarker(0.3);
    EXPECT_TRUE(Screen() == before);
}

// ---- Redraw --------------------------------------------------------------------------------

TEST_F(ScreenTest, RedrawSortsLargestFirst) {
    Work& work = zuben.map.work;
    work.enzymeCount = 1;
    work.enzymes[1].letter = 'E';
    work.enzymes[1].cutCount = 2;
    work.enzymes[1].cuts[1] = 0.2;
    work.enzymes[1].cuts[2] = 0.7;
    RebuildCutList(zuben.map.cuts, work);
    Lane& lane = work.lanes[3];
    lane.enzymeCount = 1;
    lane.enzymeIndexes[1] = 1;
    lane.observedCount = 3;
    lane.observed[1] = 1;
    lane.observed[2] = 5;
    lane.observed[3] = 3;
    DrawGel();
    EXPECT_EQ(lane.observed[1], 5);
    EXPECT_EQ(lane.observed[2], 3);
    EXPECT_EQ(lane.observed[3], 1);
    ASSERT_EQ(lane.calculatedCount, 3);
    EXPECT_DOUBLE_EQ(lane.calculated[1], 0.5);
    EXPECT_DOUBLE_EQ(lane.calculated[2], 0.3);
    EXPECT_DOUBLE_EQ(lane.calculated[3], 0.2);
}

TEST_F(ScreenTest, EmptyGelDrawsOnlyTheFrames) {
    Work& work = zuben.map.work;
    work.laneCount = 0;
    work.markerIndex = 0;
    DrawScreen();
    EXPECT_EQ(zuben.screen.layout.w, 0);
    EXPECT_EQ(Pixel(31, 100), GelBorder);
    EXPECT_EQ(Pixel(117, 100), GelBorder);
    EXPECT_EQ(Pixel(607, 100), GelBorder);
    EXPECT_EQ(CountInRow(100, 118, 606, GelBackground), 606 - 118 + 1);
    EXPECT_EQ(Pixel(0, 0), ScreenBorder);
    EXPECT_EQ(Pixel(5, 5), ScreenBackground);
}

TEST_F(ScreenTest, RecalculateLanesOfRedrawsOnlyTheLanesOfTheEnzyme) {
    Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    work.enzymeCount = 2;
    for (int e = 1; e <= 2; ++e) {
        work.enzymes[e].cutCount = 1;
        work.enzymes[e].cuts[1] = 0.5;
        work.lanes[e].enzymeCount = 1;
        work.lanes[e].enzymeIndexes[1] = e;
    }
    RebuildCutList(cutList, work);
    DrawScreen();
    // Both lanes show 5 kB (row 98) marks; move enzyme 1's cut to 0.2: 8 and 2 kB.
    RemoveCut(cutList, work, 1, 0.5);
    InsertCut(cutList, work, 1, 0.2);
    RecalculateLanesOf(1);
    EXPECT_EQ(Pixel(149, 98), GelBackground) << "lane 1's old mark erased";
    EXPECT_EQ(Pixel(149, SizeToY(8)), GelHighlight);
    EXPECT_EQ(Pixel(149, SizeToY(2)), GelHighlight);
    EXPECT_EQ(Pixel(149 + 28, 98), GelHighlight) << "lane 2 untouched";
}

// ---- The pickers ---------------------------------------------------------------------------

TEST_F(ScreenTest, PickPositionFollowsTheScreenColumn) {
    DrawScreen();
    struct {
        int x;
        double p;
    } cases[] = {{639, 1.0}, {0, 0.0}, {320, 320.0 / 639}};
    for (auto c : cases) {
        stack_test::Script("move " + std::to_string(c.x) + " 300\nclick left\n");
        EXPECT_DOUBLE_EQ(PickPosition(200), c.p) << c.x;
        WaitMouseRelease();
    }
}

TEST_F(ScreenTest, PickedMarkerAndReadOutStayWhereThePointerLeftThem) {
    zuben.map.work.lastPosition = 0.9;
    DrawScreen();
    std::vector<std::uint8_t> before = Screen();
    // From column 200 (marker at 60 + trunc(200 / 639 x 518) = 222) to 320 (marker at 319).
    stack_test::Script("move 320 300\nclick left\n");
    PickPosition(200);
    WaitMouseRelease();
    EXPECT_EQ(Pixel(222, 390), MapBackground) << "the first marker is erased";
    EXPECT_EQ(Pixel(319, 390), MapBackground ^ ScreenStandard);
    EXPECT_EQ(Pixel(319, 376), MapBackground ^ ScreenStandard);
    EXPECT_EQ(Pixel(319, 375), MapBackground);
    // The read-out "  5.01" (320 / 639 x 10 kB) ends at (605, 313), one text row high.
    int lit = 0;
    for (int y = 313; y <= 320; ++y)
        lit += CountInRow(y, 574, 605, MapHighlight);
    EXPECT_GT(lit, 20);
    EXPECT_EQ(CountInRow(312, 557, 607, MapHighlight), 0);
    EXPECT_EQ(CountInRow(321, 557, 607, MapHighlight), 0);
    // The work's own marker (0.9) is left to the caller.
    EXPECT_EQ(Pixel(526, 390), before[390 * 640 + 526]);
}

TEST_F(ScreenTest, DragCutFollowsTheSequenceLine) {
    Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    work.enzymeCount = 1;
    work.enzymes[1].cutCount = 1;
    work.enzymes[1].cuts[1] = 0.5;
    work.lanes[1].enzymeCount = 1;
    work.lanes[1].enzymeIndexes[1] = 1;
    RebuildCutList(cutList, work);
    DrawScreen();
    struct {
        int x;
        double p;
    } cases[] = {{10, 0.0}, {630, 1.0}, {60 + 259, 0.5}, {60 + 100, 100.0 / 518}};
    for (auto c : cases) {
        double from = cutList.first->position;
        stack_test::Script("move " + std::to_string(c.x) + " 380\nclick left\n");
        EXPECT_DOUBLE_EQ(DragCut(from, 1), c.p) << c.x;
        WaitMouseRelease();
        EXPECT_EQ(cutList.count, 1);
        EXPECT_DOUBLE_EQ(cutList.first->position, c.p);
        ASSERT_EQ(work.lanes[1].calculatedCount, 2);
        EXPECT_DOUBLE_EQ(work.lanes[1].calculated[1], c.p);
    }
}

TEST_F(ScreenTest, DragCutOfAStoredCutOutsideTheRange) {
    Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    work.circular = true;
    work.enzymeCount = 1;
    work.enzymes[1].cutCount = 2;
    work.enzymes[1].cuts[1] = 1.2; // the list holds 0.2
    work.enzymes[1].cuts[2] = 0.6;
    RebuildCutList(cutList, work);
    DrawScreen();
    std::vector<std::uint8_t> before = Screen();
    stack_test::Script("move 400 380\nclick left\n");
    double p = DragCut(1.2, 1);
    EXPECT_DOUBLE_EQ(p, 340.0 / 518);
    ASSERT_EQ(cutList.count, 2) << "the node of the dragged cut was found and moved";
    EXPECT_DOUBLE_EQ(cutList.first->position, 0.6);
    EXPECT_DOUBLE_EQ(cutList.first->next->position, p);
    // The marker started on the tick the user sees (column 163), so it was erased there.
    EXPECT_EQ(Pixel(163, 390), before[390 * 640 + 163]);
}

// ---- Recording -----------------------------------------------------------------------------

TEST(ScreenRecordingTest, ReplayOfARecordedScreenGivesTheSameFramebuffer) {
    Work& work = zuben.map.work;
    std::string dir = testsupport::FreshFolder("zuben");
    std::string path = dir + "/screen.orv";
    int driver = gfx::VGA, mode = gfx::VGAHI;
    drawing::InitGraph(driver, mode, "");
    StartEditorScreen();
    ExampleWork();
    work.circular = true;
    work.enzymeCount = 2;
    for (int e = 1; e <= 2; ++e) {
        work.enzymes[e].name = e == 1 ? "EcoRI" : "BamHI";
        work.enzymes[e].letter = e == 1 ? 'E' : 'B';
        work.enzymes[e].colour = 13 + e;
        work.enzymes[e].cutCount = 2;
        work.enzymes[e].cuts[1] = 0.1 * e;
        work.enzymes[e].cuts[2] = 0.5 + 0.2 * e;
        work.lanes[e].enzymeCount = 1;
        work.lanes[e].enzymeIndexes[1] = e;
        work.lanes[e].observedCount = 2;
        work.lanes[e].observed[1] = 4;
        work.lanes[e].observed[2] = 6;
    }
    RebuildCutList(zuben.map.cuts, work);
    work.lastPosition = 0.4;
    zuben.settings.config.fraglinemode = false;
    ASSERT_EQ(drawing::StartRecording(path).reason, "");
    DrawScreen();
    ASSERT_EQ(drawing::StopRecording().reason, "");
    testpic::Frame recorded = testpic::CurrentFrame();
    gfx::CloseGraph();

    viewer::ReplayResult result = viewer::ViewerReplay(path, stdout);
    ASSERT_EQ(result.status, viewer::ReplayStatus::Done) << result.message;
    testpic::Frame replayed = testpic::CurrentFrame();
    EXPECT_TRUE(replayed.pixels == recorded.pixels) << "pixels differ";
    EXPECT_TRUE(replayed.rgb == recorded.rgb) << "colours differ";
    gfx::CloseGraph();
    std::filesystem::remove_all(dir);
}

} // namespace
