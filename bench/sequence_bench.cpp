// The sequence layer against its goals, each figure a ratio measured in the same run:
//   - the sites of every enzyme of the database on a 4.6 Mb sequence (an E. coli-sized genome,
//     random bases, read from a FASTA file): the time against the 1 s goal and against the time
//     to read the file, the memory (the peak of the heap in use, counted by the replaced
//     operator new) against the sequence's length: handed over enzyme by enzyme as the sites
//     command prints them, the command itself in-process, and beside them every cut held at
//     once as numbers and none beyond 20 an enzyme (the most a map holds);
//   - predict and check of the bundled pPCP1 plasmid (9.6 kb, GenBank) as zuben-batch runs them,
//     in-process and as the program, against the 10 ms goal, beside the program's start alone,
//     the start of a program that does nothing (/bin/true), the reading of the built-in enzyme
//     table, predict's own work without the saving and predict as the program saving into
//     memory (tmpfs), without the disk's wait.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <cstdio>
#include <span>
#include <streambuf>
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

// An output stream that counts what it is given and keeps nothing: the sites command's 100 MB
// of text measured without a disk.
class CountingBuffer : public std::streambuf {
  public:
    std::size_t bytes = 0;

  protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) ++bytes;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += std::size_t(n);
        return n;
    }
};

// The sites of every enzyme as `zuben-batch sites --all` finds them: handed over enzyme by
// enzyme, every position read back, no more held at once than the command holds.
std::size_t StreamedSites(const Sequence& s, const std::vector<const Enzyme*>& enzymes,
                          std::uint64_t& sum) {
    std::size_t cuts = 0;
    VisitCuts(s.bases, true, enzymes, KeepAllCuts, SitesHeldBytes(s.bases.size()),
              [&](std::size_t, const PackedCuts& found) {
                  cuts += found.count;
                  ReadCuts(found, [&](std::span<const std::uint32_t> positions) {
                      for (std::uint32_t p : positions)
                          sum += p;
                  });
              });
    return cuts;
}

// Every cut of every enzyme held at once as numbers, as FindCuts gives them to predict and check.
std::size_t CutsAsNumbers(const Sequence& s, const std::vector<const Enzyme*>& enzymes,
                          std::size_t keep) {
    std::vector<EnzymeCuts> found = FindCuts(s.bases, true, enzymes, keep);
    std::size_t cuts = 0;
    for (const EnzymeCuts& c : found)
        cuts += c.positions.size();
    benchmark::DoNotOptimize(found.data());
    return cuts;
}

// Reading, then the sites of every enzyme, timed in turn, the ratios as counters.
template <typename Sites> void SitesOfEveryEnzyme(benchmark::State& state, Sites sites) {
    GenomeFile(); // written before the reading is timed
    const std::vector<const Enzyme*> enzymes = EveryEnzyme();
    double read = 0, search = 0;
    std::size_t cuts = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Sequence s = ReadGenome();
        read += Seconds(start);
        start = Clock::now();
        cuts = sites(s, enzymes);
        search += Seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["enzymes"] = double(enzymes.size());
    state.counters["cuts"] = double(cuts);
    state.counters["read_ms"] = read / n * 1000;
    state.counters["sites_ms"] = search / n * 1000;
    state.counters["sites_of_1s_goal"] = search / n / SitesGoalSeconds;
    state.counters["sites_x_read"] = search / read;
    state.counters["x_read_of_goal"] = search / read / ReadMultipleGoal;
}

