// "choose:", the way into new work: a new map, one more enzyme for the map, or new fragments.
#pragma once

#include "toolkit/window_stack.h"

// The menu's entries, as its table gives them.
MenuDefinition ChooseMenu();
// The menu at (x, y); its dialogs open where the pointer is once it has closed. The work is
// entered aside and put in place only once its last dialog has ended, so that until then the
// work in memory, on the screen and saved by a close or an end signal is the old one. Esc
// leaves it with nothing changed; "start new work" over a work changed since it was saved asks
// first whether to save it.
void ChooseStartAction(int x, int y);
