// The MAP menu's parts beside RunMapMenu (declared in editor/commands.h): choosing a cut with
// a click and the "manipulate map" menu.
#pragma once

#include "editor/map_edits.h"

// Waits for a left click and returns the cut whose tick lies near it; several near ones are
// offered in the "which cut ?" menu. {0, 0} when no cut was chosen ("no cut selected").
CutRef SelectCut();

// The "manipulate map" menu at (x, y): rescale, insert, delete, invert, rotate. A refused value
// is told in a message box and changes nothing. The caller rebuilds the cut list and redraws.
void ManipulateMap(int x, int y);
