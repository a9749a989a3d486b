// The MAP menu driven by scripted input on the headless editor screen: adding, deleting and
// moving cuts with the mouse (the marks of the lanes following a drag), "which cut ?", the
// position, clearing, the "manipulate map" menu, the refused answers and the boxes of the
// commands not built.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/map_menu.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "platform/event_script.h"
#include "platform/png_writer.h"
#include "tests/editor/screen_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/picture.h"
#include "tests/support/scripted_screen.h"
#include "tests/support/files.h"

using namespace screen_test;
using stack_test::Script;

namespace {

// The entries of the MAP menu, as typed.
using zubentest::EntryKey;
namespace map = zubentest::map;
const std::string Resize = EntryKey(map::ResizeClone);
const std::string Clear = EntryKey(map::ClearMap);
const std::string AddCut = EntryKey(map::AddCut);
const std::string DeleteCut = EntryKey(map::DeleteCut);
const std::string MoveCut = EntryKey(map::MoveCut);
const std::string SetPosition = EntryKey(map::SetPosition);
const std::string ReportPosition = EntryKey(map::ReportPosition);
const std::string EnzymeProperties = EntryKey(map::EnzymeProperties);
const std::string PrintMap = EntryKey(map::PrintMap);
const std::string Quit = EntryKey(map::Quit);
using zubentest::Yes;                     // "delete ... ?" answered yes
const std::string No = "key {Esc}\n";     // the default
const std::string Dismiss = "key x\n";    // closes a message box

constexpr int MapRow = 380; // a row of the map area on the VGA screen

std::string Choose(int k) {
    return "key " + std::to_string(k) + "{Enter}\n";
}

// The screen column of relative position p on the sequence line.
int Column(double p) {
    return zuben.screen.layout.MapArea.x1 + zuben.screen.layout.margin +
           static_cast<int>(std::lround(p * zuben.screen.layout.L));
}
// The relative position the program reads from column x.
double PositionOf(int x) {
    return static_cast<double>(x - zuben.screen.layout.MapArea.x1 - zuben.screen.layout.margin) /
           zuben.screen.layout.L;
}

std::string ClickAt(double p) {
    return "click left " + std::to_string(Column(p)) + " " + std::to_string(MapRow) + "\n";
}
std::string MoveTo(int x) {
    return "move " + std::to_string(x) + " " + std::to_string(MapRow) + "\n";
}

std::vector<double> CutsOf(int e) {
    const Work& work = zuben.map.work;
    return std::vector<double>(work.enzymes[e].cuts + 1,
                               work.enzymes[e].cuts + 1 + work.enzymes[e].cutCount);
}

class MapMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartEditorScreen();
        ExampleWork(); // linear, 10 kB
        zuben.map.work.enzymeCount = 2;
        zuben.map.work.enzymes[1].name = "EcoRI";
        zuben.map.work.enzymes[1].letter = 'E';
        zuben.map.work.enzymes[2].name = "HindIII";
        zuben.map.work.enzymes[2].letter = 'H';
        zuben.map.work.lanes[1].enzymeCount = 1; // lane 1: EcoRI alone
        zuben.map.work.lanes[1].enzymeIndexes[1] = 1;
        zuben.map.work.lanes[2].enzymeCount = 1; // lane 2: HindIII alone
        zuben.map.work.lanes[2].enzymeIndexes[1] = 2;
    }
    void TearDown() override {
        EXPECT_EQ(CurrentWindowStack().count, 0);
        EXPECT_EQ(events::Remaining(), 0) << "the menu did not ask what the script answers";
        events::Clear();
    }
    void Cuts(int e, std::vector<double> cuts) {
        zuben.map.work.enzymes[e].cutCount = 0;
        for (double c : cuts) {
            ++zuben.map.work.enzymes[e].cutCount;
            zuben.map.work.enzymes[e].cuts[zuben.map.work.enzymes[e].cutCount] = c;
            zuben.map.work.cutFree[e][zuben.map.work.enzymes[e].cutCount] = true;
        }
    }
    // Draws the screen and runs the MAP menu on the script, as a click on the map opens it.
    void Run(const std::string& script) {
        RebuildCutList(zuben.map.cuts, zuben.map.work);
        DrawScreen();
        Script(script);
        RunMapMenu(320, 400);
    }
};

TEST_F(MapMenuTest, AddCutFollowsThePointerAndIsStoredFree) {
    Work& work = zuben.map.work;
    Cuts(1, {0.2});
    work.cutFree[1][2] = false; // left over from an earlier cut: the new one must not take it
    const int x = Column(0.5) + 57;
    Run(AddCut + Choose(1) + MoveTo(x) + "click left\n");
    ASSERT_EQ(work.enzymes[1].cutCount, 2);
    EXPECT_DOUBLE_EQ(work.enzymes[1].cuts[2], PositionOf(x));
    EXPECT_TRUE(work.cutFree[1][2]);
    EXPECT_EQ(zuben.map.cuts.count, 2);
    EXPECT_EQ(work.lanes[1].calculatedCount, 3) << "the lane of the enzyme was digested";
}

