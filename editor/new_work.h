// New work entry: a new map with its name, size, enzymes and lane digests, and the observed
// fragments of a lane typed one by one. Every dialog appears at the position (x, y) it is
// given, and fills the Work it is given (the caller's copy, put in place once complete).
#pragma once

#include "model/work.h"

// Name, size, enzyme count, the enzymes, the lane count and each lane's digest into work; the
// map starts without cuts. False when the user left it (Esc in an enzyme chooser).
bool EnterNewWork(Work& work, int x, int y);
// The observed fragments of lane, typed one by one with the old values as defaults, ending at
// 0 or after the 30th value.
void EnterLaneFragments(Work& work, int x, int y, int lane);
