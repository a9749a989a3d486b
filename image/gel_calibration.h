// Sizes from the ladder: the ladder's sizes matched to the bands of its lane (the match is
// searched for, with bands missing, run together or extra), and every band sized through the
// ladder's curve, after the gel's uneven run across its width (a smile) is measured from the
// tilt of its bands and taken out; with two ladder lanes what is left is carried straight
// across between them.
#pragma once

#include <string>
#include <vector>

#include "image/gel_analysis.h"
#include "image/ladders.h"
#include "platform/problem.h"

// How the ladder's sizes met the bands of a lane.
struct LadderMatch {
    int sizesMatched = 0; // ladder sizes given a band of their own
    int sizesMerged = 0;  // ladder sizes that ran together with a neighbour into one band
    int sizesTotal = 0;
    double cost = 0;      // the search's measure of disagreement (lower is better)
    double quality = 0;   // 0..1: the part of the ladder matched, less the disagreement
    // For each band of the lane: the ladder size it is (index into the ladder's bands), or -1;
    // and a second size when two ran together.
    std::vector<int> size, size2;
};

// The best match of the ladder to the lane's bands. Invalid (with the reason) when fewer
// than three sizes or fewer than half of the ladder find bands.
Problem MatchLadder(const LaneResult& lane, const Ladder& ladder, LadderMatch& match);

// What the calibration did, to be told to the user.
struct CalibrationReport {
    std::vector<int> ladderLanes;      // 0-based, left to right
    std::vector<LadderMatch> matches;  // one a ladder lane
    // The gel's run across its width, measured from the tilt of its bands and taken out: how
    // far the outermost lanes ran, as a part of the distance the middle ran (1: as far).
    bool fieldMeasured = false;
    double leftRun = 1, rightRun = 1;
    std::vector<std::string> notes;
};

// Sizes every band of the gel (sizeKb, outside; ladderBand of the ladder lanes; copies of the
// bands whose brightness for their size says they hold two or three fragments). ladderLanes
// are 0-based; empty: the lane that matches the ladder best. Invalid when a ladder lane given
// does not match, or no lane does.
Problem CalibrateGel(GelAnalysis& gel, const Ladder& ladder, const std::vector<int>& ladderLanes,
                     CalibrationReport& report);