TEST_F(MapMenuTest, AddCutWithoutAnEnzymeSaysSoAndAddsNothing) {
    zuben.map.work.enzymeCount = 0;
    Run(AddCut + Dismiss);
    EXPECT_EQ(zuben.map.cuts.count, 0);
}

TEST_F(MapMenuTest, AddCutToAFullEnzymeAddsNothing) {
    std::vector<double> full;
    for (int k = 1; k <= MaxCutsPerEnzyme; ++k)
        full.push_back(k / 25.0);
    Cuts(1, full);
    Run(AddCut + Choose(1)); // no drag follows
    EXPECT_EQ(CutsOf(1), full);
}

TEST_F(MapMenuTest, DeleteCutAskedYesRemovesItAndTheFlagsFollow) {
    Work& work = zuben.map.work;
    Cuts(1, {0.2, 0.4, 0.7});
    work.cutFree[1][3] = false; // the cut at 0.7 is fixed
    Run(DeleteCut + ClickAt(0.4) + No);
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2, 0.4, 0.7})) << "answered no";
    Run(DeleteCut + ClickAt(0.4) + Yes);
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2, 0.7}));
    EXPECT_TRUE(work.cutFree[1][1]);
    EXPECT_FALSE(work.cutFree[1][2]) << "the fixed cut stays fixed";
    EXPECT_EQ(zuben.map.cuts.count, 2);
    EXPECT_EQ(work.lanes[1].calculatedCount, 3);
}

TEST_F(MapMenuTest, ClickNearNoCutSelectsNothing) {
    Cuts(1, {0.2});
    Run(DeleteCut + ClickAt(0.6) + Dismiss); // "no cut selected"
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2}));
}

TEST_F(MapMenuTest, WhichCutOffersCloseCutsAndThePositionChoosesItsRow) {
    Cuts(1, {0.5});
    Cuts(2, {0.51});
    // Rows: E and H; entries 3 and 4 their positions: 4 is HindIII's.
    Run(DeleteCut + ClickAt(0.505) + Choose(4) + Yes);
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.5}));
    EXPECT_TRUE(CutsOf(2).empty());
    Run(DeleteCut + ClickAt(0.505) + Yes); // one cut left near the click: no menu
    EXPECT_TRUE(CutsOf(1).empty());
}

TEST_F(MapMenuTest, MoveCutDragsItAndTheMarksOfItsLanesFollow) {
    Cuts(1, {0.5}); // lane 1 shows 5 and 5 kB
    Cuts(2, {0.3}); // lane 2 shows 7 and 3 kB
    const std::string mid = testsupport::FreshFolder("zuben") + "/mid.png";
    const int x = Column(0.2);
    Run(MoveCut + ClickAt(0.5) + MoveTo(x) + "snapshot " + mid + "\nclick left\n");
    const double p = PositionOf(x);
    EXPECT_DOUBLE_EQ(zuben.map.work.enzymes[1].cuts[1], p);
    EXPECT_EQ(CutsOf(2), (std::vector<double>{0.3}));

    // During the drag, before the click that ends it, lane 1 shows the new fragments and
    // lane 2 what it showed.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(pngfile::ReadRgb(mid, width, height, rgb));
    const testpic::Frame frame = testpic::CurrentFrame();
    auto colourAt = [&](int px, int py) {
        const std::uint8_t* at = &rgb[(static_cast<size_t>(py) * width + px) * 3];
        return (std::uint32_t{at[0]} << 16) | (std::uint32_t{at[1]} << 8) | at[2];
    };
    const std::uint32_t mark = frame.rgb[GelHighlight], gel = frame.rgb[GelBackground];
    const int lane1 = 149, lane2 = 149 + 28; // columns of the lanes' calculated marks
    EXPECT_EQ(colourAt(lane1, SizeToY(p * 10)), mark);
    EXPECT_EQ(colourAt(lane1, SizeToY((1 - p) * 10)), mark);
    EXPECT_EQ(colourAt(lane1, SizeToY(5)), gel) << "the old mark was erased";
    EXPECT_EQ(colourAt(lane2, SizeToY(7)), mark);
    EXPECT_EQ(colourAt(lane2, SizeToY(3)), mark);
}

TEST_F(MapMenuTest, CutOutsideTheLineIsSelectedWhereItsTickIs) {
    Work& work = zuben.map.work;
    const CutList& cutList = zuben.map.cuts;
    work.circular = true;
    Cuts(1, {1.2, 0.6}); // the tick of 1.2 stands at 0.2
    Run(DeleteCut + ClickAt(0.2) + Yes);
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.6}));
    EXPECT_EQ(cutList.count, 1);
    Cuts(1, {-0.3});
    const int x = Column(0.4);
    Run(MoveCut + ClickAt(0.7) + MoveTo(x) + "click left\n");
    EXPECT_DOUBLE_EQ(work.enzymes[1].cuts[1], PositionOf(x));
    EXPECT_EQ(cutList.count, 1);
}

