// Finding maps from the digests alone: an exact branch-and-bound over the order of the cuts
// that lists every map whose digests match the observed bands within a tolerance, then the
// polish of each with the minimiser and the ranking by score. No input or output of its own:
// progress goes to a callback.
#pragma once

#include <string>
#include <vector>

#include "model/work.h"
#include "solve/capacities.h"

struct CutList;

// Fragments below this size (kB) may have run off the gel: a calculated fragment this small
// may stand without an observed band of its own.
inline constexpr double LostFragmentLimit = 0.1;

// Slack (kB) added to every band's range: the sizes are read with three decimals.
inline constexpr double BandReadingSlack = 0.0005;

// One digest as the search sees it.
struct SolveLane {
    std::vector<int> enzymes;  // map enzymes, numbered from 0
    std::vector<double> bands; // observed sizes in kB, in any order
};

// A cut the user fixed: the map must cut there (up to mirror image and, on a circle, turns).
struct SolveFixedCut {
    int enzyme = 0;      // numbered from 0
    double position = 0; // kB from the left end
};

struct SolveProblem {
    bool circular = false;
    double size = 0; // kB; with sizeFree the search takes it from the lanes' sums
    bool sizeFree = false;
    int enzymeCount = 0;
    std::vector<SolveLane> lanes;
    std::vector<SolveFixedCut> fixed;
};

struct SolveProgress {
    double seconds = 0;  // since the start
    long tasksDone = 0;  // branches of the top of the tree searched to the end
    long tasksTotal = 0; // branches of the current level
    long maps = 0;       // maps found so far
    int level = 0;       // extra fragments (doublets, lost) the current level allows
};

// What a gel does to the fragments of a digest, as the likelihood of a map assumes it: each
// band's size is off by at most `noise` (relative), small errors more often than large: the
// error of its logarithm is normal, of sigma ln(1 + noise) / GelErrorBound, cut off at
// ln(1 + noise); two fragments whose sizes differ by less than `resolution` (relative to the
// larger) run as one band, of their mean size; fragments below `lostBelow` run off the gel and
// show no band.
inline constexpr double GelErrorBound = 2.5;

struct GelModel {
    double noise = 0.05;
    double resolution = 0.02;
    double lostBelow = LostFragmentLimit; // kB
};

// How the search judges maps.
enum class SolveMode {
    // Every map the bands allow within the tolerance is weighed by its likelihood under the
    // gel's model; branches whose fit is already worse than the best map's by more than the
    // margin are left, and the maps are ranked by their probability.
    Likelihood,
    // The first version: every map within the tolerance ladder's first rung that lists
    // enough maps, the cut counts with the fewest extras only, ranked by TotalScore.
    Ladder,
};

// The first version's tolerance: its ladder's rungs are fractions of it.
inline constexpr double FirstVersionTolerance = 0.05;

