// The sequence layer against its goals, each figure a ratio measured in the same run:
//   - the sites of every enzyme of the database on a 4.6 Mb sequence (an E. coli-sized genome,
//     random bases, read from a FASTA file): the time against the 1 s goal and against the time
//     to read the file, the memory (the peak of the heap in use, counted by the replaced
//     operator new) against the sequence's length, keeping every cut and keeping none beyond
//     20 an enzyme (the most a map holds);
//   - predict and check of the bundled pPCP1 plasmid (9.6 kb, GenBank) as zuben-batch runs them,
//     in-process and as the program, against the 10 ms goal, beside the program's start alone
//     and predict's own work without the saving.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "batch/batch.h"
#include "platform/files.h"
#include "sequence/enzymes.h"
#include "sequence/sequence.h"
#include "sequence/predict.h"
#include "sequence/sites.h"
#include "model/work_file.h"
#include <memory>

// The heap in use and its peak, counted by every operator new and delete of the binary (in the
// sizes malloc gives the blocks, a little above those asked for). The replaced operators pair
// malloc with free themselves; the compiler cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<std::size_t> heapInUse{0};
std::size_t heapPeak = 0;
} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    const std::size_t now =
        heapInUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    if (now > heapPeak) heapPeak = now;
    return block;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    heapInUse.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr std::size_t GenomeLength = 4'600'000;
constexpr double SitesGoalSeconds = 1.0;
constexpr double ReadMultipleGoal = 10.0;
constexpr double CommandGoalSeconds = 0.010;
constexpr std::size_t MapCuts = 20;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The genome as a FASTA file, written once.
const std::string& GenomeFile() {
    static const std::string path = [] {
        std::string name = "/tmp/zuben_sequence_bench_" + std::to_string(getpid()) + ".fa";
        std::mt19937 random(4600);
        std::string text = ">random 4.6 Mb circular\n";
        for (std::size_t i = 0; i < GenomeLength; ++i) {
            text += "ACGT"[random() % 4];
            if (i % 70 == 69) text += '\n';
        }
        text += '\n';
        if (files::WriteFile(name, text)) std::abort();
        std::atexit([] { std::remove(GenomeFile().c_str()); });
        return name;
    }();
    return path;
}

std::vector<const Enzyme*> EveryEnzyme() {
    std::vector<const Enzyme*> enzymes;
    for (const Enzyme& e : BundledEnzymes().enzymes)
        if (e.cutKnown) enzymes.push_back(&e);
    return enzymes;
}

Sequence ReadGenome() {
    Sequence s;
    if (ReadSequenceFile(GenomeFile(), {}, s)) std::abort();
    return s;
}

// Reading, then the sites of every enzyme, timed in turn, the ratios as counters.
void SitesOfEveryEnzyme(benchmark::State& state, std::size_t keep) {
    const std::vector<const Enzyme*> enzymes = EveryEnzyme();
    double read = 0, search = 0;
    std::size_t cuts = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Sequence s = ReadGenome();
        read += Seconds(start);
        start = Clock::now();
        std::vector<EnzymeCuts> found = FindCuts(s.bases, true, enzymes, keep);
        search += Seconds(start);
        cuts = 0;
        for (const EnzymeCuts& c : found)
            cuts += c.positions.size();
        benchmark::DoNotOptimize(found.data());
    }
    const double n = double(state.iterations());
    state.counters["enzymes"] = double(enzymes.size());
    state.counters["cuts_kept"] = double(cuts);
    state.counters["read_ms"] = read / n * 1000;
    state.counters["sites_ms"] = search / n * 1000;
    state.counters["sites_of_1s_goal"] = search / n / SitesGoalSeconds;
    state.counters["sites_x_read"] = search / read;
    state.counters["x_read_of_goal"] = search / read / ReadMultipleGoal;
}

