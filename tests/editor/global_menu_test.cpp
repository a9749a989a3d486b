// The texts of the fixed menus: entries in order, cut to 20 characters, rows and widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/global_menu.h"
#include "editor/lane_menu.h"
#include "editor/map_menu.h"
#include "editor/preferences_menu.h"

namespace {

// Menu entries count from 1, so the copy starts at element 1 and ends one past element entryCount.
// For the lane menu, with 6 entries, it takes elements 1 to 6.
std::vector<std::string> Entries(const MenuDefinition& menu) {
    return std::vector<std::string>(menu.entries + 1, menu.entries + 1 + menu.entryCount);
}

TEST(FixedMenus, EntriesInOrderAndWhole) {
    // The cases are filled by position, so a new member or a changed order here means changing
    // every row of the table.
    struct Case {
        MenuDefinition menu;
        const char* title;
        std::vector<std::string> entries;
        // In each row this is the length of the longest entry, but at most 20: "* quit this menu
        // *" gives 18, while "change enzyme properties" has 24 characters and the map menu still
        // expects 20.
        int width;
    } cases[] = {
        {GlobalMenu(),
         "GLOBAL MENU",
         {"new map", "hardcopy screen", "report results", "save work", "load saved work", "DUDOVOR",
          "preferences", "new marker", "toggle circular", "about ZUBEN", "spawn to DOS",
          "* exit program *", "* quit this menu *"},
         18},
        {PreferencesMenu(),
         "PREFERENCES",
         {"change fragment display", "change keyboard use", "change monochrome/color", "change colors",
          "choose printer", "save configuration", "load configuration", "* quit this menu *"},
         20},
        {LaneMenu("AB"),
         "lane: AB",
         {"change complete lane", "explain fragment", "add fragment", "delete fragment",
          "move fragment", "* quit this menu *"},
         20},
        {MapMenu(),
         "MAP",
         {"resize clone", "clear map", "add cut", "delete cut", "move cut", "set position",
          "report position", "change enzyme properties", "print map", "* quit this menu *"},
         20},
        {ColourMenu(),
         "CHANGE COLORS",
         {"global menu", "lane menu", "map menu", "screen colors", "gel display", "map display",
          "scanned gel", "2nd level menu", "3rd level menu", "message box", "yes/no box",
          "* quit this menu *"},
         18},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu.title, c.title);
        // Comparing whole vectors also catches a missing, extra or swapped entry. The title tells
        // which menu failed, as the loop goes on after a mismatch.
        EXPECT_EQ(Entries(c.menu), c.entries) << c.title;
        // With several columns entryCount would exceed rows, as in a menu of 3 rows and 6 entries.
        EXPECT_EQ(c.menu.rows, c.menu.entryCount) << c.title << ": one column";
        EXPECT_EQ(c.menu.width, c.width) << c.title;
    }
}

} // namespace
