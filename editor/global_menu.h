// The GLOBAL MENU (right click or G): new map, hardcopy, report, saving and loading the work,
// DUDOVOR, preferences, the marker, the topology, about, the shell and the exit.
#pragma once

#include "toolkit/window_stack.h"

// The GLOBAL MENU's entries, as its table gives them.
MenuDefinition GlobalMenu();
// The GLOBAL MENU at the click position; returns when the chosen command has finished.
void RunGlobalMenu(int x, int y);
