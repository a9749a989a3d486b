// What the solve and suggest commands share: the options of the map search, the problem the
// work poses, the threads, the search with its progress line, and the line that says how
// complete the search was.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "solve/solve.h"

namespace batch {

struct BatchRun;

using Clock = std::chrono::steady_clock;

// Seconds since start.
double Since(Clock::time_point start);

// What the command line asks of the search.
struct SearchSettings {
    SolveOptions options;
    bool freeSize = false;
    bool byScore = false;        // the first version's search and ranking
    bool toleranceGiven = false; // otherwise the gel's noise bounds the search
    FixedCuts fixed;
};

// The options of the search, into s: --noise, --resolution, --lost-below, --tolerance,
// --time-limit, --threads, --free-size, --fix.
std::vector<BatchOption> SearchOptionTable(SearchSettings& s);

// Settings before the command line: one thread, an answer after a longer search rather than
// none (up to 14 extra fragments when fewer give no map).
SearchSettings DefaultSearchSettings();

// The problem of the loaded work, with the user's fixed cuts (a cut the map lacks is refused
// and said); the mode and tolerance as the settings ask.
int PoseProblem(BatchRun& run, SearchSettings& settings, SolveProblem& problem);

// Threads beyond the processors the program may run on only take memory: capped, and said.
void CapThreads(BatchRun& run, SolveOptions& options);

// The search, `share` of the time limit counted from the command's start, with the progress
// line on a terminal.
SolveResult Search(BatchRun& run, const SolveProblem& problem, SolveOptions options,
                   Clock::time_point started, double share);

// The line on how complete the search was; `seconds` the command's so far.
std::string StatusText(const SolveResult& r, const SolveOptions& o, double seconds);

// Fails with "out of memory ..." (exit status 1).
int OutOfMemory(BatchRun& run);

} // namespace batch
