// The straightforward form of one objective evaluation, kept as the yardstick of the fast one:
// a heap node per cut, and the logarithms taken inside the pairing loops. Its results must
// equal the fast form's bit for bit (checked by the tests of the map evaluation).
#pragma once

#include <cmath>

#include "mapping/digest.h"
#include "mapping/score.h"
#include "model/work.h"

namespace reference {

struct Node {
    Node* previous = nullptr;
    Node* next = nullptr;
    int enzyme = 0;
    double position = 0;
};

inline Node*& First() {
    static Node* first = nullptr;
    return first;
}

inline void FreeList() {
    Node* n = First();
    while (n != nullptr) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    First() = nullptr;
}

inline void Insert(const Work& work, int enzyme, double position) {
    Node* node = new Node;
    node->enzyme = enzyme;
    node->position = NormalisePosition(position, work.circular);
    Node*& first = First();
    if (first == nullptr) {
        first = node;
        return;
    }
    Node* at = first;
    while (at->next != nullptr && at->position < node->position) at = at->next;
    if (at->position < node->position) {
        at->next = node;
        node->previous = at;
        return;
    }
    node->next = at;
    node->previous = at->previous;
    if (at->previous != nullptr) at->previous->next = node;
    else first = node;
    at->previous = node;
}

inline void Rebuild(const Work& work) {
    FreeList();
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            Insert(work, e, work.enzymes[e].cuts[k]);
}

inline void Digest(Work& work, int laneNumber) {
    Lane& lane = work.lanes[laneNumber];
    unsigned set = 0;
    for (int k = 1; k <= lane.enzymeCount; ++k) set |= 1u << (lane.enzymeIndexes[k] - 1);
    int count = 0, leftOut = 0;
    double q = 0, last = 0;
    for (Node* n = First(); n != nullptr; n = n->next) {
        if (!(set & (1u << (n->enzyme - 1)))) continue;
        last = n->position;
        if (count < MaxFragments) {
            lane.calculated[++count] = n->position - q;
            q = n->position;
        } else {
            ++leftOut; // the piece this cut ends
        }
    }
    if (work.circular) {
        if (count > 0) lane.calculated[1] += 1 - last;
    } else if (count < MaxFragments) {
        lane.calculated[++count] = 1 - q;
    } else {
        ++leftOut; // the piece to the right end
    }
    lane.calculatedCount = count;
    lane.calculatedLeftOut = leftOut;
}

// The score of a lane; `partners`, when given, receives for each observed size above 0 kB in
// stored order the calculated fragment it was paired with (0: the whole sequence).
inline double Score(const Work& work, int laneNumber, int* partners = nullptr) {
    const Lane& lane = work.lanes[laneNumber];
    if (lane.observedCount == 0 || lane.calculatedCount == 0) return 0;
    const double S = work.sequenceSize;
    if (!(S > 0)) return BadSizeScore;
    bool anyObserved = false;
    for (int i = 1; i <= lane.observedCount; ++i) anyObserved |= lane.observed[i] > 0;
    if (!anyObserved) return 0;
    bool used[MaxFragments + 1] = {};
    double score = 0;
    int paired = 0;
    for (int i = 1; i <= lane.observedCount; ++i) {
        const double o = lane.observed[i];
        if (!(o > 0)) continue;
        double d = std::fabs(std::log(o) - std::log(S));
        int partner = 0;
        for (int j = 1; j <= lane.calculatedCount; ++j) {
            const double v = lane.calculated[j] * S;
            if (used[j] || !(v > 0)) continue;
            double e = std::fabs(std::log(o) - std::log(v));
            if (e <= d) {
                partner = j;
                d = e;
            }
        }
        double partnerSize = S;
        if (partner != 0) {
            used[partner] = true;
            partnerSize = lane.calculated[partner] * S;
        }
        if (partners != nullptr) partners[paired++] = partner;
        score += std::fabs(std::log(o) - std::log(partnerSize));
    }
    for (int j = 1; j <= lane.calculatedCount; ++j) {
        if (used[j]) continue;
        const double v = lane.calculated[j] * S;
        if (v < 0.5) {
            score += 0.1;
        } else if (v < 20) {
            double nearest = INFINITY;
            for (int i = 1; i <= lane.observedCount; ++i) {
                if (!(lane.observed[i] > 0)) continue;
                double e = std::fabs(std::log(lane.observed[i]) - std::log(v));
                if (e < nearest) nearest = e;
            }
            score += nearest;
        } else {
            score += 0.1;
        }
    }
    return score;
}

inline double Total(const Work& work) {
    double total = 0;
    for (int i = 1; i <= work.laneCount; ++i)
        if (work.laneWeights[i] != 0) total += work.laneWeights[i] * Score(work, i);
    return total;
}

// One objective evaluation in the straightforward form.
inline double Evaluate(Work& work) {
    Rebuild(work);
    for (int i = 1; i <= work.laneCount; ++i)
        Digest(work, i);
    return Total(work);
}

} // namespace reference