struct SolveOptions {
    SolveMode mode = SolveMode::Likelihood;
    GelModel gel;
    // A fragment f matches a band b when b / (1 + tolerance) <= f <= b (1 + tolerance), give
    // or take BandReadingSlack: |ln f - ln b| <= ln(1 + tolerance), the score's own terms.
    // Below 0: ToleranceFor(gel), the hard bound the likelihood mode derives from the noise.
    double tolerance = FirstVersionTolerance;
    // Likelihood mode: nats. A map whose fit costs more than the best one's by more (so is at
    // least e^margin less likely, the spread of positions aside) is not searched for.
    double margin = 8;
    // Likelihood mode: after the fewest extra fragments that give a map, this many more
    // numbers of extras (of those that have cut counts) are searched: each extra hides a cut,
    // and makes a map less likely.
    int moreExtras = 1;
    // Likelihood mode: an enzyme with a single digest makes at most this many cuts more than
    // the digest shows (hidden by doublets or lost fragments); each number up to it is as
    // likely before the gel is seen.
    int hiddenCuts = 2;
    double slack = BandReadingSlack; // kB; exact data on whole base pairs may take less
    double timeLimit = 60;           // seconds; the search says when it ended there
    // Likelihood mode: the share of the time limit the first version's search may take (its
    // tolerance ladder at the same tolerance, its rungs where the first version has them),
    // run after the exact pass. When the time limit ends the likelihood search, the maps it
    // found are weighed by the likelihood and listed with the others: a large instance, where
    // the likelihood search does not get deep enough in time, still gets the maps that fit
    // its bands closely. 0: never.
    double scoreShare = 0.8;
    int threads = 1;                 // at most the processors the program may run on
    // Raw maps kept: the first maxMaps in the order of the search tree, the same for every
    // number of threads; beyond them the search ends incomplete.
    long maxMaps = 5000;
    // Bytes the search's own stacks and branches may hold in all threads together; taken as
    // the search reaches its depths. Beyond it the search ends incomplete (MemoryLimit).
    long memoryLimit = MaxSearchBytes;
    // Cut-count levels: the search tries the cut counts that need the fewest doublets and
    // lost fragments first and stops after the first level that yields maps, plus this many.
    int extraLevels = 0;
    int maxLevels = 8; // extra fragments in all that the search allows at most
    // When no map has at most maxLevels extras, the search tries counts with up to this many
    // (zuben-batch solve: 14; here as many as maxLevels, for the speed of the benchmarks).
    int fallbackLevels = 8;
    // The tolerance ladder, as fractions of `tolerance` below 1, ascending: the search runs
    // at each in turn and stops at the first that lists at least enoughMaps maps (the full
    // tolerance always ends it). A rung searched to its end lists every map within its own
    // tolerance; empty: the full tolerance alone.
    std::vector<double> toleranceSteps = {0.3, 0.5, 0.7, 0.85};
    long enoughMaps = 10;
    // Search nodes a rung below the full tolerance may visit (each of its branches its share):
    // a rung that needs more is left for the full tolerance. Nodes, not seconds, so that the
    // answer does not depend on the machine or the threads.
    long rungNodes = 2000000;
    // Called about ten times a second from the calling thread; false ends the search.
    void* context = nullptr;
    bool (*progress)(void* context, const SolveProgress& progress) = nullptr;
};

// One map the search found: positions in kB, every enzyme's cuts ascending.
struct SolvedMap {
    std::vector<std::vector<double>> cuts;
    double size = 0;
    int doublets = 0; // bands that stand for two fragments
    int lost = 0;     // fragments below LostFragmentLimit with no band
    // Likelihood mode: the fit's cost (nats) and the log of the map's likelihood under the
    // gel's model, its positions integrated out (up to a constant all maps share).
    double cost = 0;
    double logLikelihood = 0;
};

enum class SolveStatus {
    Complete,      // every map within the tolerance (at the levels searched) is listed
    TimeLimit,     // the time limit ended the search
    TooManyMaps,   // more than maxMaps maps: the list is cut short
    CountsLeftOut, // cut counts the lanes allow were not tried: too many cuts, or counts
    Stopped,       // the progress callback ended the search
    MemoryLimit,   // the search needed more than memoryLimit bytes
    OutOfMemory,   // the system refused the memory the search asked for
    BadInput,      // see reason; nothing was searched
};

struct SolveResult {
    SolveMode mode = SolveMode::Likelihood;
    SolveStatus status = SolveStatus::Complete;
    std::string reason;          // for BadInput: what is wrong, for the user
    std::vector<SolvedMap> maps; // in search order, equal ones up to symmetry merged
    std::vector<int> cutCounts;  // per enzyme, of the last cut counts searched
    double size = 0;             // kB, the size searched with
    double within = 0;           // kB: maps whose cuts lie this near each other are one
    long nodes = 0;              // search nodes visited
    long rawMaps = 0;            // maps before merging
    int levelsSearched = 0;
    int lastLevel = 0;                // extra fragments of the last level searched
    int extrasBound = 0;              // complete: every map with at most this many extras is listed
    double tolerance = 0;             // complete: every map within this tolerance is listed
    int anchorEnzyme = -1;            // circle: the enzyme whose first cut the search puts at 0
    std::vector<SolveFixedCut> fixed; // the problem's: maps stand in the user's frame
    int threads = 1;                  // the threads searched with (see SolveOptions::threads)
    long peakBytes = 0;               // the most the search held at once (see memoryLimit)
    // Likelihood mode. Every map the search found within its bound counts; `maps` holds the
    // most likely of them, most likely first, the others are `restCount` with likelihood
    // e^restLog in all.
    long counted = 0;            // maps found, merged
    long restCount = 0;          // of them not in `maps`
    double restLog = -1e300;     // their log likelihood together
    double logTotal = -1e300;    // log of the likelihood of every map counted: P = e^(L - total)
    double bestCost = 0;         // the fit of the best map (nats)
    double costBound = 0;        // every map whose fit costs at most this was searched for
    bool moreExtrasLeft = false; // cut counts with more extras than extrasBound were not tried
    int firstExtras = -1;        // the fewest extras of a map found
    long scoreMaps = 0;          // of `maps`, those only the first version's search found
};

