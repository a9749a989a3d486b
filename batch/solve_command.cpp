// zuben-batch solve WORK OUT ...: the search for every map that explains the lanes
// (solve/solve.h). The ranked maps go to the results, each with its cuts in kB, then a line
// on how complete the search was; the best K maps are saved as OUT, OUT-2, ... Every file is
// opened before any is written, so a name that cannot be written leaves all as they were.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/map_search.h"
#include "batch/messages.h"
#include "batch/work_loading.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/process.h"
#include "solve/solve.h"

namespace batch {

namespace {

// OUT for the first map, OUT with "-2", "-3", ... before its extension for the others.
std::string SolutionName(const std::string& out, int rank) {
    if (rank == 1) return out;
    const size_t slash = out.find_last_of('/');
    const size_t dot = out.find_last_of('.');
    const std::string suffix = "-" + std::to_string(rank);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return out + suffix;
    return out.substr(0, dot) + suffix + out.substr(dot);
}

// What the command line asks of solve.
struct Settings {
    SearchSettings search = DefaultSearchSettings();
    long solutions = 1;
    long listed = 20;
};

// The options of solve, each into `s`.
std::vector<BatchOption> SolveOptionTable(Settings& s) {
    std::vector<BatchOption> table = SearchOptionTable(s.search);
    table.push_back(
        {"--solutions", "K", "saves the best K maps (1 unless given; at most 1000)",
         [&s](const std::string& value) {
             if (!ParseInteger(value, s.solutions) || s.solutions < 1 || s.solutions > 1000)
                 return ::Fail(ProblemCode::Invalid,
                               "--solutions " + value + ": give a whole number from 1 to 1000");
             return Problem{};
         }});
    table.push_back({"--list", "N", "lists the N likeliest maps (20 unless given)",
                     [&s](const std::string& value) {
                         if (!ParseInteger(value, s.listed) || s.listed < 1 || s.listed > 5000)
                             return ::Fail(ProblemCode::Invalid,
                                           "--list " + value +
                                               ": give a whole number from 1 to 5000");
                         return Problem{};
                     }});
    table.push_back(FlagOption("--by-score",
                               "the first version: the tolerance ladder, ranked by the score",
                               s.search.byScore));
    return table;
}

// How much of the time limit the search may take: the rest is for the ranking and polish.
constexpr double SearchShare = 0.85;
// Room one saved map takes at most: the work file of the fullest map is about 15 kB.
constexpr std::size_t MapFileRoom = 32 * 1024;

// The files the best maps go to, opened (and their room tried) before the search, so that a
// name that cannot be written, or a full disk, is told at once.
struct Outputs {
    std::string out; // OUT as given
    std::vector<files::OutputFile> files{};
};

void AbandonAll(Outputs& outputs) {
    for (files::OutputFile& output : outputs.files)
        if (output.file != nullptr) files::AbandonOutput(output);
}

int CannotWrite(BatchRun& run, Outputs& outputs, int r, const Problem& problem, const char* saved) {
    AbandonAll(outputs);
    return Fail(run,
                "cannot write " + SolutionName(outputs.out, r) + ": " + problem.reason + saved);
}

// The names OUT-2, OUT-3, ... are made, not given: one that is the work file read would
// replace the user's work with a map of the list, unasked. (OUT itself may be the work.)
int OpenOutputs(BatchRun& run, Outputs& outputs, long count, const std::string& work) {
    for (int r = 2; r <= int(count); ++r)
        if (files::SameFile(SolutionName(outputs.out, r), work))
            return Fail(run, "map " + std::to_string(r) + " would be saved to " +
                                 SolutionName(outputs.out, r) +
                                 ", the work file solve reads: give OUT another name; nothing "
                                 "was saved");
    outputs.files.resize(size_t(count));
    for (int r = 1; r <= int(count); ++r) {
        files::OutputFile& output = outputs.files[size_t(r) - 1];
        Problem problem = files::OpenOutput(output, SolutionName(outputs.out, r));
        if (!problem) problem = files::ProbeOutput(output, MapFileRoom);
        if (problem) return CannotWrite(run, outputs, r, problem, "; nothing was saved");
    }
    return 0;
}

// The map's line: likelihood mode its probability, the score beside; the first version its
// score and the score at the search's positions.
std::string MapLine(size_t rank, const RankedMap& m, SolveMode mode) {
    std::string line = "map " + std::to_string(rank) + ": ";
    if (mode == SolveMode::Likelihood)
        line += "probability " + FormatFixed(m.probability, 0, 3) + ", score " +
                FormatFixed(m.score, 0, 4) + " (at the fit " + FormatFixed(m.startScore, 0, 4);
    else
        line +=
            "score " + FormatFixed(m.score, 0, 4) + " (search " + FormatFixed(m.startScore, 0, 4);
    return line + (m.outOfTime ? ", not polished" : "") + "), size " +
           FormatFixed(m.map.size, 0, 3) + " kB, " + std::to_string(m.map.doublets) +
           " doublet(s), " + std::to_string(m.map.lost) + " lost fragment(s)";
}

void PrintMaps(BatchRun& run, const std::vector<RankedMap>& ranked, const Work& lanes,
               SolveMode mode) {
    for (size_t r = 0; r < ranked.size(); ++r) {
        const RankedMap& m = ranked[r];
        run.out << MapLine(r + 1, m, mode) << "\n";
        for (int e = 1; e <= lanes.enzymeCount; ++e) {
            std::string line = "  " + lanes.enzymes[e].name + " (" + lanes.enzymes[e].letter + "):";
            for (double at : m.map.cuts[size_t(e) - 1]) {
                line += ' ';
                AppendFixed(line, at, 0, 3);
            }
            run.out << line << "\n";
        }
    }
}

// Likelihood mode: the maps counted but not listed, with their probability together.
void SayUnlisted(BatchRun& run, const std::vector<RankedMap>& ranked, const SolveResult& result) {
    const long unlisted = result.counted - long(ranked.size());
    if (result.mode != SolveMode::Likelihood || unlisted <= 0) return;
    double listed = 0;
    for (const RankedMap& m : ranked)
        listed += m.probability;
    run.out << unlisted << " more map(s) not listed, probability "
            << FormatFixed(std::max(0.0, 1 - listed), 0, 3) << " in all\n";
}

// The maps the time limit kept from the polish, said after the list.
void SayUnpolished(BatchRun& run, const std::vector<RankedMap>& ranked, double limit) {
    const long late =
        std::count_if(ranked.begin(), ranked.end(), [](const RankedMap& m) { return m.outOfTime; });
    if (late > 0)
        run.out << "the time limit of " << FormatFixed(limit, 0, 1)
                << " s came before the polish of " << late
                << " map(s): their score is the one at the search's positions\n";
}

// The first `written` maps into their files, the others' files left as they were.
int SaveMaps(BatchRun& run, Outputs& outputs, const std::vector<RankedMap>& ranked,
             const SolveResult& result, const Work& lanes, bool freeSize) {
    const int written = int(std::min(ranked.size(), outputs.files.size()));
    for (size_t r = size_t(written); r < outputs.files.size(); ++r)
        files::AbandonOutput(outputs.files[r]);
    for (int r = 1; r <= written; ++r) {
        run.work = lanes;
        PutMapIntoWork(run.work, run.cutList, ranked[size_t(r) - 1].map, result.anchorEnzyme,
                       freeSize, result.fixed);
        const std::string text = FormatWork(run.work);
        std::fwrite(text.data(), 1, text.size(), outputs.files[size_t(r) - 1].file);
    }
    for (int r = 1; r <= written; ++r) {
        if (Problem problem = files::FinishOutput(outputs.files[size_t(r) - 1]))
            return CannotWrite(run, outputs, r, problem,
                               r == 1 ? "; nothing was saved" : "; the maps before it were saved");
        Warn(run, "map " + std::to_string(r) + " saved to " + SolutionName(outputs.out, r));
    }
    if (written < long(outputs.files.size()))
        Warn(run, "only " + std::to_string(written) + " map(s) found; " + std::to_string(written) +
                      " file(s) written");
    return 0;
}

// After a search that found maps: ranks, prints and saves them.
int Conclude(BatchRun& run, Outputs& outputs, const Settings& settings, const SolveResult& result,
             Clock::time_point started) {
    const SolveOptions& options = settings.search.options;
    const Work lanes = run.work; // the lanes and names, to write every map into
    RankOptions rank;
    rank.sizeFree = settings.search.freeSize;
    rank.timeLimit = std::max(1e-9, options.timeLimit - Since(started));
    rank.listed = std::max(settings.listed, settings.solutions);
    const std::vector<RankedMap> ranked =
        RankMaps(run.work, run.cutList, result, run.work.circular, rank);
    const std::string status = StatusText(result, options, Since(started));
    if (ranked.empty()) {
        AbandonAll(outputs);
        run.out << status << "\n";
        if (result.status != SolveStatus::Complete)
            return Fail(run, "no map found before the search ended; nothing written");
        return Fail(run, "no map explains the lanes within " +
                             FormatFixed(result.tolerance * 100, 0, 1) + " %; nothing written");
    }
    PrintMaps(run, ranked, lanes, result.mode);
    SayUnlisted(run, ranked, result);
    SayUnpolished(run, ranked, options.timeLimit);
    run.out << status << "\n";
    return SaveMaps(run, outputs, ranked, result, lanes, settings.search.freeSize);
}

int AbandonForMemory(BatchRun& run, Outputs& outputs) {
    AbandonAll(outputs);
    return OutOfMemory(run);
}

} // namespace

// The time limit covers the whole command: the search takes its share, the ranking the rest.
// Memory the system refuses ends the command with the reason, never with an abort.
int RunSolve(BatchRun& run, const Words& args) {
    const Clock::time_point started = Clock::now();
    Settings settings;
    SolveOptions& options = settings.search.options;
    Words names;
    if (auto end = ReadCommandLine(run, args, SolveOptionTable(settings), names)) return *end;
    if (names.size() != 2) return UsageError(run, "solve needs a work file and an output file");
    if (int status = LoadWorkFile(run, names[0])) return status;
    SolveProblem problem;
    if (int status = PoseProblem(run, settings.search, problem)) return status;
    CapThreads(run, options);
    Outputs outputs{.out = names[1]};
    if (int status = OpenOutputs(run, outputs, settings.solutions, names[0])) return status;
    // The standard library's containers say a refused allocation by throwing: caught here.
    try {
        const SolveResult result = Search(run, problem, options, started, SearchShare);
        if (result.status == SolveStatus::BadInput) {
            AbandonAll(outputs);
            return Fail(run, result.reason + "; nothing written");
        }
        if (result.status == SolveStatus::OutOfMemory) return AbandonForMemory(run, outputs);
        if (int status = Conclude(run, outputs, settings, result, started)) return status;
    } catch (const std::bad_alloc&) {
        return AbandonForMemory(run, outputs);
    }
    return FinishResults(run);
}

} // namespace batch