TEST_F(MapMenuTest, SetPositionTakesThePointerColumn) {
    Run(SetPosition + "move 320 300\nclick left\n");
    EXPECT_DOUBLE_EQ(zuben.map.work.lastPosition, 320.0 / 639);
}

TEST_F(MapMenuTest, ClearMapEmptiesEveryEnzymeAndFreesTheFlags) {
    Work& work = zuben.map.work;
    Cuts(1, {0.2, 0.4});
    Cuts(2, {0.6});
    work.cutFree[1][2] = false;
    Run(Clear);
    EXPECT_EQ(work.enzymes[1].cutCount, 0);
    EXPECT_EQ(work.enzymes[2].cutCount, 0);
    EXPECT_EQ(zuben.map.cuts.count, 0);
    EXPECT_TRUE(work.cutFree[1][2]);
}

TEST_F(MapMenuTest, ManipulateMapThroughTheMenu) {
    Work& work = zuben.map.work;
    Cuts(1, {0.2, 0.6});
    work.lastPosition = 0.5;
    Run(Resize + Choose(map::Insert) + "key 2{Enter}\n"); // insert 2 kB at 0.5
    EXPECT_EQ(work.sequenceSize, 12);
    ASSERT_EQ(work.enzymes[1].cutCount, 2);
    EXPECT_NEAR(work.enzymes[1].cuts[1], 2.0 / 12, 1e-12);
    EXPECT_NEAR(work.enzymes[1].cuts[2], 8.0 / 12, 1e-12);
    Run(Resize + Choose(map::Invert)); // invert
    EXPECT_NEAR(work.enzymes[1].cuts[1], 10.0 / 12, 1e-12);
    Run(Resize + Choose(map::Rescale) + "key {Esc}\n"); // rescale offers the size itself
    EXPECT_EQ(work.sequenceSize, 12);
    Run(Resize + Choose(map::Rescale) + "key 24{Enter}\n");
    EXPECT_EQ(work.sequenceSize, 24);
    EXPECT_NEAR(work.enzymes[1].cuts[1], 10.0 / 12, 1e-12);
    EXPECT_EQ(work.lastPosition, 0.5);
}

TEST_F(MapMenuTest, AcceptingTheOfferedSizeKeepsItsEveryDecimal) {
    Work& work = zuben.map.work;
    work.sequenceSize = 48.502; // offered as "48.50"
    Run(Resize + Choose(map::Rescale) + "key {Esc}\n");
    EXPECT_EQ(work.sequenceSize, 48.502);
    Run(Resize + Choose(map::Rescale) + "key {Enter}\n");
    EXPECT_EQ(work.sequenceSize, 48.502);
    Run(Resize + Choose(map::Rescale) + "key 48.49{Enter}\n"); // anything else is taken as typed
    EXPECT_EQ(work.sequenceSize, 48.49);
}

TEST_F(MapMenuTest, RefusedAnswersChangeNothing) {
    Work& work = zuben.map.work;
    Cuts(1, {0.2, 0.6});
    work.lastPosition = 0.5;
    const std::vector<std::string> refused = {
        Resize + Choose(map::Delete) + "key 10{Enter}\n" + Dismiss,  // delete the whole size
        Resize + Choose(map::Insert) + "key -10{Enter}\n" + Dismiss, // insert minus the whole size
        Resize + Choose(map::Rescale) + "key 0{Enter}\n" + Dismiss,  // new size 0
        Resize + Choose(map::Rescale) + "key -4{Enter}\n" + Dismiss, // new size below 0
        Resize + Choose(map::Rotate) + "key x{Enter}\n" + Dismiss,   // no number: the pending error
        Resize + Choose(map::InsertFile) + Dismiss,                  // insert from file: not built
        Resize + Choose(map::ManipulateQuit),                        // quit
    };
    for (const std::string& script : refused) {
        SCOPED_TRACE(script);
        Run(script);
        EXPECT_EQ(work.sequenceSize, 10);
        EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2, 0.6}));
    }
}

TEST_F(MapMenuTest, SizeNotAboveZeroRefusesEverythingButRescaling) {
    Work& work = zuben.map.work;
    Cuts(1, {0.2});
    work.sequenceSize = 0;
    Run(AddCut + Dismiss + DeleteCut + Dismiss + MoveCut + Dismiss + SetPosition + Dismiss + Clear +
        Dismiss + Quit);
    Run(Resize + Choose(map::Insert) + Dismiss); // insert: refused before it asks
    Run(Resize + Choose(map::Rotate) + Dismiss); // rotate
    EXPECT_EQ(work.sequenceSize, 0);
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2}));
    Run(Resize + Choose(map::Rescale) + "key 5{Enter}\n");
    EXPECT_EQ(work.sequenceSize, 5);
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2}));
}

TEST_F(MapMenuTest, CommandsNotBuiltShowTheirBoxAndTheMenuStays) {
    Cuts(1, {0.2});
    Run(ReportPosition + Dismiss + EnzymeProperties + Dismiss + PrintMap + Dismiss + Choose(99) +
        "key {Esc}\n");
    EXPECT_EQ(CutsOf(1), (std::vector<double>{0.2}));
}

} // namespace
