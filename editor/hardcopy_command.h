// "hardcopy screen": the "print screen" menu that asks what to make, and the carrying out once
// the global menu is off the screen.
#pragma once

#include <string>

#include "toolkit/window_stack.h"

// What the hardcopy menu asks for; complete when it asks for something and names a file or
// goes to the printer.
struct PendingHardcopy {
    bool raster = false;
    bool toPrinter = false;
    bool metafile = false;
    bool specialPrint = false;
    bool monochromeWanted = false;
    std::string fileName; // trimmed
};
bool HardcopyComplete(const PendingHardcopy& request);
// The "print screen" menu's entries, as its table gives them.
MenuDefinition PrintScreenMenu();
// The hardcopy menu at (x, y); fileName is the default offered and the name last typed.
PendingHardcopy HardcopyMenu(int x, int y, std::string& fileName);
// Carries out a complete request after the global menu has closed: metafile first, else
// special print, else raster; tells the user how it went.
void CarryOutHardcopy(const PendingHardcopy& request);
