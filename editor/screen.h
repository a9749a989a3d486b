// The main screen: the layout of the gel and map areas with the measures derived from them, and
// the drawing of gel and map. Every drawing goes through the drawing layer, so a recording
// of DrawScreen holds the whole picture.
#pragma once

#include "model/work.h"

// Screen geometry, computed once by InitScreenLayout after graphics mode is on; never changes.
struct Area {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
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
    // Lane measures, replaced by every DrawGel.
    int shownLanes = 0, lanesLeft = 0, w = 0, f = 0;
};

// The one layout of the run.
extern ScreenLayoutType ScreenLayout;
// The relative position of the map's position marker: the Work's own (it is saved with it).
inline double& lastPosition = work.lastPosition;

// Computes the layout and every fixed measure from the current graphics mode.
void InitScreenLayout();
// Computes the lane measures (shown lanes, lanes left, w, f) for the current Work; with no lane
// and no marker w is 0 and f is lanes left.
void ComputeLaneMeasures();

// Clears the screen and draws the frame, the map, then the gel.
void DrawScreen();
// Draws the gel area; sorts every lane's observed and calculated fragments largest first.
void DrawGel();
// Draws the map area; cuts stored outside 0..1 are drawn where the cut list holds them.
void DrawMap();
// The gel row of a size in kB on the fixed logarithmic scale (20 kB and above on the band top,
// 0.1 kB and below at its bottom; a size not above 0 at the bottom, no logarithm taken).
int SizeToY(double size);
// One observed band of lane r (a size <= 0 draws nothing).
void DrawObservedFragment(int r, double size, int colour);
// One calculated mark of lane r (a size <= 0 draws nothing).
void DrawCalculatedFragment(int r, double size, int colour);
// Erases lane r's calculated marks, digests the lane and draws the new marks.
void RecalculateLane(int r);
// RecalculateLane for every lane whose digest uses map enzyme e.
void RecalculateLanesOf(int e);
// Draws or erases (exclusive-or) the position marker at relative position p.
void DrawPositionMarker(double p);
// Lets the user pick a position with the pointer until a left click; x0 is the start column.
double PickPosition(int x0);
// Drags cut p0 of map enzyme e with the pointer until a left click; returns the new position
// (0..1). A stored p0 outside 0..1 starts from where the cut list holds it.
double DragCut(double p0, int e);
