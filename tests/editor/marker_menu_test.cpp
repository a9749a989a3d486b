// "choose a marker" driven by typed entry numbers (taken from its menu): a marker of the table, "NO
// marker",
// "* quit menu *" and Esc; and the copy a marker number makes into the program's marker.
#include <gtest/gtest.h>

#include <string>

#include "editor/marker_menu.h"
#include "editor/program_state.h"
#include "model/tables.h"
#include "model/work.h"
#include "tests/editor/screen_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/scripted_screen.h"

namespace {

Marker MakeMarker(const std::string& name, std::initializer_list<double> bands) {
    Marker m;
    m.name = name;
    for (double b : bands)
        m.bands[++m.bandCount] = b;
    return m;
}

class MarkerMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_test::StartEditorScreen();
        zuben.tables.markers = MarkerTable{};
        zuben.tables.markers.count = 3;
        zuben.tables.markers.markers[1] = MakeMarker("lambda", {0.5, 2, 20});
        zuben.tables.markers.markers[2] = MakeMarker("ladder", {1, 2, 3});
        zuben.tables.markers.markers[3] = MakeMarker("phiX", {0.3});
        zuben.map.work.markerIndex = 1;
        PrepareMarker(1);
    }
    void TearDown() override { events::Clear(); }
    // Typing the number of the entry that reads text.
    static std::string Entry(const char* text) {
        return zubentest::EntryKey(zubentest::MenuEntry(MarkerMenu(zuben.tables.markers), text));
    }
};

TEST_F(MarkerMenuTest, AMarkerOfTheTableBecomesTheCurrentMarker) {
    stack_test::Script(Entry("ladder"));
    EXPECT_TRUE(ChooseMarker(320, 240));
    EXPECT_EQ(zuben.map.work.markerIndex, 2);
    EXPECT_EQ(zuben.tables.marker.name, "ladder");
    ASSERT_EQ(zuben.tables.marker.bandCount, 3);
    EXPECT_EQ(zuben.tables.marker.bands[3], 3);
}

TEST_F(MarkerMenuTest, NoMarkerHidesTheLaneAndKeepsTheCurrentMarker) {
    stack_test::Script(Entry("NO marker"));
    EXPECT_TRUE(ChooseMarker(320, 240));
    EXPECT_EQ(zuben.map.work.markerIndex, 0);
    EXPECT_EQ(zuben.tables.marker.name, "lambda");
    EXPECT_EQ(zuben.tables.marker.bandCount, 3);
}

TEST_F(MarkerMenuTest, QuitAndEscChangeNothing) {
    for (const std::string& keys : {Entry("* quit menu *"), std::string("key {Esc}\n")}) {
        stack_test::Script(keys);
        EXPECT_FALSE(ChooseMarker(320, 240)) << keys;
        EXPECT_EQ(zuben.map.work.markerIndex, 1) << keys;
        EXPECT_EQ(zuben.tables.marker.name, "lambda") << keys;
    }
}

TEST_F(MarkerMenuTest, ANumberTheTableDoesNotHoldGivesAnEmptyMarker) {
    // A work file made with another table may name marker 7 of 3.
    for (int index : {0, 4, 7, -1}) {
        PrepareMarker(1);
        PrepareMarker(index);
        EXPECT_EQ(zuben.tables.marker.bandCount, 0) << index;
        EXPECT_EQ(zuben.tables.marker.name, "") << index;
    }
}

} // namespace