void BM_SitesOfEveryEnzymeOnAGenome(benchmark::State& state) {
    SitesOfEveryEnzyme(state, KeepAllCuts);
}
BENCHMARK(BM_SitesOfEveryEnzymeOnAGenome)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SitesOfEveryEnzymeOnAGenomeUpTo20Cuts(benchmark::State& state) {
    SitesOfEveryEnzyme(state, MapCuts);
}
BENCHMARK(BM_SitesOfEveryEnzymeOnAGenomeUpTo20Cuts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemoryAgainstTheSequence(benchmark::State& state) {
    GenomeFile();
    const std::vector<const Enzyme*> enzymes = EveryEnzyme();
    double read = 0, held = 0, all = 0, upTo20 = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse.load();
        heapPeak = before;
        Sequence s = ReadGenome();
        read = double(heapPeak - before);
        held = double(heapInUse.load() - before);
        for (std::size_t keep : {KeepAllCuts, MapCuts}) {
            const std::size_t start = heapInUse.load();
            heapPeak = start;
            std::vector<EnzymeCuts> found = FindCuts(s.bases, true, enzymes, keep);
            benchmark::DoNotOptimize(found.data());
            (keep == MapCuts ? upTo20 : all) = double(heapPeak - before);
        }
    }
    const double length = double(GenomeLength);
    state.counters["read_peak_x_seq"] = read / length;
    state.counters["read_held_x_seq"] = held / length;
    state.counters["sites_all_peak_x_seq"] = all / length;
    state.counters["sites_upto20_peak_x_seq"] = upTo20 / length;
}
BENCHMARK(BM_MemoryAgainstTheSequence)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string PlasmidFile() {
    return std::string(ZUBEN_SOURCE_DIR) + "/examples/pPCP1.gb";
}
const std::string WorkFile = "/tmp/zuben_sequence_bench_" + std::to_string(getpid()) + ".map";

batch::Words PredictCall() {
    return {"predict", PlasmidFile(), WorkFile, "--enzymes", "EcoRI,HindIII,PstI,EcoRV", "--bands"};
}
batch::Words CheckCall() {
    return {"check", PlasmidFile(), WorkFile};
}

// A command as zuben-batch runs it in-process, against the goal.
void InProcess(benchmark::State& state, const batch::Words& args, int status) {
    std::ostringstream out, err;
    if (batch::RunBatch(PredictCall(), out, err, false) != 0) std::abort();
    double total = 0;
    for (auto _ : state) {
        std::ostringstream o, e;
        Clock::time_point start = Clock::now();
        if (batch::RunBatch(args, o, e, false) != status) std::abort();
        total += Seconds(start);
    }
    state.counters["of_10ms_goal"] = total / double(state.iterations()) / CommandGoalSeconds;
}

void BM_PredictPlasmid(benchmark::State& state) {
    InProcess(state, PredictCall(), 0);
}
BENCHMARK(BM_PredictPlasmid)->Unit(benchmark::kMillisecond);

// predict's own work without the saving: the file read, the sites, the work and its text. The
// safe writer's wait for the disk (fsync, before the new file replaces the old) is the rest.
void BM_PredictPlasmidWithoutSaving(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Sequence s;
        if (ReadSequenceFile(PlasmidFile(), {}, s)) std::abort();
        Prediction p;
        p.name = s.name;
        p.bases = s.bases;
        p.circular = true;
        for (const char* name : {"EcoRI", "HindIII", "PstI", "EcoRV"})
            p.enzymes.push_back(FindEnzyme(BundledEnzymes(), name));
        p.letters = {'E', 'H', 'P', 'V'};
        p.bands = true;
        auto work = std::make_unique<Work>();
        if (PredictWork(p, *work)) std::abort();
        benchmark::DoNotOptimize(FormatWork(*work).size());
        total += Seconds(start);
    }
    state.counters["of_10ms_goal"] = total / double(state.iterations()) / CommandGoalSeconds;
}
BENCHMARK(BM_PredictPlasmidWithoutSaving)->Unit(benchmark::kMillisecond);

void BM_CheckPlasmid(benchmark::State& state) {
    InProcess(state, CheckCall(), 0);
}
BENCHMARK(BM_CheckPlasmid)->Unit(benchmark::kMillisecond);

// The same as the program, started anew each time (its start-up, reading the built-in table,
// included), against the goal.
void AsProgram(benchmark::State& state, const batch::Words& args) {
    std::ostringstream out, err;
    if (batch::RunBatch(PredictCall(), out, err, false) != 0) std::abort();
    const std::string program = std::string(ZUBEN_BINARY_DIR) + "/zuben-batch";
    double total = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& word : args)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        total += Seconds(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }
    state.counters["of_10ms_goal"] = total / double(state.iterations()) / CommandGoalSeconds;
}

void BM_ProgramStartAlone(benchmark::State& state) {
    AsProgram(state, {"--version"});
}
BENCHMARK(BM_ProgramStartAlone)->Unit(benchmark::kMillisecond);

void BM_PredictPlasmidProgram(benchmark::State& state) {
    AsProgram(state, PredictCall());
}
BENCHMARK(BM_PredictPlasmidProgram)->Unit(benchmark::kMillisecond);

void BM_CheckPlasmidProgram(benchmark::State& state) {
    AsProgram(state, CheckCall());
}
BENCHMARK(BM_CheckPlasmidProgram)->Unit(benchmark::kMillisecond);

} // namespace
