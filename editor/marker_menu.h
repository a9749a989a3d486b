// "choose a marker": the size marker drawn beside the gel, chosen from the marker table.
#pragma once

// Lets the user choose the size marker; true when a marker (or "NO marker") was chosen.
bool ChooseMarker(int x, int y);
// Copies marker number index (1..count) of the marker table into zuben.tables.marker.
void PrepareMarker(int index);
