// Cost of one objective evaluation (rebuild the cut list, digest every lane, total score): the
// evaluation of an optimisation run (EvaluateMap), the plain one (ScoreCurrentMap), the
// straightforward form, and the floor of the logarithms every evaluation of the map would take
// (one of each observed and each calculated size). Maps: the lambda-like map, the bundled
// lambda.map, the largest map the model holds (with its regular pattern of cuts, and with the
// cuts at pseudo-random places so that no two fragments are alike), and the trial maps of a
// real optimisation of lambda-perturbed.map replayed in their order. Also heap allocations per
// evaluation and the evaluations per second of a full optimisation.
//
// BM_SideBySide_* measure the forms in turn, block by block in one loop, and report the median
// processor time of an evaluation of each and its ratio to the floor measured beside it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "mapping/digest.h"
#include "mapping/evaluation.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/work.h"
#include "tests/support/mapping_reference.h"
#include "tests/support/mapping_support.h"

// Every heap allocation of the binary is counted. The replaced operators pair malloc with
// free themselves; the compiler cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {

Work work = DefaultWork(); // the Work these benchmarks build and evaluate
CutList cutList;           // its cut list
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

enum class Map { LambdaLike, LambdaFile, Worst, WorstDistinct, Replay };

Evaluation evaluation; // the state of the run, as Optimise keeps it

// The trial maps of the replay: the free values of every map an optimisation evaluated.
struct Trials {
    int n = 0;
    std::vector<ParameterVector> vectors;
    size_t next = 0;
};
Trials trials;

// The free values of the Work, as Optimise hands them to the objective.
ParameterVector FreeValues(int& n) {
    ParameterVector v{};
    n = 0;
    for (int e = 1; e <= work.enzymeCount; ++e)
        for (int k = 1; k <= work.enzymes[e].cutCount; ++k)
            if (work.cutFree[e][k]) v[++n] = work.enzymes[e].cuts[k];
    if (!work.sizeFixed) v[++n] = work.sequenceSize;
    return v;
}

// Records the first maps an optimisation of lambda-perturbed.map evaluates.
void RecordTrials() {
    if (!trials.vectors.empty()) return;
    if (!mapping_test::LoadExample(work, cutList, "lambda-perturbed.map")) std::abort();
    OptimiseControl control;
    control.context = &trials;
    control.stopWanted = [](void* context, long evaluations) {
        Trials& t = *static_cast<Trials*>(context);
        t.vectors.push_back(FreeValues(t.n));
        return evaluations >= 20000;
    };
    Optimise(work, cutList, control);
}

void Prepare(Map map) {
    switch (map) {
    case Map::LambdaLike: mapping_test::LambdaLike(work, 0.0); break;
    case Map::LambdaFile:
        if (!mapping_test::LoadExample(work, cutList, "lambda.map")) std::abort();
        break;
    case Map::Worst: mapping_test::WorstCase(work); break;
    case Map::WorstDistinct: mapping_test::WorstCaseDistinct(work); break;
    case Map::Replay:
        RecordTrials();
        if (!mapping_test::LoadExample(work, cutList, "lambda-perturbed.map")) std::abort();
        trials.next = 0;
        break;
    }
    mapping_test::DigestAll(work, cutList);
    StartEvaluation(evaluation, work);
}

// The replay moves to the next trial map before each evaluation.
void NextTrial() {
    ApplyParameters(work, trials.vectors[trials.next], trials.n);
    if (++trials.next == trials.vectors.size()) trials.next = 0;
}

double Fast() { return EvaluateMap(evaluation, work, cutList); }
double Plain() { return ScoreCurrentMap(work, cutList); }
double FastReplay() {
    NextTrial();
    return Fast();
}
double PlainReplay() {
    NextTrial();
    return Plain();
}

// The floor: one logarithm of every observed and every calculated size of every lane.
double LogFloor() {
    double sum = 0;
    for (int i = 1; i <= work.laneCount; ++i) {
        const Lane& lane = work.lanes[i];
        for (int k = 1; k <= lane.observedCount; ++k) sum += std::log(lane.observed[k]);
        for (int k = 1; k <= lane.calculatedCount; ++k)
            sum += std::log(lane.calculated[k] * work.sequenceSize);
    }
    return sum;
}

