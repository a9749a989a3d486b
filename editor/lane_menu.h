// The lane menu: a lane of the gel chosen by a click or by its name, its digest and observed
// fragments changed, listed against the calculated ones.
#pragma once

#include <string>

#include "toolkit/window_stack.h"

// The lane menu's entries, as its table gives them, titled for the lane of that name.
MenuDefinition LaneMenu(const std::string& laneName);
// The lane menu at (x, y); laneIndex: the lane chosen by key, or 0 to take it from x.
void RunLaneMenu(int x, int y, int laneIndex);
