// The lane under a gel column, the fragment listings of the lane menu and the removal of one
// observed fragment.
#include "editor/lane_listing.h"

#include <algorithm>

#include "platform/number_text.h"

namespace {

// Finds the lane under a click, lists a lane's fragments as menus and removes a fragment, working
// only on what it is passed. FragmentChoice and DeleteObservedFragment share one numbering: entry
// k is observed fragment k. A choice can therefore be handed straight on, and the quit entry, one
// past the last fragment, is refused there.
constexpr const char* QuitEntry = "* quit this menu *";
constexpr const char* NoFragment = "no fragment";

std::string SizeText(double size) {
    return FormatFixed(size, 6, 2);
}

} // namespace

int LaneAtColumn(int x, int f, int w, int laneCount) {
    if (x < f) return MarkerColumn;
    // Guards the division. With f = 100, w = 20 and 3 lanes, x = 145 gives 45 / 20 + 1 = lane 3,
    // while x = 160 gives 4 and so NoLaneColumn.
    if (w <= 0) return NoLaneColumn;
    const int lane = (x - f) / w + 1; // x >= f, so the division truncates
    return lane <= laneCount ? lane : NoLaneColumn;
}

MenuDefinition LaneListing(const Lane& lane, double sequenceSize) {
    const int observed = std::clamp(lane.observedCount, 0, MaxFragments);
    const int calculated = std::clamp(lane.calculatedCount, 0, MaxFragments);
    // One heading row plus the longer column, with at least one row for "no fragment". For 3
    // observed and 5 calculated sizes that is 6 rows and 12 entries, the second heading being
    // entry 7.
    const int rows = std::max(std::max(observed, 1), std::max(calculated, 1)) + 1;
    MenuDefinition menu;
    menu.title = lane.name + " Fragment sizes in kB";
    menu.entryCount = 2 * rows;
    menu.rows = rows;
    menu.width = ListingEntryWidth;
    menu.entries[1] = "observed";
    for (int k = 1; k <= observed; k++)
        menu.entries[1 + k] = SizeText(lane.observed[k]);
    if (observed == 0) menu.entries[rows] = NoFragment;
    menu.entries[rows + 1] = "calculated";
    for (int k = 1; k <= calculated; k++)
        menu.entries[rows + 1 + k] = SizeText(lane.calculated[k] * sequenceSize);
    if (calculated == 0) menu.entries[2 * rows] = NoFragment;
    return menu;
}

MenuDefinition FragmentChoice(const Lane& lane, const std::string& title) {
    const int observed = std::clamp(lane.observedCount, 0, MaxFragments);
    MenuDefinition menu;
    menu.title = title;
    for (int k = 1; k <= observed; k++)
        menu.entries[k] = SizeText(lane.observed[k]);
    menu.entries[observed + 1] = QuitEntry;
    menu.entryCount = observed + 1;
    // With 20 fragments there are 21 entries but 15 rows, so the rest needs a second column.
    menu.rows = std::min(menu.entryCount, FragmentChoiceRowsAtMost);
    menu.width = ListingEntryWidth;
    return menu;
}

bool DeleteObservedFragment(Lane& lane, int k) {
    if (k < 1 || k > lane.observedCount) return false;
    // Moving upwards from k reads each size before it is overwritten: 5, 4, 3 without fragment 2
    // becomes 5, 3, 0.
    for (int j = k; j < lane.observedCount; j++)
        lane.observed[j] = lane.observed[j + 1];
    lane.observed[lane.observedCount] = 0;
    lane.observedCount--;
    return true;
}
