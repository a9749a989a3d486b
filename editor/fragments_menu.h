// "add new fragments": the observed fragments of every lane typed in, picked from a scanned
// gel, or none now.
#pragma once

#include <string>

#include "model/work.h"
#include "toolkit/window_stack.h"

// The menu's entries, as its table gives them.
MenuDefinition FragmentsMenu();
// The menu at (x, y), its dialogs there too, filling work. A scan that failed leaves why in
// failure (told once the screen has been drawn again).
void AddNewFragments(Work& work, int x, int y, std::string& failure);
