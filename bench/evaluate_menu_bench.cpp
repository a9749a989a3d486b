// Evaluation rate of the optimisation as DUDOVOR runs it (the "actual score" box on a headless
// screen, the key test, the ZUBEN_MAX_EVALS budget) and as zuben-batch runs it (the budget
// alone), on the perturbed lambda example with the same budget: the ratio of the two
// "evals/s" counters is the cost of the menu's surroundings.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "editor/evaluate_menu.h"
#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "model/work_file.h"
#include "platform/event_script.h"
#include "platform/graphics.h"
#include "toolkit/window_stack.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

constexpr long Budget = 200000;

void LoadExample(benchmark::State& state, const char* name) {
    state.PauseTiming();
    if (LoadWork(work, std::string(ZUBEN_SOURCE_DIR) + "/examples/" + name))
        state.SkipWithError("cannot load the example");
    work.sizeFixed = false;
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    state.ResumeTiming();
}

void Finish(benchmark::State& state, long evaluations) {
    state.counters["evals/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}

// zuben-batch optimise --max-evals: the budget is the whole control.
void Batch(benchmark::State& state, const char* example) {
    long evaluations = 0;
    for (auto _ : state) {
        LoadExample(state, example);
        OptimiseControl control;
        control.stopWanted = [](void*, long n) { return n >= Budget; };
        evaluations += Optimise(work, cutList, control).evaluations;
    }
    Finish(state, evaluations);
}

// DUDOVOR's "start optimization" with ZUBEN_MAX_EVALS.
void Dudovor(benchmark::State& state, const char* example) {
    int driver = gfx::VGA, mode = gfx::VGAHI;
    gfx::InitGraph(driver, mode, "");
    ResetWindowStack();
    // The release waits after each run count as waiting for the user; nobody is there.
    events::SetEndHandler([] {});
    setenv(MaxEvaluationsVariable, std::to_string(Budget).c_str(), 1);
    long evaluations = 0;
    for (auto _ : state) {
        LoadExample(state, example);
        evaluations += RunOptimisation(320, 240).evaluations;
    }
    unsetenv(MaxEvaluationsVariable);
    // Without a display and without ZUBEN_HEADLESS no screen opens and nothing runs.
    if (evaluations == 0) state.SkipWithError("no screen: run with ZUBEN_HEADLESS=1 or a display");
    Finish(state, evaluations);
}

void BM_BatchLambda(benchmark::State& s) {
    Batch(s, "lambda-perturbed.map");
}
void BM_DudovorLambda(benchmark::State& s) {
    Dudovor(s, "lambda-perturbed.map");
}
void BM_BatchPbr322(benchmark::State& s) {
    Batch(s, "pbr322-perturbed.map");
}
void BM_DudovorPbr322(benchmark::State& s) {
    Dudovor(s, "pbr322-perturbed.map");
}

BENCHMARK(BM_BatchLambda)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DudovorLambda)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BatchPbr322)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DudovorPbr322)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
