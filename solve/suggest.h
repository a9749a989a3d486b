// The next digest to run: for each digest of the work's enzymes not run yet, how many of the
// candidate maps would still explain the lanes once its bands are seen, as the gel's model
// predicts them; the digest that leaves the fewest is the one that tells the maps apart best.
#pragma once

#include <vector>

#include "solve/solve.h"

// One digest not run yet, as the candidate maps predict it.
struct DigestSuggestion {
    std::vector<int> enzymes;     // numbered from 0, ascending
    double expectedSurvivors = 0; // maps of the list expected to remain consistent with it
    double separatesFirstTwo = 0; // the chance its bands rule map 2 out when map 1 is the map
    std::vector<std::vector<double>>
        bands; // per candidate map: the bands it predicts, largest first
};

struct SuggestOptions {
    int maxEnzymes = 3;    // digests of at most this many enzymes together
    GelModel gel;          // how the bands come about
    double tolerance = -1; // of the search (below 0: the gel's noise)
};

// How far (on the logarithm) a band seen may lie from the band a map predicts for it and the
// map still remain: the tolerance, and twice the gel's sigma for the little its cuts may move
// to fit the new bands.
double RemainingReach(const GelModel& gel, double tolerance);

// The bands fragments show on the gel of the model, before its errors: fragments below the
// lost limit gone, going down the sizes a fragment within the resolution of the one before in
// that band (a band holds two at most), each band of its fragments' mean size; largest first.
std::vector<double> GelBands(std::vector<double> fragments, const GelModel& gel);

// The bands of a map's digest by the enzymes (numbered from 0), as GelBands.
std::vector<double> PredictedBands(const SolvedMap& map, const std::vector<int>& enzymes,
                                   bool circular, const GelModel& gel);

// The chance that map `other` remains (every band within `reach` of the band seen, in the
// same number) when the bands seen are those `truth` predicts with the gel's errors added.
double ChanceToRemain(const std::vector<double>& truth, const std::vector<double>& other,
                      const GelModel& gel, double reach);

// Every digest of up to maxEnzymes of the problem's enzymes that no lane holds yet, with the
// number of the maps (each weighed by its probability) expected to remain after it; the
// fewest first, then the one likeliest to tell map 1 from map 2, then the one of fewer enzymes.
// `probabilities` go with `maps` (they need not add up to 1).
std::vector<DigestSuggestion> SuggestDigests(const SolveProblem& problem,
                                             const std::vector<SolvedMap>& maps,
                                             const std::vector<double>& probabilities,
                                             const SuggestOptions& options);
