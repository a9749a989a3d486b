// The Work: the one restriction map with its gel lanes that the whole program reads and edits,
// its records, its defaults and the reset operations of the optimisation settings.
#pragma once

#include <string>

#include "model/capacities.h"

// One enzyme of the map and its cuts. Arrays are numbered from 1; element 0 is unused.
struct MapEnzyme {
    std::string name;                       // at most EnzymeNameLength characters
    char letter = ' ';                      // single-letter abbreviation that labels the cuts
    int colour = 0;                         // drawing colour number, set by AssignEnzymeColours
    int cutCount = 0;                       // 0..MaxCutsPerEnzyme
    double cuts[MaxCutsPerEnzyme + 1] = {}; // relative positions, in the order entered or loaded
};

// One gel lane: a digest with some of the map's enzymes and the fragment sizes seen for it.
struct Lane {
    std::string name;                           // at most LaneNameLength characters
    int enzymeCount = 0;                        // 0..MaxLaneEnzymes
    int enzymeIndexes[MaxLaneEnzymes + 1] = {}; // numbers 1..Work.enzymeCount of map enzymes
    int observedCount = 0;                      // 0..MaxFragments
    double observed[MaxFragments + 1] = {};     // kB, normally largest first after a redraw
    int calculatedCount = 0;                    // 0..MaxFragments; derived, never saved
    double calculated[MaxFragments + 1] = {};   // relative lengths from the last digest
    // Derived: the fragments the last digest gave beyond MaxFragments, left out (the first
    // MaxFragments in map order are kept), so that the lane's fragments do not add up to the
    // map; 0 when it kept them all.
    int calculatedLeftOut = 0;
};

struct Work {
    std::string mapName;       // at most MapNameLength characters
    double sequenceSize = 1.0; // kB, expected above 0
    double lastPosition = 0.0; // relative position marker of the map commands
    bool circular = false;
    int laneCount = 0; // 0..MaxLanes
    Lane lanes[MaxLanes + 1];
    int enzymeCount = 0; // 0..MaxMapEnzymes
    MapEnzyme enzymes[MaxMapEnzymes + 1];
    double laneWeights[MaxLanes + 1] = {};                      // factor of each lane's score
    bool cutFree[MaxMapEnzymes + 1][MaxCutsPerEnzyme + 1] = {}; // optimiser may move the cut
    bool sizeFixed = false;                                     // optimiser keeps sequenceSize
    int markerIndex = 1; // size marker of the marker table shown by the gel; 0: none
};

// Puts the program-start defaults into w: "sequence has no name", size 1.0, linear, 16 empty
// lanes named "1".."16" with weight 1.0, no enzymes, marker 1, size free.
void SetDefaultWork(Work& w);
// A Work holding those defaults.
Work DefaultWork();

// Every lane weight 1..laneCount := 1.0 ("reset all lanes").
void ResetLaneWeights(Work& w);

// Every existing cut of every enzyme becomes free ("unfix all cut").
void UnfixAllCuts(Work& w);

// Takes out of the lane's digest the enzyme numbers outside 1..enzymeCount (a map that has lost
// enzymes), the rest keeping their order: no lane may name an enzyme the map does not have.
void KeepMapEnzymes(Lane& lane, int enzymeCount);
// Gives map enzyme i the colour i-1, skipping backgroundColour and wrapping to 0 at
// colourCount (the number of colours of the graphics mode).
void AssignEnzymeColours(Work& w, int backgroundColour, int colourCount);

// Monochrome mode: every map enzyme gets the single drawing colour.
void AssignMonochromeColour(Work& w, int colour);

// A cut position brought into 0..1, as the cut list and the work file hold it. Linear: clamped
// to 0..1. Circular: whole turns added while below 0 and taken off while above 1 (0 and 1 stay
// as they are), which leaves the circle the same.
double NormalisePosition(double position, bool circular);
