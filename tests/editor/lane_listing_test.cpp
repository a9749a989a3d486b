// The lane under a gel column, the two-column fragment listing, the choice of one fragment and
// the removal of one, each from worked numbers as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/lane_listing.h"

namespace {

// ---- The lane under a column -------------------------------------------------------------

struct ColumnCase {
    // Becomes the suffix of the generated test's name, so within one table it must be unique and
    // hold nothing but letters, digits and underscores.
    const char* name;
    // Passed to LaneAtColumn in this order. With 145 and 28, lane i covers the columns from 145 +
    // (i - 1) * 28 up to, but not including, 145 + i * 28: 172 still belongs to lane 1 and 173
    // opens lane 2.
    int x, f, w, laneCount;
    // A lane number counted from 1, or one of the two constants MarkerColumn (left of lane 1) and
    // NoLaneColumn (right of the last lane, or no lanes at all).
    int expected;
};

class LaneAtColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// The NoLaneShown case passes a lane width of 0, so the answer has to be settled before anything
// is divided by the width.
TEST_P(LaneAtColumnTest, GivesTheLaneUnderTheColumn) {
    const ColumnCase& c = GetParam();
    EXPECT_EQ(LaneAtColumn(c.x, c.f, c.w, c.laneCount), c.expected);
}

// 640 x 480 with 16 lanes and a marker: the first sample lane starts at column 145, 28 wide.
INSTANTIATE_TEST_SUITE_P(
    Columns, LaneAtColumnTest,
    ::testing::Values(ColumnCase{"FirstColumnOfLane1", 145, 145, 28, 16, 1},
                      ColumnCase{"Column150", 150, 145, 28, 16, 1},
                      ColumnCase{"Column172LastOfLane1", 172, 145, 28, 16, 1},
                      ColumnCase{"Column173FirstOfLane2", 173, 145, 28, 16, 2},
                      ColumnCase{"Column140OnTheMarker", 140, 145, 28, 16, MarkerColumn},
                      ColumnCase{"ColumnJustLeftOfLane1", 144, 145, 28, 16, MarkerColumn},
                      ColumnCase{"LastColumnOfLane16", 145 + 16 * 28 - 1, 145, 28, 16, 16},
                      ColumnCase{"RightOfTheLastLane", 145 + 16 * 28, 145, 28, 16, NoLaneColumn},
                      ColumnCase{"RightOfFourLanesInUse", 145 + 4 * 28 + 3, 145, 28, 4,
                                 NoLaneColumn},
                      ColumnCase{"NoLaneShown", 200, 117, 0, 0, NoLaneColumn}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The "explain fragment" listing ------------------------------------------------------

struct ListingCase {
    const char* name;
    // Sizes in kB, printed as they are, unlike the calculated lengths, which are fractions of the
    // sequence.
    std::vector<double> observed;
    std::vector<double> calculated; // relative
    // Turns the fractions into kB: 0.5 is listed as 5.00 with a size of 10, but as 2.00 with a
    // size of 4.
    double sequenceSize;
    // Both columns need the same number of rows. A shorter list is filled up with empty strings,
    // while a list with no fragments shows "no fragment" in the bottom row, below the empty ones.
    std::vector<std::string> column1, column2; // top to bottom, headings included
};

// Fills the arrays from index 1, raising the count before each store; index 0 stays unused. It
// relies on a new Lane starting with both counts at 0, and the lists must fit the arrays, as no
// capacity is checked here.
Lane LaneWith(const std::string& name, const std::vector<double>& observed,
              const std::vector<double>& calculated) {
    Lane lane;
    lane.name = name;
    for (double size : observed)
        lane.observed[++lane.observedCount] = size;
    for (double length : calculated)
        lane.calculated[++lane.calculatedCount] = length;
    return lane;
}

class LaneListingTest : public ::testing::TestWithParam<ListingCase> {};

// The menu stores its entries column after column. With 4 rows, entries 1 to 4 are the observed
// column and 5 to 8 the calculated one, so the two halves of row r are entries r and 4 + r.
TEST_P(LaneListingTest, PairsObservedWithCalculatedRowByRow) {
    const ListingCase& c = GetParam();
    const MenuDefinition menu =
        LaneListing(LaneWith("EB", c.observed, c.calculated), c.sequenceSize);
    const int rows = static_cast<int>(c.column1.size());
    // Fatal on purpose: the loop below indexes column2 by the length of column1 and would read
    // past its end if they differed.
    ASSERT_EQ(c.column2.size(), c.column1.size());
    EXPECT_EQ(menu.title, "EB Fragment sizes in kB");
    EXPECT_EQ(menu.rows, rows);
    EXPECT_EQ(menu.entryCount, 2 * rows);
    EXPECT_EQ(menu.width, 20);
    for (int r = 1; r <= rows; r++) {
        EXPECT_EQ(menu.entries[r], c.column1[r - 1]) << "column 1, row " << r;
        EXPECT_EQ(menu.entries[rows + r], c.column2[r - 1]) << "column 2, row " << r;
    }
}

// Sizes are right-aligned in six characters with two decimals, so 5 gives two leading spaces and
// 12.345 gives one.
INSTANTIATE_TEST_SUITE_P(Listings, LaneListingTest,
                         ::testing::Values(ListingCase{"MoreObservedThanCalculated",
                                                       {5, 3, 1},
                                                       {0.5, 0.3},
                                                       10,
                                                       {"observed", "  5.00", "  3.00", "  1.00"},
                                                       {"calculated", "  5.00", "  3.00", ""}},
                                           ListingCase{"NoFragmentsAtAll",
                                                       {},
                                                       {},
                                                       10,
                                                       {"observed", "no fragment"},
                                                       {"calculated", "no fragment"}},
                                           ListingCase{
                                               "NoObservedUnderThreeCalculated",
                                               {},
                                               {0.5, 0.25, 0.25},
                                               4,
                                               {"observed", "", "", "no fragment"},
                                               {"calculated", "  2.00", "  1.00", "  1.00"}},
                                           ListingCase{"NoCalculatedBesideOneObserved",
                                                       {12.345},
                                                       {},
                                                       10,
                                                       {"observed", " 12.35"},
                                                       {"calculated", "no fragment"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full lane makes the longest listing: a heading and MaxFragments rows in each of two columns.
// Raising MaxFragments without enough room in MaxMenuEntries fails here.
TEST(LaneListingTest, ThirtyFragmentsFitTheMenu) {
    std::vector<double> sizes(MaxFragments, 1.0);
    // Equal fractions of a 30 kB sequence, chosen so that each calculated length prints as 1.00,
    // like the observed sizes.
    std::vector<double> lengths(MaxFragments, 1.0 / MaxFragments);
    const MenuDefinition menu = LaneListing(LaneWith("A", sizes, lengths), 30);
    EXPECT_EQ(menu.rows, MaxFragments + 1);
    EXPECT_EQ(menu.entryCount, 2 * (MaxFragments + 1));
    EXPECT_LE(menu.entryCount, MaxMenuEntries);
    // The last entry of each column is checked, where an error in the row count would show first.
    EXPECT_EQ(menu.entries[MaxFragments + 1], "  1.00");
    EXPECT_EQ(menu.entries[2 * (MaxFragments + 1)], "  1.00");
}

// ---- Choosing and deleting one observed fragment ------------------------------------------

TEST(FragmentChoiceTest, ListsTheSizesThenQuit) {
    // Entry k is observed fragment k, so a chosen entry number can be handed to
    // DeleteObservedFragment unchanged. The quit entry comes one past the last fragment, a number
    // that function refuses.
    const MenuDefinition menu =
        FragmentChoice(LaneWith("B", {4.2, 2.1}, {}), "choose Fragment to delete");
    EXPECT_EQ(menu.title, "choose Fragment to delete");
    ASSERT_EQ(menu.entryCount, 3);
    EXPECT_EQ(menu.entries[1], "  4.20");
    EXPECT_EQ(menu.entries[2], "  2.10");
    EXPECT_EQ(menu.entries[3], "* quit this menu *");
    EXPECT_EQ(menu.rows, 3);
    EXPECT_EQ(menu.width, 20);
}

// Twenty sizes and the quit entry make 21 entries: 15 in the first column and 6 in the second.
// Shorter menus have as many rows as entries.
TEST(FragmentChoiceTest, LongListsRunInColumnsOfFifteen) {
    const MenuDefinition menu =
        FragmentChoice(LaneWith("B", std::vector<double>(20, 1.0), {}), "t");
    EXPECT_EQ(menu.entryCount, 21);
    EXPECT_EQ(menu.rows, 15);
}

TEST(FragmentChoiceTest, ALaneWithoutFragmentsOffersOnlyQuit) {
    const MenuDefinition menu = FragmentChoice(LaneWith("B", {}, {}), "t");
    EXPECT_EQ(menu.entryCount, 1);
    EXPECT_EQ(menu.entries[1], "* quit this menu *");
}

struct DeleteCase {
    const char* name;
    std::vector<double> before;
    // Counted from 1. Both 0 (nothing chosen) and one past the last fragment (the quit entry) must
    // be refused.
    int k;
    bool deleted;
    // Equal to before when the deletion is refused.
    std::vector<double> after;
};

class DeleteObservedTest : public ::testing::TestWithParam<DeleteCase> {};

// Deleting entry 2 of 5, 3, 1 moves the 1 from slot 3 to slot 2 and lowers the count to 2.
TEST_P(DeleteObservedTest, MovesTheLaterSizesDown) {
    const DeleteCase& c = GetParam();
    Lane lane = LaneWith("E", c.before, {});
    EXPECT_EQ(DeleteObservedFragment(lane, c.k), c.deleted);
    // Copies just the counted entries, starting at index 1, so whatever remains in the slots
    // beyond the new count does not matter.
    std::vector<double> after(lane.observed + 1, lane.observed + 1 + lane.observedCount);
    EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(Deletes, DeleteObservedTest,
                         ::testing::Values(DeleteCase{"Middle", {5, 3, 1}, 2, true, {5, 1}},
                                           DeleteCase{"First", {5, 3, 1}, 1, true, {3, 1}},
                                           DeleteCase{"Last", {5, 3, 1}, 3, true, {5, 3}},
                                           DeleteCase{"TheOnlyOne", {2}, 1, true, {}},
                                           DeleteCase{"QuitEntry", {5, 3, 1}, 4, false, {5, 3, 1}},
                                           DeleteCase{
                                               "NothingChosen", {5, 3, 1}, 0, false, {5, 3, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
