// What bounds a run of `zuben-batch solve`: the memory it takes for each number of threads, and
// its wall time against its time limit. Each measurement runs in a child process of its own
// (the peak RSS of a process only grows), the command in-process through the batch library.
//   BM_SolveMemory/T: 60 cuts on 30 lanes, T threads, 2 s: peak RSS of the whole command.
//   BM_SolveTimeLimit/L: 30 lanes whose search runs into the limit with maps found, limit L
//   tenths of a second: wall time of the whole command over the limit.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "batch/batch.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/process.h"
#include "tests/solve/solve_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// A work of the shape saved in the temporary folder; its name.
std::string SavedWork(const char* name, const solve_test::Shape& shape, uint32_t seed) {
    Work work = DefaultWork();
    bool circular = false;
    solve_test::MakeInstance(work, seed, shape, circular);
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name + "-" +
                             std::to_string(getpid()) + ".map";
    if (SaveWork(work, path)) std::abort();
    return path;
}

struct Child {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

// zuben-batch with the arguments in a child process.
Child RunCommand(const batch::Words& args) {
    Child child;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::ostringstream out, err;
        _exit(batch::RunBatch(args, out, err, false));
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    child.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    child.peakKb = usage.ru_maxrss;
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return child;
}

void BM_SolveMemory(benchmark::State& state) {
    const std::string work = SavedWork("sixty-cuts", solve_test::TenEnzymes(6, 100, 0.01), 1);
    const std::string threads = std::to_string(state.range(0));
    Child child;
    for (auto _ : state)
        child =
            RunCommand({"solve", work, work + ".out", "--threads", threads, "--time-limit", "2"});
    state.counters["threads_used"] =
        std::min<double>(double(state.range(0)), process::UsableProcessors());
    state.counters["peak_rss_mb"] = double(child.peakKb) / 1024;
    state.counters["status"] = child.status;
    std::remove(work.c_str());
    std::remove((work + ".out").c_str());
}
BENCHMARK(BM_SolveMemory)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_SolveTimeLimit(benchmark::State& state) {
    const std::string work = SavedWork("thirty-lanes", solve_test::TenEnzymes(3, 50, 0.03), 17);
    const double limit = double(state.range(0)) / 10;
    Child child;
    for (auto _ : state)
        child = RunCommand({"solve", work, work + ".out", "--tolerance", "8", "--threads",
                            std::to_string(state.range(1)), "--time-limit", std::to_string(limit)});
    state.counters["wall_over_limit"] = child.seconds / limit;
    state.counters["status"] = child.status;
    std::remove(work.c_str());
    std::remove((work + ".out").c_str());
}
BENCHMARK(BM_SolveTimeLimit)
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({10, 15})
    ->Args({30, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
