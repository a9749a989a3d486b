// Lanes and bands of a gel photograph: which way round the picture is, where the lanes run
// (tilted or bent lanes followed), and the bands of each lane's profile after its background
// is taken away, with position, height, width and intensity, close pairs split where the
// profile allows it. Sizes come later, from the ladder (gel_calibration.h).
#pragma once

#include <string>
#include <vector>

#include "image/grey_image.h"
#include "platform/problem.h"

// Where a lane runs: its centre line x(y) = a + b y + c y^2 over the rows of the picture.
struct LaneTrace {
    double a = 0, b = 0, c = 0;
    double width = 0;         // pixels across
    int top = 0, bottom = 0;  // first and last row that show the lane's signal
    double CentreAt(double y) const { return a + (b + c * y) * y; }
    double SlopeAt(double y) const { return b + 2 * c * y; }
};

struct Band {
    double y = 0;         // row of its peak on the lane's centre line (sub-pixel)
    double x = 0;         // the centre line there
    double height = 0;    // peak above the background in the lane's profile (0..65535 scale)
    double intensity = 0; // signal above the background, summed over the band (value x pixels)
    double width = 0;     // full width at half height, rows
    bool saturated = false; // its peak reaches the picture's top value
    bool split = false;     // one of two bands told apart within one broad peak
    bool broad = false;     // wider than the bands around it: may hold more than one fragment
    int copies = 1;         // fragments it is taken to hold, from its brightness for its size
    // dy/dx of the band across its lane (its place in the right half of the lane against the
    // left half), for a strong band clear of its neighbours; tiltKnown false otherwise.
    double tilt = 0;
    bool tiltKnown = false;
    // From the calibration.
    double sizeKb = 0;        // 0 until sized
    bool outside = false;     // beyond the ladder's bands: extrapolated
    int ladderBand = -1;      // a ladder lane's band: the index of the ladder size it is
    int ladderBand2 = -1;     // and of a second size when two ladder bands ran together
};

struct LaneResult {
    LaneTrace trace;
    std::vector<Band> bands; // top to bottom
    double noise = 0;        // noise of the lane's profile
    bool ladder = false;
};

struct GelOptions {
    int lanes = 0;       // the number of lanes when known (0: found from the picture)
    bool invert = false; // turn round the decision of which way round the bands are
};

struct GelAnalysis {
    bool brightBands = true;     // bands brighter than the background, as taken
    bool invertedByUser = false; // the decision from the picture was turned round
    double saturation = 65536;   // a signal this high is saturated (65536: nothing is)
    std::vector<LaneResult> lanes; // left to right
    double slope = 0;            // the lanes' common dx/dy (a tilt of the whole gel)
    // The frame round the gel left out, in pixels from the left, top, right and bottom edges.
    int frame[4] = {0, 0, 0, 0};
    std::vector<std::string> notes; // what the user should know (said on standard error)
};

// True when the bands of the picture are brighter than its background: the background is
// most of the picture, so the side of its median on which the picture reaches further is
// the bands' side.
bool BandsAreBright(const GreyImage& image);

// Finds lanes and bands. Invalid when the picture is too small or shows no lane.
Problem AnalyseGel(const GreyImage& image, const GelOptions& options, GelAnalysis& gel);
