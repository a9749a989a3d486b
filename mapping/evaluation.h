// The objective of an optimisation run at speed: rebuilding the cut list, digesting every lane
// and TotalScore of a trial map, with the same results bit for bit as RebuildCutList,
// DigestAllLanes and TotalScore, but keeping from one trial map to the next what a run does
// not change (the logarithms of the observed sizes, the order of the cuts, the order of each
// lane's fragments and its pairing).
#pragma once

#include <cstdint>

#include "mapping/digest.h"
#include "model/capacities.h"

struct Work;

// What one lane keeps between the trial maps of a run. Positions in the sorted arrays count
// from 0: 0 and 1 hold the sentinels -infinity and -DBL_MAX, 2..sortedCount+1 the logarithms
// of the lane's calculated sizes above 0 kB in ascending order (equal values with the larger
// fragment number first), sortedCount+2 and +3 the sentinels +infinity and NaN. The sentinels
// lie at distances no fragment and no sequence can reach, so every search finds a neighbour on
// each side without a test.
struct EvaluationLane {
    static constexpr int Slots = MaxFragments + 4;

    // Fixed for the run.
    unsigned enzymeSet = 0; // bit e-1 for map enzyme e of the digest
    int observedCount = 0;  // observed sizes above 0 kB
    double lnObserved[MaxFragments] = {};

    // The lane's cuts in list order (indexes into Evaluation::position), while the order of
    // all cuts stays as it was.
    int cutCount = 0;
    std::uint8_t cuts[CutList::PoolSize] = {};

    // The calculated fragments in the order of their logarithms, as of the last trial map.
    int sortedCount = -1;           // -1: nothing sorted yet
    std::uint32_t sortable = 0;     // bit j-1: fragment j is above 0 kB
    std::uint64_t equalToLower = 0; // bit k: the value at position k equals the one below it
    double value[Slots] = {};
    std::int8_t fragment[Slots] = {};   // fragment number 1..MaxFragments at each position
    std::int8_t classStart[Slots] = {}; // first and last position of the run of equal values
    std::int8_t classEnd[Slots] = {};
    std::uint64_t classBits[Slots] = {}; // positions of that run

    // The pairing of the last trial map, each observed size in stored order: its rank among
    // the sorted values when last looked for, and the choice with the neighbours it looked at.
    bool havePairing = false;
    std::int8_t rank[MaxFragments] = {};
    struct Choice {
        std::int8_t below, below2, belowBest; // the nearest free run below o, the next one
        std::int8_t above, above2;            // the nearest free run at or above o, the next one
        std::int8_t taken;                    // the position taken, or -1 for the whole sequence
    };
    Choice choices[MaxFragments] = {};
    std::uint32_t matched = 0; // bit j-1: fragment j was paired
};

// The state of the evaluations of one run over one Work.
struct Evaluation {
    bool started = false;
    // The shape of the map the state was made for; a map of another shape starts it anew.
    bool circular = false;
    int laneCount = 0;
    int enzymeCount = 0;
    int cutCounts[MaxMapEnzymes + 1] = {};
    bool finiteObserved = true; // every observed size has a finite logarithm
    // Every cut by its insertion index (enzyme by enzyme, cut by cut, as RebuildCutList
    // inserts them): its enzyme and its normalised position in the last trial map.
    int cutCount = 0;
    std::uint8_t enzymeOf[CutList::PoolSize] = {};
    double position[CutList::PoolSize] = {};
    // The insertion indexes in list order, when known.
    bool haveOrder = false;
    std::uint8_t order[CutList::PoolSize] = {};
    EvaluationLane lanes[MaxLanes + 1];
};

// Readies `evaluation` for the trial maps of w. The next EvaluateMap rebuilds everything.
void StartEvaluation(Evaluation& evaluation, const Work& w);

// Rebuilds `list` from the cuts of w, digests every lane of w and returns TotalScore, each the
// same bit for bit as RebuildCutList, DigestLane for every lane and TotalScore. Between the
// calls of one run only the cut positions and the sequence size may change: the observed
// sizes, lanes, weights and topology must stay as StartEvaluation found them (a map with other
// cut counts, lanes or topology starts the evaluation anew). Allocates nothing.
double EvaluateMap(Evaluation& evaluation, Work& w, CutList& list);

// The calculated fragment (1..calculatedCount) that observed size k of lane `lane` was paired
// with by the last EvaluateMap, k counting from 0 over the lane's observed sizes above 0 kB in
// stored order; 0 for the whole sequence. Meant for checks: valid for the lanes that evaluation
// scored (weight not 0, fragments on both sides, a sequence size with a finite logarithm).
int PairedFragment(const Evaluation& evaluation, int lane, int k);
