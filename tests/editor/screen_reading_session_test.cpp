// Scripted sessions of the real build/zuben reading its main screen: every lane title stands
// readably within its own lane (shortened to fit, whole in the lane menu's title), the cut
// letters at the ends of the map stay off the end bars, and a cut being placed shows its tick
// where it goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// The VGA screen of the run folder: GelArea (31, 23, 607, 287), lanes from column 117;
// MapArea (31, 311, 607, 455): the sequence line from 60 to 578 on row 383, end bars 36 up and
// down, cut ticks 14 high.
constexpr int GelTop = 23, LanesLeft = 117, GelRight = 607;
constexpr int LineLeft = 60, LineRight = 578, Axis = 383, EndTick = 36, CutTick = 14;

// The lane titles as the screen shows them, lane by lane.
struct Gel {
    const char* example;
    std::vector<std::string> titles;
};

// Whether title stands readably within lane r (of n lanes after the marker) above the gel: its
// character cells strictly between the lane's borders.
::testing::AssertionResult TitleWithinLane(const Picture& picture, const std::string& title, int r,
                                           int n) {
    const int w = (GelRight - LanesLeft + 1) / (n + 1), f = LanesLeft + w;
    const int left = f + (r - 1) * w, right = f + r * w;
    const Picture::Place place = picture.Find(
        title, left + 1, GelTop - 12, right - 8 * static_cast<int>(title.size()), GelTop - 9);
    if (place.found) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << title << "\" is not readable within lane " << r
                                         << " (columns " << left << " to " << right << ")";
}

