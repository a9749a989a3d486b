// The map search as solve and suggest run it: options, problem, threads, progress, and the
// statements of how complete a search was.
#include "batch/map_search.h"

#include <algorithm>
#include <cmath>

#include "batch/batch.h"
#include "batch/messages.h"
#include "model/work.h"
#include "platform/number_text.h"
#include "platform/process.h"

namespace batch {

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

namespace {

Problem Refused(const char* option, const std::string& value, const char* give) {
    return ::Fail(ProblemCode::Invalid, std::string(option) + " " + value + ": " + give);
}

// An option whose value is a percentage from lo to below hi, into *into as a fraction.
BatchOption PercentOption(const char* name, const char* help, double lo, double hi, double* into,
                          const char* give, bool* given = nullptr) {
    return {name, "PCT", help, [=](const std::string& value) {
                double percent = 0;
                if (!ParseReal(value, percent) || percent < lo || percent >= hi)
                    return Refused(name, value, give);
                *into = percent / 100;
                if (given != nullptr) *given = true;
                return Problem{};
            }};
}

// The progress line, shown on a terminal once the search has taken a second.
struct SolveDisplay {
    std::ostream* err = nullptr;
    bool terminal = false;
    bool shown = false;
};

bool ShowSolveProgress(void* context, const SolveProgress& p) {
    auto* display = static_cast<SolveDisplay*>(context);
    if (!display->terminal || p.seconds < 1) return true;
    *display->err << "\rsearching: " << p.level << " extra fragment(s), branch " << p.tasksDone
                  << " of " << p.tasksTotal << ", " << p.maps << " map(s), "
                  << FormatFixed(p.seconds, 0, 1) << " s   " << std::flush;
    display->shown = true;
    return true;
}

std::string Percent(double fraction) {
    return FormatFixed(fraction * 100, 0, 2) + " %";
}

// The first version's statements.
std::string LadderStatus(const SolveResult& r, const SolveOptions& o, const std::string& found) {
    switch (r.status) {
    case SolveStatus::Complete:
        if (r.levelsSearched == 0)
            return "search complete: no numbers of cuts fit the lanes with at most " +
                   std::to_string(r.extrasBound) + " doublets and lost fragments in all";
        return "search complete: every map within " + Percent(r.tolerance) + " with " +
               std::to_string(r.extrasBound) + " extra fragment(s) at most is listed (" + found +
               ")";
    case SolveStatus::TooManyMaps:
        return "search ended after " + std::to_string(o.maxMaps) +
               " maps: other maps may exist; a smaller tolerance narrows the search (" + found +
               ")";
    default:
        return "";
    }
}

// The likelihood mode's statement of a search that ran to its end: what was searched, what
// was left out and why.
std::string Weighed(const SolveResult& r, const SolveOptions& o, const std::string& found) {
    if (r.firstExtras < 0)
        return "search complete: no map explains every band within " + Percent(r.tolerance) +
               " with at most " + std::to_string(r.extrasBound) +
               " doublets and lost fragments in all";
    const double factor = std::exp(o.margin);
    std::string text = "search complete: every map with " + std::to_string(r.firstExtras) + " to " +
                       std::to_string(r.extrasBound) + " extra fragments whose bands lie within " +
                       Percent(r.tolerance) + " and whose fit leaves it at least 1/" +
                       FormatFixed(factor, 0, 0) +
                       " as likely as map 1 is counted: " + std::to_string(r.counted) + " map(s)";
    if (r.moreExtrasLeft)
        text += "; maps that need more doublets and lost fragments were not searched (each "
                "hides a cut the single digests do not show, and makes a map less likely)";
    return text + " (" + found + ")";
}

// Likelihood mode: the maps the first version's search added when the time ran short.
std::string FromScoreSearch(const SolveResult& r) {
    if (r.mode != SolveMode::Likelihood || r.scoreMaps == 0) return "";
    return "; " + std::to_string(r.scoreMaps) +
           " of the maps counted come from the first version's search (as --by-score runs "
           "it), which reaches maps that fit closely sooner, weighed alike";
}

} // namespace

SearchSettings DefaultSearchSettings() {
    SearchSettings s;
    s.options.threads = 1;
    s.options.fallbackLevels = 14;
    return s;
}

std::vector<BatchOption> SearchOptionTable(SearchSettings& s) {
    return {
        PercentOption("--noise", "how far, in %, a band's size may be off at most (5 unless given)",
                      0.01, 50, &s.options.gel.noise, "give a percentage from 0.01 to below 50"),
        PercentOption("--resolution",
                      "fragments nearer than this, in %, run as one band (2 unless given)", 0, 50,
                      &s.options.gel.resolution, "give a percentage from 0 to below 50"),
        {"--lost-below", "KB", "fragments smaller run off the gel (0.1 kB unless given)",
         [&s](const std::string& value) {
             double kb = 0;
             if (!ParseReal(value, kb) || kb < 0 || kb > 10)
                 return Refused("--lost-below", value, "give a size from 0 to 10 kB");
             s.options.gel.lostBelow = kb;
             return Problem{};
         }},
        PercentOption("--tolerance",
                      "no band lies further than this, in %, from its fragment "
                      "(the noise unless given)",
                      0, 100, &s.options.tolerance, "give a percentage from 0 to below 100",
                      &s.toleranceGiven),
        {"--time-limit", "S", "ends the command after about S seconds (60 unless given)",
         [&s](const std::string& value) {
             double seconds = 0;
             if (!ParseReal(value, seconds) || seconds <= 0)
                 return Refused("--time-limit", value, "give a number of seconds above 0");
             s.options.timeLimit = seconds;
             return Problem{};
         }},
        {"--threads", "N", "searches with N threads (1 unless given; at most 256)",
         [&s](const std::string& value) {
             long threads = 0;
             if (!ParseInteger(value, threads) || threads < 1 || threads > 256)
                 return Refused("--threads", value, "give a whole number from 1 to 256");
             s.options.threads = int(threads);
             return Problem{};
         }},
        FlagOption("--free-size", "takes the size from the lanes, not from the work", s.freeSize),
        FixOption(s.fixed, "every map cuts where cut K of enzyme E (both from 1) stands"),
    };
}

int PoseProblem(BatchRun& run, SearchSettings& settings, SolveProblem& problem) {
    const Work& w = run.work;
    SolveOptions& options = settings.options;
    if (settings.byScore) {
        options.mode = SolveMode::Ladder;
        if (!settings.toleranceGiven) options.tolerance = FirstVersionTolerance;
    } else if (!settings.toleranceGiven) {
        options.tolerance = -1; // the gel's noise
    }
    problem = ProblemFromWork(w, settings.freeSize);
    FixedCuts& fixed = settings.fixed;
    std::sort(fixed.begin(), fixed.end());
    fixed.erase(std::unique(fixed.begin(), fixed.end()), fixed.end()); // a cut fixed twice
    for (auto [e, k] : fixed) {
        if (Problem refused = CheckFixedCut(w, e, k)) return Fail(run, refused);
        problem.fixed.push_back(
            {int(e) - 1, NormalisePosition(w.enzymes[e].cuts[k], w.circular) * w.sequenceSize});
    }
    return 0;
}

void CapThreads(BatchRun& run, SolveOptions& options) {
    const int usable = process::UsableProcessors();
    if (options.threads <= usable) return;
    Warn(run, "--threads " + std::to_string(options.threads) + ": the program may run on " +
                  std::to_string(usable) + " processor(s); the search runs on " +
                  std::to_string(usable) + " thread(s)");
    options.threads = usable;
}

SolveResult Search(BatchRun& run, const SolveProblem& problem, SolveOptions options,
                   Clock::time_point started, double share) {
    SolveDisplay display;
    display.err = &run.err;
    display.terminal = run.errIsTerminal;
    options.context = &display;
    options.progress = ShowSolveProgress;
    options.timeLimit = std::max(1e-3, options.timeLimit * share - Since(started));
    SolveResult result = SolveMaps(problem, options);
    if (display.shown) run.err << "\n";
    return result;
}

std::string StatusText(const SolveResult& r, const SolveOptions& o, double seconds) {
    const bool ladder = r.mode == SolveMode::Ladder;
    const std::string found =
        (ladder ? std::to_string(r.maps.size()) + " map(s) before polishing, " +
                      std::to_string(r.rawMaps) + " before merging; "
                : std::to_string(r.rawMaps) + " before merging; ") +
        std::to_string(r.nodes) + " search nodes, " + FormatFixed(seconds, 0, 3) + " s";
    switch (r.status) {
    case SolveStatus::Complete:
        return ladder ? LadderStatus(r, o, found) : Weighed(r, o, found);
    case SolveStatus::TimeLimit:
        return "search ended at the time limit of " + FormatFixed(o.timeLimit, 0, 1) +
               " s: other maps may exist" +
               (ladder ? "" : "; the likeliest branches were searched first") +
               FromScoreSearch(r) + " (" + found + ")";
    case SolveStatus::TooManyMaps:
        return LadderStatus(r, o, found);
    case SolveStatus::CountsLeftOut:
        return "search ended: the lanes allow more numbers of cuts than the search tries (more "
               "than " +
               std::to_string(MaxSolveCuts) +
               " cuts in all, or too many ways to share them among the enzymes); other maps may "
               "exist; single digests of more enzymes narrow them down (" +
               found + ")";
    case SolveStatus::Stopped:
        return "search stopped: other maps may exist (" + found + ")";
    case SolveStatus::MemoryLimit:
        return "search ended at its memory limit of " + std::to_string(o.memoryLimit >> 20) +
               " MB: other maps may exist" + FromScoreSearch(r) + " (" + found + ")";
    case SolveStatus::OutOfMemory:
    case SolveStatus::BadInput:
        break;
    }
    return r.reason;
}

int OutOfMemory(BatchRun& run) {
    return Fail(run, "out of memory: the system refused the memory the search needed; nothing "
                     "written");
}

} // namespace batch
