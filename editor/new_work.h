// New work entry: a new map with its name, size, enzymes and lane digests, one more enzyme for
// the map, and the observed fragments of the lanes, typed in or picked from a scanned gel.
// Every dialog appears at the position (x, y) it is given. The dialogs fill the Work they are
// given: the "choose:" menu builds the new work aside and puts it in place only once its last
// dialog has ended, so that until then the work in memory, on the screen and saved by a close
// or an end signal is the old one.
#pragma once

#include <string>

#include "model/work.h"

// The "choose:" menu: new map, additional enzymes, new fragments. Esc leaves it with nothing
// changed; "start new work" over a work changed since it was saved asks first whether to save
// it.
void ChooseStartAction(int x, int y);

// How an enzyme chooser ended: its enzymes chosen, "RESTART choice" (the caller asks again with
// a fresh menu), or Esc (the caller leaves its dialog with nothing changed).
enum class EnzymeChoice { Chosen, Restart, Abandoned };

// Name, size, enzyme count, the enzymes, the lane count and each lane's digest into work; the
// map starts without cuts. False when the user left it (Esc in an enzyme chooser).
bool EnterNewWork(Work& work, int x, int y);
// Lets the user pick work's enzymeCount enzymes from the enzyme table or type them in.
EnzymeChoice ChooseMapEnzymes(Work& work, int x, int y);
// "additional enzymes": one more enzyme for the map (none once the map holds the maximum).
// True when one was added.
bool AddMapEnzyme(Work& work, int x, int y);
// The digest of lane (1..laneCount): its enzymes, chosen from the map's; the lane is named by
// their letters.
EnzymeChoice EnterLaneEnzymes(Work& work, int x, int y, int lane);
// The observed fragments of lane, typed one by one with the old values as defaults, ending at
// 0 or after the 30th value.
void EnterLaneFragments(Work& work, int x, int y, int lane);
// "add new fragments" into work: typed for every lane, picked from a scanned TIF file, or none
// now. A scan that failed leaves why in failure (told once the screen has been drawn again).
void AddNewFragments(Work& work, int x, int y, std::string& failure);
