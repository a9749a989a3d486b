// The PREFERENCES menu (fragment display, keyboard, monochrome, colours, printer, saving and
// loading a configuration) and the CHANGE COLORS menu it opens.
#pragma once

#include "toolkit/window_stack.h"

// The PREFERENCES menu's entries, as its table gives them.
MenuDefinition PreferencesMenu();
// The CHANGE COLORS menu's entries: one per colour set of the configuration, then quit.
MenuDefinition ColourMenu();
// "choose a printer": the printers of the printer table in its order (the configuration's
// printer types 1..PrinterTypeCount), then "* quit this menu *".
MenuDefinition PrinterMenu();
// The PREFERENCES menu at (x, y); true asks the caller to redraw the screen.
bool RunPreferencesMenu(int x, int y);
