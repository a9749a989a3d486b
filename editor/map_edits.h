// The arithmetic of the map commands, free of dialogs: the "manipulate map" transformations,
// adding, deleting and clearing cuts with their fixed-cut flags, and the cuts near a click.
#pragma once

#include <string>

#include "model/work.h"

// Cuts within this relative distance of a click (either side, strictly less) are candidates.
inline constexpr double CutSelectTolerance = 0.03;

// ---- The "manipulate map" menu ---------------------------------------------------------------
// Each works on every cut of every map enzyme. A refused value returns false with the reason
// for the user in `reason` and changes nothing.

// The sequence size becomes newSize (at least SmallestSize, and one the work file keeps:
// SizeFitsWorkFile); relative positions stay. Works on any old size, so that a size not above
// 0 (from a work file) can be put right.
bool RescaleMap(Work& w, double newSize, std::string& reason);
// Inserts d kB at w.lastPosition: cuts at or right of it move right by d kB, cuts left of it
// keep their distance from the left end. Refused when the size would fall below SmallestSize
// or grow beyond what the work file keeps.
bool InsertAtPosition(Work& w, double d, std::string& reason);
// Deletes d kB right of w.lastPosition; cuts inside the deleted stretch leave their enzyme's
// list (the others keep their order and their fixed-cut flags). Refused when d >= size, or when
// less than SmallestSize would be left.
bool DeleteAtPosition(Work& w, double d, std::string& reason);
// Mirrors the map: every cut c becomes 1 - c.
void InvertMap(Work& w);
// Shifts every cut by d kB (positive: to the right) and brings it back into 0..1 by whole turns.
bool RotateMap(Work& w, double d, std::string& reason);

// The reason the map commands (all but rescaling) are refused while the size is not above 0
// ("" when it is).
std::string SizeProblem(const Work& w);

// ---- Cuts ------------------------------------------------------------------------------------

// Appends a free cut at p to enzyme e; false (nothing added) when it has MaxCutsPerEnzyme cuts.
bool AppendCut(Work& w, int e, double p);
// Removes cut k of enzyme e; the later cuts move down one place together with their flags.
void DeleteCut(Work& w, int e, int k);
// Every enzyme loses its cuts and every fixed-cut flag becomes free again, so a cut added
// later never inherits an old flag.
void ClearMap(Work& w);

// ---- Selecting a cut by a click ---------------------------------------------------------------

struct CutRef {
    int enzyme = 0; // 0: none
    int cut = 0;
};

// Where the tick of a cut stored at p stands on the sequence line, relative (the cut list's
// position: a cut outside 0..1 is shown where it acts).
double ShownCutPosition(const Work& w, double p);

// The cuts whose ticks lie within CutSelectTolerance of relative position q, enzyme by enzyme
// and cut by cut; of more than most (at most MaxCutCandidates), the most nearest to q (on
// equal distance the earlier), still in that order. Returns the count; found[1..count].
int CutCandidates(const Work& w, double q, CutRef found[MaxCutCandidates + 1],
                  int most = MaxCutCandidates);
