// Synthetic gel photographs with known truth, for the tests and the benchmarks: lanes of bands
// that migrate by the logarithm of their size along a curve, as bright as their DNA mass, more
// blurred the further they ran, on a background with a gradient, with photon and read noise,
// saturation, a smile, a tilt, lanes that bow outward, dust specks, 8 or 16 bits, bright bands
// on dark or dark on bright.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/grey_image.h"
#include "image/ladders.h"

struct SyntheticLane {
    std::vector<double> sizesKb;
    std::vector<double> massNg; // one a size
    bool ladder = false;
};

// A lane of the ladder at `loadNg` in all, its masses scaled from the ladder's.
SyntheticLane LadderLane(const Ladder& ladder, double loadNg);
// A digest of a molecule of `moleculeKb` at `loadNg`: the fragments equimolar, so each one's
// mass is its share of the length.
SyntheticLane DigestLane(const std::vector<double>& sizesKb, double moleculeKb, double loadNg);

struct SyntheticGelSpec {
    int width = 1024, height = 768;
    std::vector<SyntheticLane> lanes;
    double marginX = 0.05;  // part of the width left of the first lane and right of the last
    double laneFill = 0.7;  // lane width as part of the lane pitch
    double wellY = 0.07;    // wells, as part of the height
    double run = 0.88;      // distance a fragment of size 0 would run, as part of the height
    // Migration: a fragment of size s runs run / (1 + (s / l50Kb)^steepness) of the height.
    double l50Kb = 3.0, steepness = 0.85;
    // Band blur along the lane (sigma, pixels at a height of 768, scaled with the height): at
    // the wells and at the end of the run; across the lane the ends are blurred by edgeBlur.
    double blurTop = 1.3, blurBottom = 3.2, edgeBlur = 1.5;
    double electronsPerNg = 800;   // peak electrons of one ng in a band of sigma 1 (at 768 rows)
    double background = 1500;      // electrons a pixel at the middle of the picture
    double gradient = 0.3;         // relative change of the background from left to right
    double vignette = 0.15;        // relative loss of background in the corners
    double laneGlow = 0.04;        // a lane's own smear, as part of the background
    double fullWell = 40000;       // electrons at which a pixel saturates (the top value)
    double readNoise = 15;         // electrons
    int bits = 16;                 // 8 or 16
    bool brightBands = true;       // false: the picture is turned round (dark bands)
    double smile = 0;              // the outer lanes run this part less far than the middle
    double tiltDegrees = 0;        // the whole gel turned by this angle
    double bow = 0;                // pixels the outer lanes bend outward at the end of the run
    int dust = 0;                  // specks
    std::uint32_t seed = 1;
};

// A band as it was drawn.
struct SyntheticBand {
    int lane = 0;        // 0-based, left to right
    int index = 0;       // within the lane's sizes
    double sizeKb = 0;
    double x = 0, y = 0; // its centre on the lane's centre line, in the picture
    double sigma = 0;    // blur along the lane, pixels
    double peak = 0;     // height above the background in the lane's profile (0..65535)
    double noise = 0;    // noise of the lane's profile there (pixel noise over the samples of
                         // the middle 60 % of the lane's width)
    bool saturated = false;
    // Apart from its neighbours in the lane by more than its full width at half height, and
    // its peak above three times the noise.
    bool resolvable = false;
};

struct SyntheticLaneTruth {
    double xMiddle = 0; // centre line at the middle row of the picture
    double xTop = 0;    // and at a fifth and four fifths of the height
    double xBottom = 0;
    double width = 0;
    bool ladder = false;
};

struct SyntheticGel {
    GreyImage image;
    std::vector<SyntheticLaneTruth> lanes;
    std::vector<SyntheticBand> bands;
};

SyntheticGel MakeSyntheticGel(const SyntheticGelSpec& spec);

// Rows a band moves for a change of 1 in the natural logarithm of its size, on the lanes'
// centre lines of a gel without smile or tilt.
double RowsPerLogSize(const SyntheticGelSpec& spec, double sizeKb);
