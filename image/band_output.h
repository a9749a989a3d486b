// What the bands of a gel photograph become: the observed fragments of the lanes of a work,
// and a table for a spreadsheet.
//
// Table (tab-separated, one header line, LF line ends as spreadsheets expect): lane (1 = the
// leftmost), name (the work lane it went to, or empty), role (ladder or sample), band (1 = the
// topmost of its lane), x and y (pixels, its place on the lane's centre line), size_kb (3
// decimals), ladder_kb (a ladder band: the ladder size it is, two joined by "+" when they ran
// together; else empty), intensity (signal summed over the band), height (its peak above the
// background, 0..65535), width (rows at half height), copies (fragments it is taken to hold),
// flags (comma-separated: saturated, split, broad, outside).
#pragma once

#include <string>
#include <vector>

#include "image/gel_analysis.h"
#include "image/ladders.h"
#include "model/work.h"
#include "platform/problem.h"

// "-" in a list of lane names: the photo's lane goes to no lane of the work.
inline constexpr const char* SkippedLane = "-";

// Where the sample lanes of the photo (left to right, the ladder lanes left out) go.
struct WorkLanes {
    bool newWork = true;
    // One name a sample lane, or empty: in a new work the lanes' names (empty: "1", "2", ...);
    // in an existing work the names of the lanes to fill (empty: its lanes in order).
    std::vector<std::string> names;
    std::string photoName; // the photo's file name, for a new work's map name
};

// The sizes a lane's bands give as a work lane's observed fragments: a band of n copies n
// times, largest first, at most MaxFragments (the largest kept; `dropped` says how many went).
std::vector<double> ObservedSizes(const LaneResult& lane, int& dropped);

// Invalid when names are given but not one a sample lane, or a name is too long for a work.
Problem CheckLaneNames(const GelAnalysis& gel, const WorkLanes& lanes);

// Puts the bands into w: a new work (SetDefaultWork, then a lane a sample lane, no enzymes,
// the sequence size the largest sum of a lane's fragments), or the named or first lanes of w,
// whose observed fragments they replace. Invalid (w unchanged) when a name is missing from w,
// names and sample lanes differ in number, or the photo has more sample lanes than w (or a
// new work) can take. `warnings` gets what the user should know.
Problem PutBandsIntoWork(const GelAnalysis& gel, const WorkLanes& lanes, Work& w,
                         std::vector<std::string>& warnings);

// The table of every band, as described above. laneNames: the work lane each photo lane went
// to ("" for none), one a lane of the photo, or empty.
std::string FormatBandTable(const GelAnalysis& gel, const Ladder& ladder,
                            const std::vector<std::string>& laneNames);

// The work lane each lane of the photo goes to under `lanes` ("" for a ladder lane, one left
// out, or one beyond the names given), for the table.
std::vector<std::string> PhotoLaneNames(const GelAnalysis& gel, const WorkLanes& lanes, const Work& w);
