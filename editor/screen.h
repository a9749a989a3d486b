// The main screen: the layout of the gel and map areas with the measures derived from them, and
// the drawing of gel and map. Every drawing goes through the drawing layer, so a recording
// of DrawScreen holds the whole picture.
#pragma once

#include <cstdint>
#include <string>

#include "model/work.h"

// Screen geometry, computed once by InitScreenLayout after graphics mode is on; never changes.
struct Area {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The columns of sample lane r that bands and marks use, from the lane measures: the outer ends
// of the side lines (w x (r - 0.85), w x (r - 0.15)) and the ends of a band (r - 0.7, r - 0.3).
struct LaneColumns {
    int outerLeft = 0, left = 0, right = 0, outerRight = 0;
};

struct ScreenLayoutType {
    int W = 0, H = 0; // GetMaxX, GetMaxY
    Area GelArea;     // gx1, gy1, gx2, gy2
    Area MapArea;     // mx1, my1, mx2, my2
    int colourCount = 0;
    // Map measures.
    int margin = 0, L = 0, axis = 0, mapHeight = 0, endTick = 0, cutTick = 0;
    // Fixed gel measures.
    int bandTop = 0, B = 0, dx = 0, dy = 0;
    // Lane measures, replaced by every DrawGel, and the columns of every lane.
    int shownLanes = 0, lanesLeft = 0, w = 0, f = 0;
    LaneColumns columns[MaxLanes + 1];
};

// Rows of recent sizes. While a cut is dragged every lane erases and redraws all its marks, and
// most of their sizes are those of the step before; the logarithm is the dearest part of a
// mark. A slot holds one size (compared bit for bit) and its row for one band top and height.
struct RowCache {
    static constexpr int Slots = 1024;
    std::uint64_t key[Slots] = {};
    int row[Slots] = {};
    bool used[Slots] = {};
    int bandTop = -1, B = -1;
};

// Computes the layout and every fixed measure from the current graphics mode.
void InitScreenLayout();
// Computes the lane measures (shown lanes, lanes left, w, f) for the Work; nothing shown: w 0.
void ComputeLaneMeasures();

// A lane's name as its title over a lane `cells` characters wide: whole when it fits; else each
// part between separators (the "+" of "Eco+Hind+Bam") cut from its end, the first of the
// longest each time, down to one character ("E+Hi+Ba" in 7 cells); else the first letters of
// the parts without separators ("EHB" in 3), cut to the cells.
std::string FitLaneTitle(const std::string& name, int cells);

// Clears the screen and draws the frame, the map, then the gel.
void DrawScreen();
// Draws the gel area; sorts every lane's observed and calculated fragments largest first.
void DrawGel();
// Draws the map area; a cut stored outside 0..1 stands where the cut list holds it.
void DrawMap();
// The gel row of a size in kB on the fixed logarithmic scale (a size <= 0: the bottom row).
int SizeToY(double size);
// One observed band of lane r (a size <= 0 draws nothing).
void DrawObservedFragment(int r, double size, int colour);
// One calculated mark of lane r (a size <= 0 draws nothing).
void DrawCalculatedFragment(int r, double size, int colour);
// Erases lane r's calculated marks, digests the lane and draws the new marks.
void RecalculateLane(int r);
// RecalculateLane for every lane whose digest uses map enzyme e.
void RecalculateLanesOf(int e);
// Draws or erases (exclusive-or) the position marker at relative position p, in the screen's
// standard colour, or in white (the last colour, at most 15) when that is 0, which exclusive-or
// would not show.
void DrawPositionMarker(double p);
// Lets the user pick a position with the pointer until a left click; x0 is the start column.
double PickPosition(int x0);
// One pointer move of DragCut: cut (e, p) goes to column x of the line; marks follow; new p.
double DragCutStep(double p, int e, int x);
// Drags cut p0 (normalised first) of map enzyme e until a left click; the new position 0..1.
double DragCut(double p0, int e);