TEST(ScreenReadingSession, EveryLaneTitleStandsWithinItsLaneShortenedToFit) {
    const Gel gels[] = {
        {"lambda.map", {"EcoRI", "HindIII", "BamHI", "Eco+Hin", "Eco+Bam", "Hin+Bam", "E+Hi+Ba"}},
        {"pbr322.map",
         {"EcoR", "PstI", "E+Ps", "B+Ps", "H+Ba", "B+Sa", "S+Ps", "E+Pv", "P+Pv", "R+Ps", "EBP"}},
    };
    for (const Gel& gel : gels) {
        SCOPED_TRACE(gel.example);
        ZubenSession session("screen_reading_titles");
        session.CopyExample(gel.example, "zuben.map");
        session.UseRunFolder();
        const int n = static_cast<int>(gel.titles.size());
        // The last lane's menu: its title holds the whole name.
        const int w = (GelRight - LanesLeft + 1) / (n + 1);
        const std::string lastLane =
            "click left " + std::to_string(LanesLeft + w * n + w / 2) + " 250\n";
        ZubenRun run = session.Run(ResumeLastWork + "snapshot gel.png\n" + lastLane +
                                   "snapshot menu.png\n" + Choose(lane::Quit) + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        const Picture picture = session.Snapshot("gel.png");
        for (int r = 1; r <= n; ++r)
            EXPECT_TRUE(TitleWithinLane(picture, gel.titles[r - 1], r, n));
        const std::string whole =
            std::string(gel.example) == "lambda.map" ? "lane: Eco+Hind+Bam" : "lane: Eco+Bam+Pst";
        EXPECT_TRUE(session.Snapshot("menu.png").Shows(whole));
    }
}

// The README's picture is what its checked-in session shows, titles readable.
TEST(ScreenReadingSession, TheReadmePictureIsWhatItsSessionShows) {
    ZubenSession session("screen_reading_readme");
    session.UseRunFolder();
    const std::string docs =
        std::filesystem::path(ExampleFile("lambda.map")).parent_path().parent_path() / "docs";
    ZubenRun run = session.Run(FileContent(docs + "/zuben-screen.events"));
    ASSERT_EQ(run.status, 3) << run.err; // the script ends after its snapshot
    const Picture made = session.Snapshot("zuben-screen.png");
    Picture checkedIn;
    ASSERT_TRUE(pngfile::ReadRgb(docs + "/zuben-screen.png", checkedIn.width, checkedIn.height,
                                 checkedIn.rgb));
    EXPECT_EQ(Differences(made, checkedIn), 0)
        << "docs/zuben-screen.png is out of date: make it again (docs/zuben.md, \"Pictures of "
           "the screen\")";
    for (const char* title : {"EcoRI", "HindIII", "BamHI", "Eco+Hin"})
        EXPECT_TRUE(made.Shows(title)) << title;
}

// Every entry of a menu reads whole within its cell: the menu is as wide as its longest entry.
TEST(ScreenReadingSession, MenuEntriesReadWholeWithinTheirCells) {
    struct Case {
        const char* name;
        std::string script; // after resuming lambda
        std::vector<std::string> entries;
    } cases[] = {
        {"map", "click left 300 430\n", {"change enzyme properties", "resize clone"}},
        {"preferences",
         "key g\n" + Choose(global::Preferences),
         {"change fragment display", "change monochrome/color", "* quit this menu *"}},
        // "start new work": the name, size and count kept, then "choose  3 enzymes".
        {"map_enzymes",
         "key g\n" + Choose(global::NewMap) + Choose(choose::StartNewWork) +
             "key {Esc}\nkey {Esc}\nkey {Esc}\n",
         {"other enzyme", "RESTART choice", "EcoRI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("screen_reading_menu_") + c.name);
        session.UseRunFolder();
        ZubenRun run = session.Run(ResumeLastWork + c.script + "snapshot menu.png\n");
        ASSERT_EQ(run.status, 3) << run.err; // the script ends with the menu open
        const Picture menu = session.Snapshot("menu.png");
        for (const std::string& entry : c.entries)
            EXPECT_TRUE(menu.Shows(entry)) << entry;
    }
}

// pBR322 has HindIII at 0.029 kB and EcoRI at 4.359 kB of 4.361: their letters stand beside
// the end bars, which stay whole, and both can be read.
TEST(ScreenReadingSession, CutLettersAtTheEndsOfTheMapStayOffTheEndBars) {
    ZubenSession session("screen_reading_ends");
    session.CopyExample("pbr322.map", "zuben.map");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "snapshot map.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture = session.Snapshot("map.png");
    // Above the position marker (at 0 on pBR322, on the left bar), where the letters stand.
    for (int bar : {LineLeft, LineRight}) {
        SCOPED_TRACE(bar);
        const std::uint32_t colour = picture.At(bar, Axis - EndTick);
        for (int y = Axis - EndTick; y < Axis - CutTick / 2; ++y)
            ASSERT_EQ(picture.At(bar, y), colour) << "row " << y;
    }
    const int letterTop = Axis - CutTick - 2 - 8;
    EXPECT_TRUE(picture.Find("H", LineLeft - 8, letterTop - 1, LineLeft + 16, letterTop + 1).found);
    EXPECT_TRUE(picture.Find("E", LineRight - 24, letterTop - 1, LineRight, letterTop + 1).found);
}

// "add cut" on lambda: while the new EcoRI cut follows the pointer its tick stands there, in
// EcoRI's colour, as it will once placed.
TEST(ScreenReadingSession, ACutBeingPlacedShowsItsTickWhereItGoes) {
    ZubenSession session("screen_reading_rubber_tick");
    session.UseRunFolder();
    constexpr int Column = 200; // no cut of lambda near
    ZubenRun run = session.Run(
        ResumeLastWork + "click left 300 430\n" + Choose(map::AddCut) +
        Choose(MapEnzymeEntry(tables::Lambda(), "EcoRI")) + "move " + std::to_string(Column) +
        " 380\n" + "snapshot dragging.png\nclick left\nsnapshot placed.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture dragging = session.Snapshot("dragging.png");
    const Picture::Place legend = dragging.Find("EcoRI", 31, 430, 200, 455);
    ASSERT_TRUE(legend.found) << "the legend names EcoRI in its colour";
    // (Its lower half crosses the position marker, drawn by exclusive-or too.)
    for (int y = Axis - CutTick + 1; y < Axis - CutTick / 2; ++y)
        EXPECT_EQ(dragging.At(Column, y), legend.colour) << "row " << y;
    // Placed, the map shows the same tick.
    const Picture placed = session.Snapshot("placed.png");
    for (int y = Axis - CutTick + 1; y < Axis; ++y)
        EXPECT_EQ(placed.At(Column, y), legend.colour) << "row " << y;
}

} // namespace
