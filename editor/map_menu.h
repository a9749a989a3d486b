// The MAP menu: placing, deleting and moving cuts with the mouse, the position marker, clearing
// the map; choosing a cut with a click; and the "manipulate map" menu.
#pragma once

#include "editor/map_edits.h"
#include "toolkit/window_stack.h"

// The MAP menu's entries, as its table gives them.
MenuDefinition MapMenu();
// "choose an enzyme" of "add cut": the enzymes of work's map in their order.
MenuDefinition EnzymeMenu(const Work& work);
// The MAP menu at (x, y); the map is redrawn once it closes.
void RunMapMenu(int x, int y);

// Waits for a left click and returns the cut whose tick lies near it; several near ones are
// offered in the "which cut ?" menu. {0, 0} when no cut was chosen ("no cut selected").
CutRef SelectCut();

// The "manipulate map" menu's entries, as its table gives them.
MenuDefinition ManipulateMenu();
// The "manipulate map" menu at (x, y): rescale, insert, delete, invert, rotate. A refused value
// is told in a message box and changes nothing. The caller rebuilds the cut list and redraws.
void ManipulateMap(int x, int y);
