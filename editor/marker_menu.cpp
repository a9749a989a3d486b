// "choose a marker": every marker of the table, "NO marker" and "* quit menu *"; and the copy
// of the chosen marker into the program's marker, the one drawn beside the gel.
#include "editor/marker_menu.h"

#include <algorithm>

#include "editor/program_state.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "toolkit/dialogs.h"

namespace {
constexpr int MarkerMenuRows = 10;
constexpr int MarkerMenuWidth = 15;
} // namespace

bool ChooseMarker(int x, int y) {
    Work& work = zuben.map.work;
    MenuDefinition menu;
    menu.title = "choose a marker";
    int count = std::min(zuben.tables.markers.count, MaxMarkers);
    for (int k = 1; k <= count; ++k)
        menu.entries[k] = zuben.tables.markers.markers[k].name;
    menu.entries[count + 1] = "NO marker";
    menu.entries[count + 2] = "* quit menu *";
    menu.entryCount = count + 2;
    menu.rows = std::min(menu.entryCount, MarkerMenuRows);
    menu.width = MarkerMenuWidth;
    int choice = ChooseFromMenu(x, y, menu, zuben.settings.config.c_2_lev);
    if (choice >= 1 && choice <= count) {
        work.markerIndex = choice;
        PrepareMarker(choice);
        return true;
    }
    if (choice == count + 1) {
        work.markerIndex = 0; // the marker stays as it was
        return true;
    }
    return false; // "* quit menu *", Esc, or a menu that could not be opened
}

void PrepareMarker(int index) {
    // A number the table does not hold (a work file made with another table) shows an empty
    // marker rather than whatever the slot held before.
    if (index < 1 || index > zuben.tables.markers.count || index > MaxMarkers) {
        zuben.tables.marker = Marker{};
        return;
    }
    zuben.tables.marker = zuben.tables.markers.markers[index];
}
