// The walk of the search tree: cuts placed left to right, each enzyme in turn, and for every
// lane of the cut's enzyme a choice for the fragment the cut closes.
#include <algorithm>

#include "solve/search.h"

namespace solving {

namespace {

void Next(Searcher& s, int depth);
void LaneStep(Searcher& s, int depth, int e, int k, size_t i);

// The root: no cut placed, origin and end in the matrix.
bool Root(Searcher& s) {
    if (!Reach(s, 0)) return false;
    const Level& level = s.level;
    State& state = StateAt(s, 0);
    state = State{};
    double* d = Matrix(s, 0);
    std::fill(d, d + Cells(s), Infinite);
    state.activeCount = 2;
    state.active[0] = Origin;
    state.active[1] = End;
    state.refs[Origin] = state.refs[End] = 1;
    state.node[Origin] = Origin;
    state.node[End] = End;
    d[Origin * level.stride + Origin] = d[End * level.stride + End] = 0;
    d[Origin * level.stride + End] = level.size;
    d[End * level.stride + Origin] = -level.size;
    for (size_t l = 0; l < level.lanes.size(); ++l) {
        state.last[l] = int8_t(level.circular ? -1 : Origin);
        state.first[l] = -1;
        state.extrasLeft[l] = int8_t(level.lanes[l].extras);
    }
    if (!level.circular) state.refs[Origin] = int8_t(state.refs[Origin] + level.lanes.size());
    s.edges.clear();
    s.assigned.clear();
    return true;
}

// The branch at depth, handed out as a task.
void HandOut(Searcher& s, int depth) {
    const State& state = StateAt(s, depth);
    Task task;
    task.state = state;
    const double* d = Matrix(s, depth);
    const int n = s.level.stride;
    for (int a = 0; a < state.activeCount; ++a)
        for (int b = 0; b < state.activeCount; ++b)
            task.distances.push_back(d[state.active[a] * n + state.active[b]]);
    task.edges.assign(s.edges.begin(), s.edges.begin() + state.edgeTop);
    task.assigned.assign(s.assigned.begin(), s.assigned.begin() + state.assignedTop);
    task.cutEnzyme = s.cutEnzyme;
    task.state.edgeTop = state.edgeTop;
    if (s.fitCells > 0) {
        const RowFit fit = CutFit(s, state.placed);
        for (int i = 0; i < state.placed; ++i)
            for (int j = i; j < state.placed; ++j)
                task.fit.push_back(fit.r[size_t(i) * size_t(fit.unknowns) + size_t(j)]);
        task.fit.insert(task.fit.end(), fit.z, fit.z + state.placed);
    }
    s.collect->push_back(std::move(task));
}

// Every lane of e has its fragment: k becomes the last cut, and every lane still open must be
// able to reach past it.
void Commit(Searcher& s, int depth, int e, int k) {
    const Level& level = s.level;
    State& state = StateAt(s, depth);
    Release(state, state.cur);
    state.cur = k;
    ++state.placedEnzyme[e];
    ++state.placed;
    for (size_t l = 0; l < level.lanes.size(); ++l) {
        const LaneData& lane = level.lanes[l];
        if (lane.enzymes >> e & 1u) continue;
        if (state.last[l] < 0 || state.placedLane[l] >= lane.cuts) continue;
        if (!AddEdge(s, depth, state.last[l], k, LongestNext(level, state, int(l)))) return;
    }
    if (s.fitCells > 0 && !ChargeCut(s, state)) return;
    Next(s, depth);
}

// Cut k was the last of lane l: the piece after it takes the one band (or extra) left.
void Close(Searcher& s, int depth, int e, int k, size_t i) {
    const Level& level = s.level;
    const int l = level.lanesOf[size_t(e)][i];
    double least = 0, most = 0;
    TailRoom(s, depth, l, k, least, most);
    Option options[MaxOptions];
    const int count = Options(level, StateAt(s, depth), l, least, most, options);
    for (int o = 0; o < count; ++o) {
        const State& here = StateAt(s, depth);
        const Option& option = options[o];
        // After this piece every band must have its fragment and no extra be left.
        const int free = int(level.lanes[size_t(l)].bands.size()) - Bits(here.used[l]);
        const int freeAfter = option.kind == OptionKind::Band ? free - 1 : free;
        const int extrasAfter = here.extrasLeft[l] - (option.kind == OptionKind::Band ? 0 : 1);
        if (freeAfter != 0 || extrasAfter != 0) continue;
        if (l == level.mirrorLane && option.kind == OptionKind::Band && here.firstGroup >= 0 &&
            option.group < here.firstGroup)
            continue; // the mirror image of a map found the other way round
        if (!CopyDown(s, depth)) return;
        State& c = StateAt(s, depth + 1);
        if (!AddTail(s, depth + 1, l, k, option.lo, option.hi)) continue;
        Take(level, c, l, option);
        const int to = level.circular ? c.first[l] : End;
        const double offset = level.circular ? -level.size : 0;
        Record(s, c, l, option, k, to, offset);
        if (level.circular) Release(c, c.first[l]);
        Release(c, c.last[l]);
        c.first[l] = c.last[l] = -1;
        LaneStep(s, depth + 1, e, k, i + 1);
    }
}

// The first cut of lane l on a circle closes nothing: it becomes the lane's first and last.
void OpenCircle(Searcher& s, int depth, int e, int k, size_t i, int l) {
    State& state = StateAt(s, depth);
    state.first[l] = state.last[l] = int8_t(k);
    Hold(state, k);
    Hold(state, k);
    ++state.placedLane[l];
    if (state.placedLane[l] == s.level.lanes[size_t(l)].cuts)
        Close(s, depth, e, k, i);
    else
        LaneStep(s, depth, e, k, i + 1);
}

// The fragment from `from` to k of lane l (the i-th lane of e) takes the option, at depth + 1.
void TakeOption(Searcher& s, int depth, int e, int k, size_t i, int from, const Option& option) {
    const Level& level = s.level;
    const int l = level.lanesOf[size_t(e)][i];
    if (!CopyDown(s, depth)) return;
    State& c = StateAt(s, depth + 1);
    if (!AddRange(s, depth + 1, from, k, option.lo, option.hi)) return;
    Take(level, c, l, option);
    Record(s, c, l, option, from, k, 0);
    if (l == level.mirrorLane && c.placedLane[l] == (level.circular ? 1 : 0))
        c.firstGroup = option.kind == OptionKind::Band ? option.group : -1;
    ++c.placedLane[l];
    Release(c, c.last[l]);
    c.last[l] = int8_t(k);
    Hold(c, k);
    if (c.placedLane[l] == level.lanes[size_t(l)].cuts) {
        Close(s, depth + 1, e, k, i);
        return;
    }
    if (l == level.mirrorLane && !MirrorMayClose(level, c, l)) return;
    double lo = 0, hi = 0;
    Remaining(level, c, l, lo, hi);
    if (AddTail(s, depth + 1, l, k, lo, hi)) LaneStep(s, depth + 1, e, k, i + 1);
}

// Gives the fragment that cut k (of enzyme e) closes in the i-th lane of e a band.
void LaneStep(Searcher& s, int depth, int e, int k, size_t i) {
    const Level& level = s.level;
    const auto& lanes = level.lanesOf[size_t(e)];
    if (i == lanes.size()) {
        Commit(s, depth, e, k);
        return;
    }
    const int l = lanes[i];
    const State& state = StateAt(s, depth);
    if (state.last[l] < 0) {
        OpenCircle(s, depth, e, k, i, l);
        return;
    }
    const int from = state.last[l];
    // What the matrix allows p(k) - p(from) already: most bands fall outside at once.
    const double* d = Matrix(s, depth);
    const double most = d[from * level.stride + k];
    const double least = -d[k * level.stride + from];
    Option options[MaxOptions];
    const int count = Options(level, state, l, least, most, options);
    if (level.gel.likelihood) LikeliestFirst(level, l, least, most, options, count);
    for (int o = 0; o < count; ++o)
        if (LaterLanesMayFit(s, depth, e, k, i, from, std::max(least, options[o].lo),
                             std::min(most, options[o].hi)))
            TakeOption(s, depth, e, k, i, from, options[o]);
}

// The next cut: each enzyme that has cuts left, in turn.
void Next(Searcher& s, int depth) {
    const Level& level = s.level;
    if (Stopping(s)) return;
    const State& state = StateAt(s, depth);
    if (state.placed == level.cuts) {
        Leaf(s, depth);
        return;
    }
    if (s.collect != nullptr && state.placed == s.taskCuts) {
        HandOut(s, depth);
        return;
    }
    for (int e = 0; e < level.enzymeCount; ++e) {
        const State& here = StateAt(s, depth);
        if (here.placedEnzyme[e] >= level.cutCounts[size_t(e)]) continue;
        if (level.circular && here.placed == 0 && e != level.anchor) continue;
        if (!CopyDown(s, depth)) return;
        State& c = StateAt(s, depth + 1);
        const int k = NewSlot(s, depth + 1, 2 + c.placed);
        Hold(c, k); // as the last cut, from now on
        s.cutEnzyme[size_t(c.placed)] = e;
        bool ok = AddEdge(s, depth + 1, k, c.cur, 0) && AddEdge(s, depth + 1, End, k, 0);
        if (ok && level.circular && c.placed == 0) ok = AddRange(s, depth + 1, Origin, k, 0, 0);
        if (ok) LaneStep(s, depth + 1, e, k, 0);
    }
}

} // namespace

// Looks at the shared stop flag every 256 nodes; the calling thread's searcher first watches
// the clock and reports progress.
bool Stopping(Searcher& s) {
    if (++s.taskNodes > s.taskCap && s.taskCap > 0) {
        s.overCap = s.stopped = true;
        return true;
    }
    if ((++s.nodes & 255) == 0 && !s.stopped) {
        if (s.monitor) s.monitor();
        s.stopped = s.interrupted = s.shared.stop.load(std::memory_order_relaxed);
    }
    return s.stopped;
}

void Collect(Searcher& s, int taskCuts, std::vector<Task>& tasks) {
    s.collect = &tasks;
    s.taskCuts = taskCuts;
    if (Root(s)) Next(s, 0);
    s.collect = nullptr;
}

void RunTask(Searcher& s, const Task& task) {
    s.taskNodes = 0;
    s.overCap = s.mapCapped = false;
    s.stopped = s.interrupted = s.shared.stop.load(std::memory_order_relaxed);
    if (s.stopped || !Reach(s, 0)) return;
    State& state = StateAt(s, 0);
    state = task.state;
    double* d = Matrix(s, 0);
    const int n = s.level.stride;
    size_t at = 0;
    for (int a = 0; a < state.activeCount; ++a)
        for (int b = 0; b < state.activeCount; ++b)
            d[state.active[a] * n + state.active[b]] = task.distances[at++];
    if (s.fitCells > 0) {
        RowFit fit = CutFit(s, state.placed);
        at = 0;
        for (int i = 0; i < state.placed; ++i)
            for (int j = i; j < state.placed; ++j)
                fit.r[size_t(i) * size_t(fit.unknowns) + size_t(j)] = task.fit[at++];
        for (int i = 0; i < state.placed; ++i)
            fit.z[i] = task.fit[at++];
    }
    s.edges = task.edges;
    s.assigned = task.assigned;
    s.cutEnzyme = task.cutEnzyme;
    Next(s, 0);
}

} // namespace solving
