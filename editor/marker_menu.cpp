// "choose a marker": every marker of the table, "NO marker" and "* quit menu *"; and the copy
// of the chosen marker into the program's marker, the one drawn beside the gel.
#include "editor/marker_menu.h"

#include <algorithm>

#include "editor/command_menu.h"
#include "editor/program_state.h"
#include "model/configuration.h"
#include "model/work.h"
#include "toolkit/dialogs.h"

namespace {

constexpr int MarkerMenuRows = 10;
constexpr int MarkerMenuWidth = 15;

int ListedMarkers(const MarkerTable& table) {
    return std::min(table.count, MaxMarkers);
}

// One choice: whether one was made (the screen then shows the gel again).
struct MarkerRun {
    bool chosen = false;
};

void NoMarker(MarkerRun& run, const Choice&) {
    zuben.map.work.markerIndex = 0; // the marker stays as it was
    run.chosen = true;
}

void QuitMarkerMenu(MarkerRun&, const Choice&) {}

// After the table's markers.
const MenuItem<MarkerRun> MarkerItems[] = {
    {"NO marker", NoMarker},
    {"* quit menu *", QuitMarkerMenu},
};

} // namespace

MenuDefinition MarkerMenu(const MarkerTable& table) {
    MenuDefinition menu;
    menu.title = "choose a marker";
    for (int k = 1; k <= ListedMarkers(table); ++k)
        menu.entries[++menu.entryCount] = table.markers[k].name;
    AddItemEntries(menu, MarkerItems);
    menu.rows = std::min(menu.entryCount, MarkerMenuRows);
    menu.width = MarkerMenuWidth;
    return menu;
}

bool ChooseMarker(int x, int y) {
    const int count = ListedMarkers(zuben.tables.markers);
    const int k =
        ChooseFromMenu(x, y, MarkerMenu(zuben.tables.markers), zuben.settings.config.c_2_lev);
    if (k >= 1 && k <= count) {
        zuben.map.work.markerIndex = k;
        PrepareMarker(k);
        return true;
    }
    // Esc chooses "* quit menu *"; a menu that could not be opened chooses nothing.
    MarkerRun run;
    RunChosenItem(MarkerItems, count, run, Choice{k, false, x, y});
    return run.chosen;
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