void Evaluate(benchmark::State& state, Map map, double (*evaluate)()) {
    Prepare(map);
    evaluate(); // warm up (the straightforward form allocates its first nodes here)
    long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(evaluate());
    state.counters["allocs/eval"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Blocks of evaluations of each form in turn; per form the median nanoseconds of one
// evaluation over the blocks, and the ratios to the floor.
void SideBySide(benchmark::State& state, Map map) {
    Prepare(map);
    const bool replay = map == Map::Replay;
    double (*fast)() = replay ? FastReplay : Fast;
    double (*plain)() = replay ? PlainReplay : Plain;
    constexpr int Block = 64;
    std::vector<double> fastTimes, plainTimes, floorTimes;
    fastTimes.reserve(size_t(state.max_iterations));
    plainTimes.reserve(size_t(state.max_iterations));
    floorTimes.reserve(2 * size_t(state.max_iterations));
    long fastAllocations = 0;
    // Processor time of this thread: a block the machine took away from it counts for nothing.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    auto time = [&now](double (*f)()) {
        const double start = now();
        for (int k = 0; k < Block; ++k) benchmark::DoNotOptimize(f());
        return (now() - start) / Block;
    };
    fast();
    for (auto _ : state) {
        floorTimes.push_back(time(LogFloor));
        const long before = allocations.load();
        const double took = time(fast);
        fastAllocations += allocations.load() - before;
        fastTimes.push_back(took);
        floorTimes.push_back(time(LogFloor));
        plainTimes.push_back(time(plain));
    }
    const double floor = Median(floorTimes);
    state.counters["fast ns"] = Median(fastTimes);
    state.counters["plain ns"] = Median(plainTimes);
    state.counters["floor ns"] = floor;
    state.counters["fast/floor"] = Median(fastTimes) / floor;
    state.counters["plain/floor"] = Median(plainTimes) / floor;
    state.counters["allocs/eval"] =
        static_cast<double>(fastAllocations) / static_cast<double>(state.iterations() * Block);
}

void BM_SideBySide_LambdaLike(benchmark::State& s) { SideBySide(s, Map::LambdaLike); }
void BM_SideBySide_LambdaFile(benchmark::State& s) { SideBySide(s, Map::LambdaFile); }
void BM_SideBySide_Worst(benchmark::State& s) { SideBySide(s, Map::Worst); }
void BM_SideBySide_WorstDistinct(benchmark::State& s) { SideBySide(s, Map::WorstDistinct); }
void BM_SideBySide_Replay(benchmark::State& s) { SideBySide(s, Map::Replay); }

void BM_Evaluate_Lambda(benchmark::State& s) { Evaluate(s, Map::LambdaLike, Fast); }
void BM_Evaluate_Worst(benchmark::State& s) { Evaluate(s, Map::Worst, Fast); }
void BM_Plain_Lambda(benchmark::State& s) { Evaluate(s, Map::LambdaLike, Plain); }
void BM_Plain_Worst(benchmark::State& s) { Evaluate(s, Map::Worst, Plain); }
double Straightforward() { return reference::Evaluate(work); }
void BM_Straightforward_Lambda(benchmark::State& s) { Evaluate(s, Map::LambdaLike, Straightforward); }
void BM_Straightforward_Worst(benchmark::State& s) { Evaluate(s, Map::Worst, Straightforward); }
void BM_LogFloor_Lambda(benchmark::State& s) { Evaluate(s, Map::LambdaLike, LogFloor); }
void BM_LogFloor_Worst(benchmark::State& s) { Evaluate(s, Map::Worst, LogFloor); }

// A full optimisation of the lambda-like map with its cuts moved 2 % off, with the
// evaluation budget zuben-batch uses by default.
void BM_OptimisePerturbedLambda(benchmark::State& state) {
    long evaluations = 0;
    double after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mapping_test::LambdaLike(work, 0.02);
        mapping_test::DigestAll(work, cutList);
        state.ResumeTiming();
        OptimiseControl control;
        control.stopWanted = [](void*, long n) { return n >= 200000; };
        OptimiseOutcome o = Optimise(work, cutList, control);
        evaluations += o.evaluations;
        after = o.after;
    }
    state.counters["evals/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    state.counters["final score"] = after;
}

} // namespace

BENCHMARK(BM_SideBySide_LambdaLike)->Iterations(400);
BENCHMARK(BM_SideBySide_LambdaFile)->Iterations(400);
BENCHMARK(BM_SideBySide_Worst)->Iterations(40);
BENCHMARK(BM_SideBySide_WorstDistinct)->Iterations(40);
BENCHMARK(BM_SideBySide_Replay)->Iterations(400);
BENCHMARK(BM_Evaluate_Lambda);
BENCHMARK(BM_Plain_Lambda);
BENCHMARK(BM_Straightforward_Lambda);
BENCHMARK(BM_LogFloor_Lambda);
BENCHMARK(BM_Evaluate_Worst);
BENCHMARK(BM_Plain_Worst);
BENCHMARK(BM_Straightforward_Worst);
BENCHMARK(BM_LogFloor_Worst);
BENCHMARK(BM_OptimisePerturbedLambda)->Unit(benchmark::kMillisecond)->Iterations(3);
