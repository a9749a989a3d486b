// The cut list and the digest of a lane.
#include "mapping/digest.h"

#include <cmath>

#include "model/work.h"

namespace {

// Gives all nodes back to the pool at once.
void ClearCutList(CutList& cutList) {
    cutList.first = nullptr;
    cutList.count = 0;
    cutList.poolUsed = 0;
    cutList.freeNodes = nullptr;
}

CutNode* TakeNode(CutList& cutList) {
    if (CutNode* node = cutList.freeNodes) {
        cutList.freeNodes = node->next;
        return node;
    }
    if (cutList.poolUsed < CutList::PoolSize) return &cutList.pool[cutList.poolUsed++];
    return nullptr;
}

// Largest first, equal values keep their order (an insertion sort).
void SortDescending(double* values, int count) {
    for (int i = 2; i <= count; ++i) {
        double v = values[i];
        int j = i - 1;
        while (j >= 1 && values[j] < v) {
            values[j + 1] = values[j];
            --j;
        }
        values[j + 1] = v;
    }
}

} // namespace

bool InsertCut(CutList& cutList, const Work& work, int enzyme, double position) {
    if (enzyme < 1 || enzyme > MaxMapEnzymes) return false;
    CutNode* node = TakeNode(cutList);
    if (node == nullptr) return false;
    node->enzyme = enzyme;
    node->position = NormalisePosition(position, work.circular);
    node->previous = node->next = nullptr;
    ++cutList.count;
    if (cutList.first == nullptr) {
        cutList.first = node;
        return true;
    }
    CutNode* at = cutList.first;
    while (at->next != nullptr && at->position < node->position) at = at->next;
    if (at->position < node->position) { // the last node: append
        at->next = node;
        node->previous = at;
        return true;
    }
    node->next = at;
    node->previous = at->previous;
    if (at->previous != nullptr) at->previous->next = node;
    else cutList.first = node;
    at->previous = node;
    return true;
}

bool RemoveCut(CutList& cutList, const Work& work, int enzyme, double position) {
    double p = NormalisePosition(position, work.circular);
    for (CutNode* at = cutList.first; at != nullptr; at = at->next) {
        if (at->enzyme != enzyme || at->position != p) continue;
        if (at->previous != nullptr) at->previous->next = at->next;
        else cutList.first = at->next;
        if (at->next != nullptr) at->next->previous = at->previous;
        at->previous = nullptr;
        at->next = cutList.freeNodes;
        cutList.freeNodes = at;
        --cutList.count;
        return true;
    }
    return false;
}

void RebuildCutList(CutList& cutList, const Work& work) {
    // The same order as inserting every cut one by one with InsertCut, but the places are
    // found in an array of node pointers, which is far quicker to scan than the links.
    ClearCutList(cutList);
    CutNode* order[CutList::PoolSize];
    int n = 0;
    for (int e = 1; e <= work.enzymeCount && e <= MaxMapEnzymes; ++e) {
        const MapEnzyme& enzyme = work.enzymes[e];
        for (int k = 1; k <= enzyme.cutCount && k <= MaxCutsPerEnzyme; ++k) {
            CutNode* node = &cutList.pool[n];
            node->enzyme = e;
            node->position = NormalisePosition(enzyme.cuts[k], work.circular);
            // Before the first node that does not lie below it, as InsertCut places it.
            int at = 0;
            while (at < n && order[at]->position < node->position) ++at;
            for (int i = n; i > at; --i) order[i] = order[i - 1];
            order[at] = node;
            ++n;
        }
    }
    for (int i = 0; i < n; ++i) {
        order[i]->previous = i > 0 ? order[i - 1] : nullptr;
        order[i]->next = i + 1 < n ? order[i + 1] : nullptr;
    }
    cutList.first = n > 0 ? order[0] : nullptr;
    cutList.count = n;
    cutList.poolUsed = n;
}

void ReadCutList(const CutList& cutList, CutSequence& cuts) {
    int n = 0;
    for (const CutNode* node = cutList.first; node != nullptr && n < CutList::PoolSize;
         node = node->next) {
        cuts.enzymeBit[n] = 1u << (node->enzyme - 1);
        cuts.position[n] = node->position;
        ++n;
    }
    cuts.count = n;
}

void DigestLane(Work& work, int laneNumber, const CutList& list) {
    CutSequence cuts;
    ReadCutList(list, cuts);
    DigestLane(work, laneNumber, cuts);
}

void DigestLane(Work& work, int laneNumber, const CutSequence& cuts) {
    Lane& lane = work.lanes[laneNumber];
    unsigned set = 0; // bit e-1 for enzyme e; a repeated number stays one member
    for (int k = 1; k <= lane.enzymeCount; ++k) {
        int e = lane.enzymeIndexes[k];
        if (e >= 1 && e <= MaxMapEnzymes) set |= 1u << (e - 1);
    }
    // The positions of the lane's cuts in map order: every position is written, and only
    // those of the lane's enzymes are kept (no branch to mispredict on a mix of enzymes).
    double at[CutList::PoolSize];
    int n = 0;
    for (int i = 0; i < cuts.count; ++i) {
        at[n] = cuts.position[i];
        n += (set & cuts.enzymeBit[i]) != 0 ? 1 : 0;
    }
    CutFragments(lane, n, work.circular, [&at](int k) { return at[k]; });
}

void DigestAllLanes(Work& work, const CutList& list) {
    CutSequence cuts;
    ReadCutList(list, cuts);
    for (int i = 1; i <= work.laneCount; ++i)
        DigestLane(work, i, cuts);
}

void SortLaneFragments(Work& work, int laneNumber, const CutSequence& cuts) {
    Lane& lane = work.lanes[laneNumber];
    SortDescending(lane.observed, lane.observedCount);
    lane.calculatedCount = 0;
    DigestLane(work, laneNumber, cuts);
    SortDescending(lane.calculated, lane.calculatedCount);
}

void SortLaneFragments(Work& work, int laneNumber, const CutList& list) {
    CutSequence cuts;
    ReadCutList(list, cuts);
    SortLaneFragments(work, laneNumber, cuts);
}

void SortAllLaneFragments(Work& work, const CutList& list) {
    CutSequence cuts;
    ReadCutList(list, cuts);
    for (int i = 1; i <= work.laneCount; ++i)
        SortLaneFragments(work, i, cuts);
}
