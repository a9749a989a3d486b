// Gel calibration: the relative migration distance of a point between the two reference
// lines, and the natural cubic spline through (relative distance, natural logarithm of the
// band size) of the marker bands that gives every other point its size.
#pragma once

#include "model/capacities.h"

// A line between two screen points; a reference line has x1 < x2.
struct ReferenceLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The top line (the start of the gel) and the lower one.
struct ReferenceLines {
    ReferenceLine top, bottom;
};

// A drawn line is a reference line when it is more horizontal than vertical; its end points
// are then put in order (x1 < x2). False for a line too steep.
bool MakeReferenceLine(ReferenceLine& line);

// The relative distance of (x, y): 0 on the top line, 1 on the lower line, growing downwards;
// both lines extended as needed. False where the two lines meet (no distance there).
bool RelativeDistance(const ReferenceLines& lines, int x, int y, double& distance);

// The calibration, kept until the next one. Arrays are numbered from 1.
struct Calibration {
    int n = 0;                         // accepted marker bands
    double X[MaxMarkerBands + 1] = {}; // relative distances, strictly increasing
    double Y[MaxMarkerBands + 1] = {}; // natural logarithms of the band sizes in kB
    double h[MaxMarkerBands + 1] = {}; // h[i] = X[i+1] - X[i]
    double M[MaxMarkerBands + 1] = {}; // one sixth of the second derivative at each knot
};

// Smallest number of bands that make a calibration.
inline constexpr int MinCalibrationBands = 2;
// The "last accepted" distance before the first band.
inline constexpr double NoBandYet = -10000000000.0;

// Takes a band of size kB clicked at distance when it lies below the last accepted one
// (distance > last); last becomes distance. False (nothing changed) otherwise, for a size not
// above 0, or when the calibration is full.
bool AcceptMarkerBand(Calibration& c, double distance, double size, double& last);

// Fills h and M of the natural cubic spline through the n knots (X, Y).
void SplineSetup(Calibration& c);
// The spline at r: an interpolated natural logarithm of a size. Beyond the knots the first or
// last interval's cubic goes on. Needs n >= 2.
double SplineValue(double r, const Calibration& c);
// The size in kB at relative distance r: e raised to SplineValue.
double CalibratedSize(double r, const Calibration& c);
