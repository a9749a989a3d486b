// The lane menu in scripted sessions of the real build/zuben on a 640 x 480 gel of 16 lanes and
// a marker (first sample lane at column 145, lanes 28 wide): which lane a click opens, the
// marker message, and the "explain fragment" listings as drawn.
#include <gtest/gtest.h>

#include <string>

#include "editor/lane_listing.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "model/configuration.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/graphics.h"
#include "tests/editor/command_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/scripted_screen.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

inline constexpr int GelRow = 150;   // a row inside the gel area, where the clicks go
inline constexpr int FrameRow = 280; // a row of the gel below the lane menu
const int Explain = zubentest::lane::ExplainFragment, Quit = zubentest::lane::Quit;

// A 10 kB linear map cut by EcoRI at 5 and 8 kB (fragments 5, 3 and 2 kB) and 16 lanes: "E"
// (EcoRI, observed 5, 3 and 1 kB), "2".."15" without fragments, and "none" (no enzyme, no
// fragment); the first marker of the table is shown.
Work SixteenLanes() {
    Work w;
    SetDefaultWork(w);
    w.mapName = "sixteen lanes";
    w.sequenceSize = 10;
    w.enzymeCount = 1;
    w.enzymes[1].name = "EcoRI";
    w.enzymes[1].letter = 'E';
    w.enzymes[1].cutCount = 2;
    w.enzymes[1].cuts[1] = 0.5;
    w.enzymes[1].cuts[2] = 0.8;
    w.lanes[1].name = "E";
    w.lanes[1].enzymeCount = 1;
    w.lanes[1].enzymeIndexes[1] = 1;
    w.lanes[1].observedCount = 3;
    w.lanes[1].observed[1] = 5;
    w.lanes[1].observed[2] = 3;
    w.lanes[1].observed[3] = 1;
    w.lanes[16].name = "none";
    w.markerIndex = 1;
    return w;
}

std::string Click(int x, int y = GelRow) {
    return "click left " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

class LaneColumnsSession : public ::testing::Test {
  protected:
    void SetUp() override {
        session.UseRunFolder();
        session.Write("zuben.map", FormatWork(SixteenLanes()));
    }
    // Whether snapshot png shows item as the session drew it.
    ::testing::AssertionResult Shows(const std::string& png, int x,
                                     const MenuDefinition& menu) {
        return command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
            return command_test::ShowsMenu(session.Path(png), x, GelRow, menu,
                                           zuben.settings.config.c_2_lev, why);
        });
    }
    // Colour of the selection frame's edge at column x in a snapshot, against the gel's
    // highlight colour of the session.
    bool FramedAt(const std::string& png, int x) {
        bool framed = false;
        command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string&) {
            gfx::FrameView view;
            gfx::GetVisualFrame(view);
            framed = session.Snapshot(png).At(x, FrameRow) ==
                     view.rgb[zuben.settings.config.c_gel.highlight];
            return true;
        });
        return framed;
    }
    ZubenSession session{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(LaneColumnsSession, TheColumnChoosesTheLane) {
    // The layout ZUBEN computes for this work.
    stack_test::StartScreen();
    zuben.map.work = SixteenLanes();
    InitScreenLayout();
    ASSERT_EQ(zuben.screen.layout.f, 145);
    ASSERT_EQ(zuben.screen.layout.w, 28);
    gfx::CloseGraph();

    const std::string script =
        ResumeLastWork + "snapshot start.png\n" + Click(150) + "snapshot at150.png\n" + Choose(Quit) + Click(172) +
        "snapshot at172.png\n" + Choose(Quit) + Click(173) + "snapshot at173.png\n" +
        Choose(Quit) + Click(140) + "snapshot at140.png\nkey x\n" + Click(145 + 16 * 28 + 2) +
        "snapshot right.png\n" + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    // Lane 1 is framed from column 145 to 173, lane 2 from 173 to 201.
    for (const char* png : {"at150.png", "at172.png"}) {
        SCOPED_TRACE(png);
        EXPECT_TRUE(FramedAt(png, 145));
        EXPECT_FALSE(FramedAt(png, 201));
    }
    EXPECT_FALSE(FramedAt("at173.png", 145));
    EXPECT_TRUE(FramedAt("at173.png", 201));
    EXPECT_TRUE(command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
        return command_test::ShowsMessage(session.Path("at140.png"), 140, GelRow,
                                          "use global menu for changing the marker", 40,
                                          zuben.settings.config.c_message, why);
    }));
    // Right of the last lane nothing opens: the screen is as it was at the start.
    Picture right = session.Snapshot("right.png");
    ASSERT_TRUE(right.Loaded());
    EXPECT_EQ(Differences(right, session.Snapshot("start.png")), 0);
}

TEST_F(LaneColumnsSession, ExplainFragmentListsObservedBesideCalculated) {
    const int lane16 = 145 + 15 * 28 + 5;
    const std::string script = ResumeLastWork + Click(150) + Choose(Explain) +
                               "snapshot lane1.png\nkey {Esc}\n" + Choose(Quit) + Click(lane16) +
                               Choose(Explain) + "snapshot lane16.png\nkey {Esc}\n" +
                               Choose(Quit) + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;

    // Four rows: observed 5.00, 3.00, 1.00 beside calculated 5.00, 3.00, 2.00.
    Work w = SixteenLanes();
    w.lanes[1].calculatedCount = 3;
    w.lanes[1].calculated[1] = 0.5;
    w.lanes[1].calculated[2] = 0.3;
    w.lanes[1].calculated[3] = 0.2;
    MenuDefinition lane1 = LaneListing(w.lanes[1], w.sequenceSize);
    ASSERT_EQ(lane1.rows, 4);
    EXPECT_EQ(lane1.entries[8], "  2.00");
    EXPECT_TRUE(Shows("lane1.png", 150, lane1));
    // No observed fragment: "observed" over "no fragment", beside the whole sequence, which is
    // what a lane without an enzyme digests to.
    w.lanes[16].calculatedCount = 1;
    w.lanes[16].calculated[1] = 1;
    MenuDefinition lane16Listing = LaneListing(w.lanes[16], w.sequenceSize);
    ASSERT_EQ(lane16Listing.rows, 2);
    EXPECT_EQ(lane16Listing.entries[2], "no fragment");
    EXPECT_TRUE(Shows("lane16.png", lane16, lane16Listing));
}

} // namespace
