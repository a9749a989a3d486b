// An optimised map put on the grid of the work file, which holds cut positions with 4 decimals
// and the sequence size with 3: the map saved is the best one on that grid near what the
// optimiser found, and never worse than the map the optimisation started from, as saved.
#pragma once

// The grid: grid steps per unit of a cut position (4 decimals) and of a size in kB (3).
inline constexpr double CutGridScale = 1e4;
inline constexpr double SizeGridScale = 1e3;

struct CutList;
struct Work;

// The score of w as the user sees it once the map is drawn (the lanes' fragments sorted as a
// redraw sorts them), with `list` rebuilt from w.
double ScoreAsShown(Work& w, CutList& list);

// w as its work file holds it: written and read back, what the file does not hold (weights,
// fixed cuts, the fixed size, the marker) kept as w had it. False, with w unchanged, when the
// text does not read back (a size beyond what the file takes).
bool RoundToFileGrid(Work& w);

struct GridOutcome {
    double start = 0;       // the start map's score as saved
    double score = 0;       // the score of the map now in w (on the grid)
    bool keptStart = false; // no map on the grid scored below the start: w is the start as saved
    long evaluations = 0;   // trial maps of the grid search
};

// Puts the optimised map w on the file's grid: rounded as the file holds it, then moved one grid
// step at a time, value by value (the free cuts, the size unless fixed), while a step lowers
// the score, for a bounded number of passes. When the result does not score below `start` as
// saved, w becomes `start` as saved. `list` is left matching w.
GridOutcome SettleOnFileGrid(Work& w, CutList& list, const Work& start);
