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
// Computes the lane measures (shown lanes, lanes left, w, f) for the Work; nothing shown: w 0.
void ComputeLaneMeasures();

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
// Draws or erases (exclusive-or) the position marker at relative position p.
void DrawPositionMarker(double p);
// Lets the user pick a position with the pointer until a left click; x0 is the start column.
double PickPosition(int x0);
// One pointer move of DragCut: cut (e, p) goes to column x of the line; marks follow; new p.
double DragCutStep(double p, int e, int x);
// Drags cut p0 (normalised first) of map enzyme e until a left click; the new position 0..1.
double DragCut(double p0, int e);
