// The search's simple temporal network: the shortest-path closure of the difference
// constraints on the cut positions, projected onto the slots later fragments can still start
// from, one matrix for each depth of the search, updated edge by edge.
#include <algorithm>
#include <new>

#include "solve/search.h"

namespace solving {

bool TakeMemory(SearchMemory& memory, long bytes) {
    const long held = memory.held.fetch_add(bytes) + bytes;
    if (memory.limit > 0 && held > memory.limit) {
        memory.held.fetch_sub(bytes);
        memory.refused = true;
        return false;
    }
    long peak = memory.peak.load();
    while (held > peak && !memory.peak.compare_exchange_weak(peak, held)) {
    }
    return true;
}

void GiveMemory(SearchMemory& memory, long bytes) {
    memory.held.fetch_sub(bytes);
}

Searcher::Searcher(const Level& level_, Shared& shared_) : level(level_), shared(shared_) {
    cells = size_t(level.stride) * size_t(level.stride);
    if (level.gel.likelihood) {
        fitCells = size_t(level.cuts) * size_t(level.cuts) + size_t(level.cuts);
        cutFits.assign(fitCells * size_t(level.cuts + 1), 0.0);
        heldBytes = long(cutFits.size() * sizeof(double));
        shared.memory->held.fetch_add(heldBytes);
    }
    cutEnzyme.assign(size_t(level.cuts), -1);
}

Searcher::~Searcher() {
    if (heldBytes > 0) GiveMemory(*shared.memory, heldBytes);
}

// The matrices are left unset: the search reads only the cells of the active slots, which
// the root, a copy and a new slot set first.
bool Reach(Searcher& s, int depth) {
    while (int(s.stateAt.size()) <= depth) {
        const long bytes = long(DepthsPerBlock * (sizeof(State) + s.cells * sizeof(double)));
        DepthBlock block;
        if (TakeMemory(*s.shared.memory, bytes)) {
            block.states.reset(new (std::nothrow) State[DepthsPerBlock]);
            block.distances.reset(new (std::nothrow) double[DepthsPerBlock * s.cells]);
            if (!block.states || !block.distances) {
                GiveMemory(*s.shared.memory, bytes);
                s.shared.memory->failed = true;
            }
        }
        if (!block.states || !block.distances) {
            s.stopped = s.interrupted = true;
            s.shared.stop = true;
            return false;
        }
        s.heldBytes += bytes;
        for (int d = 0; d < DepthsPerBlock; ++d) {
            s.stateAt.push_back(&block.states[size_t(d)]);
            s.matrixAt.push_back(block.distances.get() + size_t(d) * s.cells);
        }
        s.blocks.push_back(std::move(block));
    }
    return true;
}

bool CopyDown(Searcher& s, int depth) {
    if (!Reach(s, depth + 1)) return false;
    StateAt(s, depth + 1) = StateAt(s, depth);
    const State& state = StateAt(s, depth);
    const double* from = Matrix(s, depth);
    double* to = Matrix(s, depth + 1);
    const int n = s.level.stride;
    for (int a = 0; a < state.activeCount; ++a) {
        const int i = state.active[a];
        for (int b = 0; b < state.activeCount; ++b) {
            const int j = state.active[b];
            to[i * n + j] = from[i * n + j];
        }
    }
    return true;
}

bool AddEdge(Searcher& s, int depth, int from, int to, double weight) {
    State& state = StateAt(s, depth);
    double* d = Matrix(s, depth);
    const int n = s.level.stride;
    if (d[from * n + to] <= weight) return true;
    if (weight + d[to * n + from] < -Epsilon) return false;
    s.edges.resize(size_t(state.edgeTop));
    s.edges.push_back({state.node[from], state.node[to], weight});
    ++state.edgeTop;
    double toRow[MaxSlots];
    for (int b = 0; b < state.activeCount; ++b)
        toRow[b] = d[to * n + state.active[b]];
    for (int a = 0; a < state.activeCount; ++a) {
        const int i = state.active[a];
        const double viaFrom = d[i * n + from];
        if (viaFrom >= Infinite) continue;
        const double base = viaFrom + weight;
        double* row = d + i * n;
        for (int b = 0; b < state.activeCount; ++b) {
            const double candidate = base + toRow[b];
            if (candidate < row[state.active[b]]) row[state.active[b]] = candidate;
        }
    }
    return true;
}

bool AddRange(Searcher& s, int depth, int from, int to, double lo, double hi) {
    return AddEdge(s, depth, from, to, hi) && AddEdge(s, depth, to, from, -lo);
}

int NewSlot(Searcher& s, int depth, int node) {
    State& state = StateAt(s, depth);
    int slot = 2;
    while (state.refs[slot] > 0)
        ++slot;
    double* d = Matrix(s, depth);
    const int n = s.level.stride;
    for (int a = 0; a < state.activeCount; ++a) {
        d[slot * n + state.active[a]] = Infinite;
        d[state.active[a] * n + slot] = Infinite;
    }
    d[slot * n + slot] = 0;
    state.active[state.activeCount++] = int8_t(slot);
    state.node[slot] = int8_t(node);
    return slot;
}

void Hold(State& state, int slot) {
    ++state.refs[slot];
}

void Release(State& state, int slot) {
    if (slot < 0 || --state.refs[slot] > 0) return;
    for (int a = 0; a < state.activeCount; ++a)
        if (state.active[a] == slot) {
            state.active[a] = state.active[--state.activeCount];
            break;
        }
}

bool AddTail(Searcher& s, int depth, int l, int k, double lo, double hi) {
    const State& state = StateAt(s, depth);
    if (!s.level.circular) return AddRange(s, depth, k, End, lo, hi);
    return AddRange(s, depth, k, state.first[l], lo - s.level.size, hi - s.level.size);
}

void TailRoom(const Searcher& s, int depth, int l, int k, double& least, double& most) {
    const State& state = StateAt(s, depth);
    const double* d = Matrix(s, depth);
    const int to = s.level.circular ? state.first[l] : End;
    const double shift = s.level.circular ? s.level.size : 0;
    most = d[k * s.level.stride + to] + shift;
    least = -d[to * s.level.stride + k] + shift;
}

} // namespace solving