// The hard bound of the likelihood mode's search for a gel: the largest error the gel makes.
double ToleranceFor(const GelModel& gel);

// The gel's error as the sigma of the logarithm of a band's size.
double SigmaOf(const GelModel& gel);

// The problem the Work poses: every lane with observed bands and at least one enzyme, the
// size and the shape. sizeFree takes the size from the lanes instead of the Work.
SolveProblem ProblemFromWork(const Work& w, bool sizeFree);

// The size the search uses: the Work's, or with sizeFree the largest band sum of a
// single-digest lane (the lane least likely to have lost a band).
double SolveSize(const SolveProblem& problem);

// What is wrong with the problem for the user, or "" when it can be searched: no
// single-digest lane, a lane whose bands add up to more than the size (or to too little to
// make it up even with doublets), more than MaxMapEnzymes enzymes, an enzyme in no lane.
std::string CheckProblem(const SolveProblem& problem, double tolerance);

// Checks the problem and lists every map consistent with it. Deterministic: the same problem
// and options give the same list whatever the number of threads, the map limit included,
// unless the time limit, the memory or the callback ends the search.
SolveResult SolveMaps(const SolveProblem& problem, const SolveOptions& options);

// Same map up to mirror image (and, for a circle, rotation), every cut within `within` kB.
bool SameMapUpToSymmetry(const SolvedMap& a, const SolvedMap& b, bool circular, double within);

// The map in a standard orientation: linear, the mirror image whose first cut lies nearer its
// end of the sequence; circular, turned so that the first cut of `anchor` lies at 0, read the
// way round that puts the next cut nearer.
SolvedMap CanonicalMap(const SolvedMap& map, bool circular, int anchor);

// A map after polishing, with its TotalScore.
struct RankedMap {
    SolvedMap map;
    double startScore = 0;  // at the positions the search gave
    double score = 0;       // after the polish
    bool polished = false;  // false: too many free values for the minimiser, or left out
    bool outOfTime = false; // among the best by start score, but the time ran out before it
    double probability = 0; // likelihood mode: of all maps counted, that this one is the map
};

struct RankOptions {
    int maxPolished = 30;         // the best this many by start score are polished
    long evaluationBudget = 3000; // minimiser evaluations per map
    bool sizeFree = false;        // the polish moves the size too
    // Seconds the ranking may take, from its call; 0 without end. The maps the polish has not
    // reached by then keep their start score (and say so), a polish under way its best so far.
    double timeLimit = 0;
    long listed = 0; // likelihood mode: the most likely this many are ranked (0: all)
};

// Writes the map into w (the cut nearest each fixed one fixed, every other cut free; for a
// circle without fixed cuts the first cut of `anchor` fixed), sets the size, rebuilds `list`
// from it and digests every lane.
void PutMapIntoWork(Work& w, CutList& list, const SolvedMap& map, int anchor, bool sizeFree,
                    const std::vector<SolveFixedCut>& fixed = {});

// Reads the map back from w (normalised positions in kB, ascending).
SolvedMap MapFromWork(const Work& w);

// Polishes the maps in w (its lanes, with `list` as its cut list) and ranks them by
// TotalScore, best first; maps that the polish brings together are merged. In likelihood mode
// the maps keep the search's order, most likely first, each with its probability and its
// TotalScore beside; the polish makes the score small for ZUBEN's user and leaves the order.
// w is left holding the last map polished; the caller puts back what it needs.
std::vector<RankedMap> RankMaps(Work& w, CutList& list, const SolveResult& result, bool circular,
                                const RankOptions& options);

// How near two cuts must lie (kB) to count as one when maps are merged: a tenth of the
// tolerance of the size, and at least four slacks.
double MergeDistance(double size, double tolerance, double slack);
