// The enzyme choosers of new work: the map's enzymes picked from the enzyme table (or typed
// in), one more enzyme for the map, and the enzymes of one lane's digest picked from the
// map's. Each lists the names first and its fixed entries after them.
#pragma once

#include <string>

#include "model/tables.h"
#include "model/work.h"
#include "toolkit/window_stack.h"

// How an enzyme chooser ended: its enzymes chosen, "RESTART choice" (the caller asks again with
// a fresh menu), or Esc (the caller leaves its dialog with nothing changed).
enum class EnzymeChoice { Chosen, Restart, Abandoned };

// The chooser of the map's enzymes: table's names, then "other enzyme" and "RESTART choice".
MenuDefinition TableEnzymeMenu(const EnzymeTable& table, const std::string& title, int width);
// The chooser of lane's enzymes: the map's, then "* finished *" and "RESTART choice".
MenuDefinition LaneEnzymeMenu(const Work& work, int lane);

// Lets the user pick work's enzymeCount enzymes from the enzyme table or type them in.
EnzymeChoice ChooseMapEnzymes(Work& work, int x, int y);
// "additional enzymes": one more enzyme for the map (none once the map holds the maximum).
// True when one was added.
bool AddMapEnzyme(Work& work, int x, int y);
// The digest of lane (1..laneCount): its enzymes, chosen from the map's; the lane is named by
// their letters.
EnzymeChoice EnterLaneEnzymes(Work& work, int x, int y, int lane);
