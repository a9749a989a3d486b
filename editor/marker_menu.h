// "choose a marker": the size marker drawn beside the gel, chosen from the marker table.
#pragma once

#include "model/tables.h"
#include "toolkit/window_stack.h"

// The menu: every marker of table, then "NO marker" and "* quit menu *".
MenuDefinition MarkerMenu(const MarkerTable& table);
// Lets the user choose the size marker; true when a marker (or "NO marker") was chosen.
bool ChooseMarker(int x, int y);
// Copies marker number index (1..count) of the marker table into zuben.tables.marker.
void PrepareMarker(int index);
