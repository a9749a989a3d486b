// Random restriction maps for the tests and benchmarks of the map search: the true map, and
// in the Work given the lanes its digests would show on a gel (with noise, doublets run as one
// band and small fragments lost, as asked), every enzyme without cuts.
#pragma once

#include <cstdint>

#include "solve/solve.h"

namespace solve_test {

struct Shape {
    int minEnzymes = 2, maxEnzymes = 2;
    int minCuts = 3, maxCuts = 10;    // per enzyme
    double minSize = 5, maxSize = 50; // kB
    int circular = -1;                // 0 linear, 1 circular, -1 either, at random
    double step = 0.001;              // kB: sites lie on this grid (one base pair)
    double minGap = 0;                // kB: sites lie at least this far apart and from the ends
    double noise = 0;                 // each band off by up to this fraction, uniformly
    double doublet = 0;               // fragments nearer than this fraction run as one band
    double lost = 0;                  // kB: fragments below this have no band
    bool pairs = true;                // every two enzymes together, besides the singles
    bool all = true;                  // all enzymes together (when more than two)
    // When set, the gel follows this model instead of noise, doublet and lost: fragments below
    // gel->lostBelow run off; going down the sizes, a fragment within gel->resolution of the
    // one before runs in its band when that band holds one fragment, the band then of their
    // mean size; each band is off as GelModel says: a normal error of its logarithm, of sigma
    // SigmaOf(*gel), cut off at ln(1 + gel->noise).
    const GelModel* gel = nullptr;
};

// Ten enzymes of `cuts` cuts each on a linear `size` kB, each alone and in twenty pairs: thirty
// lanes, with bands up to `noise` off.
Shape TenEnzymes(int cuts, double size, double noise);

// Exact instances: two enzymes of 10 to 12 fragments each on a linear 20 to 30 kB sequence,
// sites on whole base pairs at least 0.1 kB apart (every fragment shows), no noise.
Shape ExactShape();

// Draws a map of the given shape from `seed`, puts its lanes into w (lanes with
// more than MaxFragments bands are left out) and returns the map, cuts in kB ascending.
SolvedMap MakeInstance(Work& w, uint32_t seed, const Shape& shape, bool& circular);

// Puts the problem into w: its size and shape, enzymes A, B, ... without cuts, and its lanes
// with their bands as observed fragments.
void PutLanes(Work& w, const SolveProblem& problem);

// The map as a gel can show it: cuts of one enzyme nearer each other than `lost` kB (the
// fragment between them has no band in any lane) stand as one cut between them; with `ends`,
// a cut of a linear map nearer an end than that is gone (its end piece shows in no lane).
SolvedMap Visible(const SolvedMap& map, double lost, bool circular, bool ends = false);

// The map's sites against the truth's, up to mirror image and turns: the largest distance in
// kB, or a very large number when the cut counts differ.
double Distance(const SolvedMap& map, const SolvedMap& truth, bool circular);

} // namespace solve_test
