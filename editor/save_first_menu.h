// "the work has changed: save it first?", asked before the work is replaced.
#pragma once

#include "toolkit/window_stack.h"

// The question's entries, as its table gives them: "yes", "no", "* cancel *".
MenuDefinition SaveFirstMenu();
// Before the work is replaced ("load saved work", "start new work"): a work changed since it was
// saved asks first, at (x, y); "yes" saves it as "save work" does (offering the file it came
// from). True to go on (saved, not wanted, or nothing to save); false to leave everything as it
// is (cancel, Esc, or the save did not happen).
bool SaveChangesFirst(int x, int y);
