// The search's own types and the functions its files share; not for use outside solve/.
//
// The search places the cuts of all enzymes together from left to right. Every placed cut
// closes one fragment in every lane that holds its enzyme, and that fragment is given a band of
// the lane (or, at a cost, a second use of a band, a doublet, or no band when it is below
// LostFragmentLimit). Each choice is a pair of difference constraints between two cut
// positions (lo <= p_j - p_i <= hi), so whether real positions exist for the choices made is
// the consistency of a simple temporal network: no negative cycle in its distance graph. The
// search keeps the shortest-path closure of that network, projected onto the few positions
// later fragments can still start from (the origin, the end, the last cut, and each lane's
// last and, on a circle, first cut), and updates it edge by edge. With the remaining bands of
// each lane bounding the rest of the lane, this prunes most wrong orders after a cut or two.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "solve/capacities.h"
#include "solve/solve.h"

namespace solving {

inline constexpr double Infinite = 1e300;
inline constexpr double Epsilon = 1e-9; // kB: rounding of the sums, not a tolerance
inline constexpr int Origin = 0;        // slot and node of position 0
inline constexpr int End = 1;           // slot and node of position size

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// log(e^a + e^b), -Infinite standing for log 0.
inline double LogSum(double a, double b) {
    if (a < b) std::swap(a, b);
    return b <= -Infinite ? a : a + std::log1p(std::exp(b - a));
}

// Bits set in x.
inline int Bits(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return int((((x + (x >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}

// ---- The problem (problem.cpp) ----

// The problem as the search takes it: a band of no size is no band (ZUBEN's score leaves such
// values out as well), and a lane without bands no lane.
SolveProblem Usable(const SolveProblem& given);
// What is wrong with the bands of the problem as given (before Usable), or "": no lane at
// all, no band above 0 kB, or single digests whose every band is 0 kB or less.
std::string CheckBands(const SolveProblem& given);

// ---- Cut counts (counts.cpp) ----

bool IsSingle(const SolveLane& lane);

// The cut counts each enzyme's single digests allow: low..high, at most `hidden` more than a
// single digest shows.
void SingleDigestCounts(const SolveProblem& problem, std::vector<int>& low, std::vector<int>& high,
                        int hidden = MaxExtrasPerLane);

struct CountVector {
    int extras = 0;
    std::vector<int> counts;
};

// The vectors of one number of extras; `all` false when some were left out.
struct CountLevel {
    std::vector<CountVector> vectors;
    bool all = true;
};

// Every vector of cut counts the lanes allow with exactly `extras` extras in all, ordered by
// the counts (the first enzyme's first). False when some were left out: more than MaxSolveCuts
// cuts in all, more than MaxCountVectors vectors or a walk longer than MaxCountNodes steps.
bool CountVectors(const SolveProblem& problem, int extras, std::vector<CountVector>& out,
                  int hidden = MaxExtrasPerLane);

// ---- One level: the lanes at one vector of cut counts (level.cpp) ----

struct Band {
    double value = 0, lo = 0, hi = 0;
};

// Bands whose ranges overlap, one after the other, largest first: the search gives a fragment
// a group, not a band, so that fragments that would fit either of two near bands are not
// searched twice; the leaf then gives every fragment of a group its own band.
struct Group {
    int start = 0, end = 0;         // bands start..end-1 of the lane
    uint32_t mask = 0;              // their bits
    double lo = 0, hi = 0;          // the range of the group as a whole
    std::vector<double> smallestLo; // [u]: the sum of the u smallest lower ends
    std::vector<double> largestHi;  // [u]: the sum of the u largest upper ends
};

// One lane at the cut counts of the level being searched.
struct LaneData {
    uint32_t enzymes = 0; // bit e: enzyme e is in the digest
    int enzymeCount = 0;
    std::vector<Band> bands;   // largest first
    std::vector<Group> groups; // largest first
    int cuts = 0;              // cuts of its enzymes together
    int extras = 0;            // fragments without a band of their own
    double maxHi = 0;          // largest band's upper end
};

// Likelihood mode: the gel's model as the search reads it, and the bound on the fit of a
// partial map.
struct GelTerms {
    bool likelihood = false;
    // The first version's search (its groups, its order, no bound on the fit) whose maps are
    // weighed at the leaf as the likelihood mode weighs its own.
    bool weigh = false;
    double sigma = 0;                     // a band's error, as a log-normal sigma
    double resolution = 0;                // relative: nearer fragments run as one band
    double lostLimit = LostFragmentLimit; // kB: smaller fragments run off the gel
    double groupTolerance = 0;            // bands whose ranges at it meet form a group
    // A partial map whose fit costs more than the bound is left: the least of `box` and the
    // best map's cost so far (shared by every search of the solve) plus `margin`.
    double box = 0, margin = 0;
    std::atomic<double>* best = nullptr;
    std::atomic<double>* bestLog = nullptr; // the likeliest map's log likelihood so far
};

// What every worker of one level reads.
struct Level {
    bool circular = false;
    double size = 0;
    int enzymeCount = 0;
    int cuts = 0;
    int anchor = -1;     // circle: enzyme whose first cut is put at 0
    int mirrorLane = -1; // lane whose first and last band decide the orientation
    std::vector<int> cutCounts;
    std::vector<LaneData> lanes;
    std::vector<std::vector<int>> lanesOf; // per enzyme, finest lane first
    std::vector<SolveFixedCut> fixed;
    double tolerance = 0;
    double within = 0; // kB: maps this near are one
    double slack = 0;  // kB: added to every band's range
    int stride = 0;    // slots of the matrix
    GelTerms gel{};
    // Likelihood mode: the cost above which a map of these cut counts cannot be within the
    // margin of the likeliest map's likelihood (gel.bestLog): the most spreading its positions
    // can give it.
    double spreadBound = 0;
};

// The cost above which a map is of no account now (likelihood mode).
inline double CostBound(const Level& level) {
    const double byCost = level.gel.best->load(std::memory_order_relaxed) + level.gel.margin;
    const double byLikelihood =
        level.spreadBound - level.gel.bestLog->load(std::memory_order_relaxed) + level.gel.margin;
    return std::min(level.gel.box, std::min(byCost, byLikelihood));
}

// Lanes as the search reads them, for the given cut counts, near bands grouped as their ranges
// at `near` meet (below 0: at the tolerance), the bands of lanes with extras widened by
// doubletSpread (relative); false when a lane would need more bands than it has fragments, or
// too many extras.
bool MakeLanes(const SolveProblem& problem, const std::vector<int>& counts, double tolerance,
               double slack, std::vector<LaneData>& lanes, int& extras, double near = -1,
               double doubletSpread = 0);

// What a level's search needs to know of its bands.
struct LevelTerms {
    double tolerance = 0; // the rung's
    double slack = 0;
    double within = 0; // kB: maps this near are one
    GelTerms gel{};
};

// The level of one vector of cut counts; false when the counts cannot give a map (a lane
// would need more bands than it has fragments, too many extras, too many cuts).
bool MakeLevel(const SolveProblem& problem, const std::vector<int>& counts, const LevelTerms& terms,
               Level& level);

// ---- The search tree (tree.cpp, network.cpp, choices.cpp, leaf.cpp, fit.cpp) ----

enum class OptionKind { Band, Doublet, Lost };

// Left without initial values: the search makes an array of them at every step.
struct Option {
    OptionKind kind;
    int group;
    double lo, hi;
};

// A fragment given a group of several bands, for the leaf to give it its band:
// lo + offset <= p(to) - p(from) <= hi + offset for the band's lo and hi. In likelihood mode
// lost fragments are recorded too, with group -1.
struct Assigned {
    int lane = 0, group = 0;
    int from = 0, to = 0; // nodes
    double offset = 0;
    bool second = false; // the second fragment of a doublet
};

// A partial map: the projected distance matrix lives beside it in the searcher's buffer.
// Small numbers are held in bytes, as the search copies a state for every choice.
struct State {
    int placed = 0;      // cuts placed
    int cur = Origin;    // slot of the last cut
    int edgeTop = 0;     // edges recorded so far
    int assignedTop = 0; // fragments recorded for the leaf so far
    int doublets = 0, lost = 0;
    int activeCount = 0;
    int8_t active[MaxSlots] = {};
    int8_t refs[MaxSlots] = {};
    int8_t node[MaxSlots] = {}; // node of each slot: 0 origin, 1 end, 2 + cut index
    int8_t placedEnzyme[MaxMapEnzymes] = {};
    int8_t last[MaxLanes] = {};  // slot of the lane's last cut (linear: Origin at first)
    int8_t first[MaxLanes] = {}; // circle: slot of the lane's first cut, -1 before
    int8_t placedLane[MaxLanes] = {};
    int8_t extrasLeft[MaxLanes] = {};
    uint32_t used[MaxLanes] = {};    // bands given a fragment
    uint32_t doubled[MaxLanes] = {}; // bands given a second fragment
    int firstGroup = -1;             // mirror rule: group of the reference lane's first piece
    double fitResidual = 0;          // likelihood mode: the sum of squares of the bound's fit
    int chargedTop = 0;              // likelihood mode: fragments recorded that it holds
};

struct Edge {
    int from = 0, to = 0; // nodes
    double weight = 0;    // p_to - p_from <= weight
};

// A branch of the top of the tree, handed to a thread.
struct Task {
    State state;
    std::vector<double> distances; // the active cells, row by row in the order of state.active
    std::vector<Edge> edges;
    std::vector<Assigned> assigned;
    std::vector<int> cutEnzyme;
    std::vector<double> fit; // likelihood mode: the bound's factor, rows 0..placed-1 and z
};

// The memory of one solve's searches: what they hold in all, and the most they may hold.
struct SearchMemory {
    long limit = 0; // bytes
    std::atomic<long> held{0};
    std::atomic<long> peak{0};
    std::atomic<bool> refused{false}; // a search needed more than the limit
    std::atomic<bool> failed{false};  // the system had no more to give
};

// Takes bytes from the budget; false (taking nothing, and noting why) when the limit would be
// passed.
bool TakeMemory(SearchMemory& memory, long bytes);
void GiveMemory(SearchMemory& memory, long bytes);

// What the threads of one level share.
struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<long> maps{0}; // found so far, for the progress report
    std::atomic<long> tasksDone{0};
    std::atomic<int> nextTask{0};
    long maxMaps = 0;
    SearchMemory* memory = nullptr;
};

// The depths of a searcher's stack are taken in blocks of this many, as the search reaches
// them: a state and a distance matrix for each.
inline constexpr int DepthsPerBlock = 16;

struct DepthBlock {
    std::unique_ptr<State[]> states;
    std::unique_ptr<double[]> distances; // stride x stride per depth, only the active cells set
};

// One thread's search: a stack of states, one for each depth, with the distance matrix of
// each beside it, and what the current path has recorded for its leaf.
struct Searcher {
    Searcher(const Level& level, Shared& shared);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    const Level& level;
    Shared& shared;
    size_t cells = 0;               // of one matrix: stride x stride
    std::vector<DepthBlock> blocks; // the depths reached so far
    std::vector<State*> stateAt;    // per depth reached: its state and its matrix
    std::vector<double*> matrixAt;
    // Likelihood mode: the bound's fit after each number of cuts placed on the current path,
    // fitCells each (cuts x cuts for R, cuts for z).
    std::vector<double> cutFits;
    size_t fitCells = 0;
    long heldBytes = 0;      // taken from the shared budget
    std::vector<Edge> edges; // of the current path
    std::vector<Assigned> assigned;
    std::vector<int> cutEnzyme;
    std::vector<double> refine;                // the leaf's matrices, one a fragment deep
    std::vector<std::vector<double>> leafMaps; // positions of the maps of the current leaf
    std::vector<int> bandOf;                   // the leaf: band given to each recorded fragment
    std::vector<Task>* collect = nullptr;      // collecting: where the branches go
    int taskCuts = 0;                          // collecting: cuts placed before a branch
    bool stopped = false;
    bool interrupted = false; // the shared stop (or the memory) ended the current task
    long taskNodes = 0;       // nodes of the current task

    std::vector<SolvedMap> found;
    std::vector<long> stamps; // the task's node count when each map of `found` was found
    long nodes = 0;
    std::function<void()> monitor; // the calling thread's: the clock and the progress
    long taskCap = 0;              // nodes one task may visit, 0 without end
    bool overCap = false;          // the task was cut short at taskCap
    long mapCap = 0;               // a task that finds more maps than this ends there
    bool mapCapped = false;
    // Likelihood mode: a task keeps its best mapCap maps; of the others it keeps their number
    // and their likelihood in all.
    long restCount = 0;
    double restLog = -Infinite;
};

// The state at depth, in the searcher's stack.
inline State& StateAt(Searcher& s, int depth) {
    return *s.stateAt[size_t(depth)];
}
inline const State& StateAt(const Searcher& s, int depth) {
    return *s.stateAt[size_t(depth)];
}
// Takes the blocks up to depth; false (the search then stops) when the memory is spent.
bool Reach(Searcher& s, int depth);

// Searches from the root, stopping each branch at `taskCuts` cuts to hand it out.
void Collect(Searcher& s, int taskCuts, std::vector<Task>& tasks);
// Searches one branch to its end, appending its maps to s.found.
void RunTask(Searcher& s, const Task& task);
// Counts a node; true when the search is to end here.
bool Stopping(Searcher& s);
// The state at depth holds a map: its positions, bands and maps (leaf.cpp).
void Leaf(Searcher& s, int depth);

// The distance matrix of the state at depth, and the changes the search makes to it.
inline size_t Cells(const Searcher& s) {
    return s.cells;
}
inline double* Matrix(Searcher& s, int depth) {
    return s.matrixAt[size_t(depth)];
}
inline const double* Matrix(const Searcher& s, int depth) {
    return s.matrixAt[size_t(depth)];
}
// The state and matrix at depth copied to depth + 1; false when the memory is spent.
bool CopyDown(Searcher& s, int depth);
// p(to) - p(from) <= weight; false when that contradicts what the matrix holds.
bool AddEdge(Searcher& s, int depth, int from, int to, double weight);
// lo <= p(to) - p(from) <= hi.
bool AddRange(Searcher& s, int depth, int from, int to, double lo, double hi);
// A free slot of the matrix for `node`, unconstrained.
int NewSlot(Searcher& s, int depth, int node);
void Hold(State& state, int slot);
void Release(State& state, int slot);
// The piece from slot k to the end (linear) or round to the lane's first cut (circle):
// lo <= length <= hi as constraints.
bool AddTail(Searcher& s, int depth, int l, int k, double lo, double hi);
// The room the matrix at depth leaves the piece from k on of lane l (see AddTail).
void TailRoom(const Searcher& s, int depth, int l, int k, double& least, double& most);

// The choices for the next fragment of lane l whose range meets least..most; their count.
int Options(const Level& level, const State& s, int l, double least, double most, Option* options);
// Likelihood mode: the options in the order the search tries them, the likeliest first.
void LikeliestFirst(const Level& level, int l, double least, double most, Option* options,
                    int count);
// The state after the fragment took the choice.
void Take(const Level& level, State& s, int l, const Option& option);
// Records a fragment given a group, for the leaf.
void Record(Searcher& searcher, State& s, int l, const Option& option, int from, int to,
            double offset);
// What the bands still free allow for the rest of lane l: [lo, hi] of its length.
void Remaining(const Level& level, const State& s, int l, double& lo, double& hi);
// The longest the open fragment of lane l can become.
double LongestNext(const Level& level, const State& s, int l);
// The mirror rule lets the reference lane end only on a band no larger than its first.
bool MirrorMayClose(const Level& level, const State& s, int l);
// Before a copy is made for a choice that puts p(k) - p(from) in least..most for the i-th
// lane of e: whether every later lane of e still has a choice for its own fragment.
bool LaterLanesMayFit(const Searcher& searcher, int depth, int e, int k, size_t i, int from,
                      double least, double most);

// The positions that make the fragments of the leaf fit their bands best (fit.cpp).
void BestFit(const Searcher& s, const State& state, const std::vector<bool>& fixed,
             std::vector<double>& p);

// How the search's positions of a map become the user's: user = mirrored ? size - (p + turn)
// : p + turn (mod size on a circle).
struct Frame {
    bool mirrored = false;
    double turn = 0;
};

// Puts the user's fixed cuts on cuts of their enzyme, the map read either way round (and
// turned, on a circle); false when no cut of the map can stand there.
bool FixCuts(const Searcher& s, const std::vector<double>& d, std::vector<double>& p,
             std::vector<bool>& set, Frame& frame);

// ---- Least squares row by row (rows.cpp) and the likelihood of a map (likelihood.cpp) ----

// The triangular factor of a least-squares fit over `unknowns` positions, with its right-hand
// side and the sum of squares the best positions leave.
struct RowFit {
    int unknowns = 0;    // the factor's size
    int used = 0;        // the unknowns taking part: 0..used-1
    double* r = nullptr; // unknowns x unknowns, row by row; the upper triangle is the factor
    double* z = nullptr; // unknowns
    double residual = 0;
};

// Adds the row sum_j row[j] x_j = target (row: `unknowns` long, zero before `first`; it is
// used up).
void AddRow(RowFit& fit, double* row, int first, double target);
// Unknown c as no row has reached it: its column and diagonal cleared (c is the last in use).
void ClearUnknown(RowFit& fit, int c);
// The factor of unknowns 0..used-1 of one fit into another of the same size.
void CopyFit(const RowFit& from, RowFit& to, int used);
// The best positions: x holds, for unknowns no row reaches, the value they keep.
void SolveFit(const RowFit& fit, std::vector<double>& x);

// The most a map of the level's cut counts can gain from the spread of its positions (in nats,
// see LogVolume): a map whose fit costs more than this above the likeliest map's log
// likelihood, plus the margin, is of no account.
double SpreadBound(const Level& level, const SolveProblem& problem);
// The bound's fit after `placed` cuts on the current path.
RowFit CutFit(Searcher& s, int placed);
// Likelihood mode, as a cut is committed (state.placed counts it): the bound's fit of the
// cuts placed so far takes the fragments the cut closed whose bands are sure to be their own;
// false when the partial map's fit costs more than the bound allows.
bool ChargeCut(Searcher& s, State& state);

// Likelihood mode: the positions of the leaf's map (p holds the middle of what the matrix d
// allows) fitted to the bands as the model has them, with the map's cost and log marginal
// likelihood; false when the fit costs more than the level's bound.
bool Judge(Searcher& s, const State& state, const std::vector<double>& d,
           const std::vector<bool>& fixed, std::vector<double>& p, double& cost, double& logL);

// ---- The search of one vector of cut counts on the threads (threads.cpp) ----

// What one whole solve keeps across its searches.
struct SolveRun {
    const SolveProblem& problem;
    const SolveOptions& options;
    Clock::time_point start;
    Clock::time_point lastReport;
    long nodes = 0; // every search's together
    SolveProgress progress{};
    SearchMemory memory{};
    std::atomic<double> bestCost{Infinite}; // likelihood mode: of the best map found so far
    std::atomic<double> bestLog{-Infinite}; // and the likeliest map's log likelihood
};

// One search: a vector of cut counts at a rung's tolerance.
struct CountsSearch {
    const CountVector& counts;
    LevelTerms terms;
    long nodeBudget = 0; // nodes the search may visit (each branch its share); 0 without end
};

// How a search of one vector of cut counts ended.
struct CountsOutcome {
    SolveStatus status = SolveStatus::Complete;
    bool overBudget = false; // the node budget was spent
    long restCount = 0;      // likelihood mode: maps counted beyond the ones kept
    double restLog = -Infinite;
};

// Searches one vector of cut counts, appending its maps to `maps`.
CountsOutcome SearchCounts(SolveRun& run, const CountsSearch& search, std::vector<SolvedMap>& maps);

// ---- The likelihood mode (model.cpp) ----

// Every number of extras searched with a bound on the fit until the bound lies the margin
// above the best map; the maps weighed, merged and ranked into result (see SolveResult).
// afterExact, when given, runs once the exact pass has ended.
void SearchByLikelihood(SolveRun& run, SolveResult& result, double tolerance, double within,
                        const std::function<void()>& afterExact = {});

// The gel's terms for the first version's search whose maps are weighed alike (see
// GelTerms::weigh): no bound on the fit.
GelTerms WeighingTerms(SolveRun& run);

// Maps of the first version's search, weighed, into the likelihood mode's result, each rung's
// maps apart: equal maps of one rung are ways of reading one map, their likelihoods added up;
// a map two rungs found counts once. Those equal to none listed (up to symmetry, within
// result.within) join the list in their place by likelihood, and are counted (see
// SolveResult::scoreMaps).
void AddWeighedMaps(SolveResult& result, std::vector<std::vector<SolvedMap>> rungs, bool circular,
                    long maxMaps);

// ---- Merging (merge.cpp) ----

// The maps kept so far, found again by two keys that move little when the cuts do.
struct MergeIndex {
    bool circular = false;
    double within = 0; // kB: maps whose cuts lie this near each other are one
    std::vector<SolvedMap> kept{};
    std::multimap<double, std::pair<size_t, double>> byKey{}; // first key: map, second key
};

// The place among those kept of a map equal to this one up to symmetry offered before, or -1
// (and it is kept from now on).
long SeenBefore(MergeIndex& index, const SolvedMap& map);

// The maps without those equal up to symmetry to one before them; with `likelihoods` the one
// kept stands for all of them, their likelihoods added up.
std::vector<SolvedMap> Merge(std::vector<SolvedMap> maps, bool circular, double within,
                             bool likelihoods = false);

// ---- Polish (polish.cpp) ----

// The minimiser from the map in `work` (its cut list `cutList`), with small first steps,
// restarted from its own result until two runs in a row gain nothing, `budget` evaluations
// are spent or the deadline has passed; its score.
double PolishCurrentMap(Work& work, CutList& cutList, long budget,
                        Clock::time_point deadline = Clock::time_point::max());

} // namespace solving
