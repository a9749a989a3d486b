// The pure side of the lane menu: the lane under a gel column, the menus that list a lane's
// fragments ("explain fragment" in two columns, the choice of one observed fragment), and the
// removal of one observed fragment.
#pragma once

#include <string>

#include "model/work.h"
#include "toolkit/window_stack.h"

// What a gel column holds for the lane menu.
inline constexpr int MarkerColumn = 0;  // left of the first sample lane: marker or its labels
inline constexpr int NoLaneColumn = -1; // right of the last lane in use, or no lane shown

// The lane under column x, given the first sample lane's left column f and the lane width w:
// trunc((x - f) / w) + 1 when that is a lane 1..laneCount, else MarkerColumn or NoLaneColumn.
int LaneAtColumn(int x, int f, int w, int laneCount);

inline constexpr int ListingEntryWidth = 20;
inline constexpr int FragmentChoiceRowsAtMost = 15;

// The "explain fragment" listing: observed sizes in the first column, calculated sizes
// (relative length times sequenceSize) in the second, row by row, each under its heading;
// an empty column reads "no fragment" in its last row.
MenuDefinition LaneListing(const Lane& lane, double sequenceSize);

// The choice of one observed fragment of lane: its sizes in stored order, then
// "* quit this menu *" (the entry observedCount + 1).
MenuDefinition FragmentChoice(const Lane& lane, const std::string& title);

// Removes observed fragment k (1..observedCount); the later ones move down one place.
// False, changing nothing, for any other k.
bool DeleteObservedFragment(Lane& lane, int k);
