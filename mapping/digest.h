// The sorted list of all cuts of the map and the digest that turns it into each lane's
// calculated fragments; also the fragment order of a full redraw of the gel.
#pragma once

#include "model/capacities.h"
#include "model/work.h" // NormalisePosition, which the list applies to every cut

// One cut of the list, at its normalised position.
struct CutNode {
    CutNode* previous = nullptr; // neighbour towards position 0
    CutNode* next = nullptr;     // neighbour towards position 1
    int enzyme = 0;              // map enzyme 1..MaxMapEnzymes that makes the cut
    double position = 0;         // relative, in 0..1
};

// Every cut of every map enzyme in ascending order of position. The nodes come from a fixed
// pool that holds one node per possible cut, so rebuilding allocates nothing.
struct CutList {
    static constexpr int PoolSize = MaxMapEnzymes * MaxCutsPerEnzyme;
    CutNode* first = nullptr;
    int count = 0;
    int poolUsed = 0;             // pool[0..poolUsed-1] have been handed out since the rebuild
    CutNode* freeNodes = nullptr; // nodes given back by RemoveCut, linked through next
    CutNode pool[PoolSize];
};

// Normalises the position (for w.circular) and inserts a node for the cut into `list`, before
// any nodes at the same position. Returns false, changing nothing, when the pool is used up or
// the enzyme is not 1..MaxMapEnzymes.
bool InsertCut(CutList& list, const Work& w, int enzyme, double position);

// Unlinks the first node from the start whose enzyme equals `enzyme` and whose position
// equals the normalised (for w.circular) `position` exactly. Returns false when no node
// matches.
bool RemoveCut(CutList& list, const Work& w, int enzyme, double position);

// Empties the list, then inserts every cut of map enzymes 1..enzymeCount of w in stored order.
void RebuildCutList(CutList& list, const Work& w);

// The cut list read once, first to last, into plain arrays. A walk over the links waits for
// each node before it can load the next; digests of many lanes against the same list (a drag
// step, every lane of a trial map) read these arrays instead.
struct CutSequence {
    int count = 0;
    unsigned enzymeBit[CutList::PoolSize]; // bit e-1 for the cut's enzyme e
    double position[CutList::PoolSize];
};

// Fills `cuts` from the list as it stands.
void ReadCutList(const CutList& list, CutSequence& cuts);

// Recomputes calculatedCount and calculated of lane `lane` of w from the cut list of its map:
// the pieces between the cuts of the lane's enzymes in map order from the left end (circular:
// the piece through the origin is added to fragment 1). A digest yielding more than
// MaxFragments fragments keeps the first MaxFragments in map order (circular: fragment 1
// still runs through the origin) and counts the others in calculatedLeftOut.
void DigestLane(Work& w, int lane, const CutList& list);
// The calculated fragments of `lane` from the positions at(0)..at(n-1) of its digest's cuts in
// list order, as DigestLane finds them.
template <class Position>
void CutFragments(Lane& lane, int n, bool circular, Position at) {
    int count = n < MaxFragments ? n : MaxFragments;
    const int fragments = circular ? n : n + 1; // a circle of n cuts gives n pieces
    double q = 0; // position of the last cut that ended a kept fragment
    for (int k = 1; k <= count; ++k) {
        const double p = at(k - 1);
        lane.calculated[k] = p - q;
        q = p;
    }
    if (circular) {
        // The piece from the last cut through the origin joins fragment 1, also when the
        // fragments after the first MaxFragments were dropped.
        if (count > 0) lane.calculated[1] += 1 - at(n - 1);
    } else if (count < MaxFragments) {
        lane.calculated[++count] = 1 - q;
    }
    lane.calculatedCount = count;
    lane.calculatedLeftOut = fragments > MaxFragments ? fragments - MaxFragments : 0;
}
// DigestLane against `cuts`, read from the cut list as it stands now.
void DigestLane(Work& w, int lane, const CutSequence& cuts);
// DigestLane for every lane 1..laneCount of w, the list read once for all.
void DigestAllLanes(Work& w, const CutList& list);

// What a full redraw of the gel does to lane `lane`: observed sizes sorted largest first
// (equal sizes keep their order), then a fresh digest, then the calculated fragments sorted
// largest first.
void SortLaneFragments(Work& w, int lane, const CutList& list);
// SortLaneFragments with the digest against `cuts`, read from the cut list as it stands now.
void SortLaneFragments(Work& w, int lane, const CutSequence& cuts);

// SortLaneFragments for every lane of w.
void SortAllLaneFragments(Work& w, const CutList& list);