void BM_SitesOfEveryEnzymeOnAGenome(benchmark::State& state) {
    std::uint64_t sum = 0;
    SitesOfEveryEnzyme(state, [&](const Sequence& s, const std::vector<const Enzyme*>& enzymes) {
        return StreamedSites(s, enzymes, sum);
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SitesOfEveryEnzymeOnAGenome)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SitesOfEveryEnzymeOnAGenomeAsNumbers(benchmark::State& state) {
    SitesOfEveryEnzyme(state, [](const Sequence& s, const std::vector<const Enzyme*>& enzymes) {
        return CutsAsNumbers(s, enzymes, KeepAllCuts);
    });
}
BENCHMARK(BM_SitesOfEveryEnzymeOnAGenomeAsNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SitesOfEveryEnzymeOnAGenomeUpTo20Cuts(benchmark::State& state) {
    SitesOfEveryEnzyme(state, [](const Sequence& s, const std::vector<const Enzyme*>& enzymes) {
        return CutsAsNumbers(s, enzymes, MapCuts);
    });
}
BENCHMARK(BM_SitesOfEveryEnzymeOnAGenomeUpTo20Cuts)->Unit(benchmark::kMillisecond)->Iterations(3);

// `zuben-batch sites GENOME --all` in-process, its text counted and dropped: the whole command
// (its own reading of the file and the enzyme table, the search, the printing) against the
// reading of the file alone.
void BM_SitesCommandOnAGenome(benchmark::State& state) {
    const batch::Words call{"sites", GenomeFile(), "--all"};
    double read = 0, command = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(ReadGenome().bases.size());
        read += Seconds(start);
        CountingBuffer counted;
        std::ostream out(&counted);
        std::ostringstream err;
        start = Clock::now();
        if (batch::RunBatch(call, out, err, false) != 0) std::abort();
        command += Seconds(start);
        bytes = counted.bytes;
    }
    const double n = double(state.iterations());
    state.counters["output_MB"] = double(bytes) / 1e6;
    state.counters["command_ms"] = command / n * 1000;
    state.counters["command_of_1s"] = command / n / SitesGoalSeconds;
    state.counters["command_x_read"] = command / read;
}
BENCHMARK(BM_SitesCommandOnAGenome)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peak of the heap from before the file is read, against the sequence's length.
template <typename Run> double PeakAgainstTheSequence(Run run) {
    const std::size_t before = heapInUse.load();
    heapPeak = before;
    run();
    return double(heapPeak - before) / double(GenomeLength);
}

void BM_MemoryAgainstTheSequence(benchmark::State& state) {
    GenomeFile();
    const std::vector<const Enzyme*> enzymes = EveryEnzyme();
    double read = 0, held = 0, streamed = 0, command = 0, numbers = 0, upTo20 = 0;
    for (auto _ : state) {
        read = PeakAgainstTheSequence([&] {
            const std::size_t before = heapInUse.load();
            Sequence s = ReadGenome();
            held = double(heapInUse.load() - before) / double(GenomeLength);
        });
        std::uint64_t sum = 0;
        streamed = PeakAgainstTheSequence([&] {
            Sequence s = ReadGenome();
            StreamedSites(s, enzymes, sum);
        });
        benchmark::DoNotOptimize(sum);
        command = PeakAgainstTheSequence([&] {
            CountingBuffer counted;
            std::ostream out(&counted);
            std::ostringstream err;
            if (batch::RunBatch({"sites", GenomeFile(), "--all"}, out, err, false) != 0)
                std::abort();
        });
        numbers = PeakAgainstTheSequence([&] {
            Sequence s = ReadGenome();
            CutsAsNumbers(s, enzymes, KeepAllCuts);
        });
        upTo20 = PeakAgainstTheSequence([&] {
            Sequence s = ReadGenome();
            CutsAsNumbers(s, enzymes, MapCuts);
        });
    }
    state.counters["read_peak_x_seq"] = read;
    state.counters["read_held_x_seq"] = held;
    state.counters["sites_peak_x_seq"] = streamed;
    state.counters["sites_of_3x_goal"] = streamed / 3;
    state.counters["command_peak_x_seq"] = command;
    state.counters["command_of_3x_goal"] = command / 3;
    state.counters["as_numbers_peak_x_seq"] = numbers;
    state.counters["upto20_peak_x_seq"] = upTo20;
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

// What each start of the program reads before predict or check: the built-in enzyme table.
void BM_ReadBuiltInEnzymeTable(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        EnzymeDatabase database;
        if (ParseEnzymeDatabase(BundledEnzymeTable(), database)) std::abort();
        benchmark::DoNotOptimize(database.enzymes.size());
        total += Seconds(start);
    }
    state.counters["of_10ms_goal"] = total / double(state.iterations()) / CommandGoalSeconds;
}
BENCHMARK(BM_ReadBuiltInEnzymeTable)->Unit(benchmark::kMillisecond);

void BM_CheckPlasmid(benchmark::State& state) {
    InProcess(state, CheckCall(), 0);
}
BENCHMARK(BM_CheckPlasmid)->Unit(benchmark::kMillisecond);

// The same as the program, started anew each time (its start-up, reading the built-in table,
// included), against the goal.
void AsProgram(benchmark::State& state, const batch::Words& args,
               const std::string& program = std::string(ZUBEN_BINARY_DIR) + "/zuben-batch") {
    std::ostringstream out, err;
    if (batch::RunBatch(PredictCall(), out, err, false) != 0) std::abort();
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

// The machine's floor: a program that does nothing (/bin/true), started the same way.
void BM_NothingProgramStart(benchmark::State& state) {
    AsProgram(state, {}, "/bin/true");
}
BENCHMARK(BM_NothingProgramStart)->Unit(benchmark::kMillisecond);

void BM_ProgramStartAlone(benchmark::State& state) {
    AsProgram(state, {"--version"});
}
BENCHMARK(BM_ProgramStartAlone)->Unit(benchmark::kMillisecond);

void BM_PredictPlasmidProgram(benchmark::State& state) {
    AsProgram(state, PredictCall());
}
BENCHMARK(BM_PredictPlasmidProgram)->Unit(benchmark::kMillisecond);

// predict as the program with the work saved in memory (tmpfs, /dev/shm), where the safe
// writer's wait for the disk costs nothing: the program's own time, whatever the disk's load.
void BM_PredictPlasmidProgramSavedInMemory(benchmark::State& state) {
    const std::string work = "/dev/shm/zuben_sequence_bench_" + std::to_string(getpid()) + ".map";
    batch::Words call = PredictCall();
    for (std::string& word : call)
        if (word == WorkFile) word = work;
    if (access("/dev/shm", W_OK) != 0) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    AsProgram(state, call);
    unlink(work.c_str());
}
BENCHMARK(BM_PredictPlasmidProgramSavedInMemory)->Unit(benchmark::kMillisecond);

void BM_CheckPlasmidProgram(benchmark::State& state) {
    AsProgram(state, CheckCall());
}
BENCHMARK(BM_CheckPlasmidProgram)->Unit(benchmark::kMillisecond);

} // namespace
