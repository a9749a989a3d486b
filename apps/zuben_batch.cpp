// zuben-batch: digests, scores, reports and optimises work files from the command line, with
// the fragments in the order a full redraw of ZUBEN's gel leaves them.
//
//   zuben-batch digest WORK
//   zuben-batch score WORK
//   zuben-batch report WORK [--full]
//   zuben-batch optimise WORK OUT [--fix-size] [--fix-cuts] [--fix E.K]... [--weight LANE=W]...
//                        [--max-evals N]
//   zuben-batch solve WORK OUT [--tolerance PCT] [--solutions K] [--time-limit S] [--threads N]
//                     [--free-size] [--fix E.K]...
// Exit status: 0 done, 1 unreadable or invalid work file, bad option value or failed save
// (nothing written), 2 wrong usage.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <string>
#include <vector>

#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/report.h"
#include "mapping/score.h"
#include "mapping/solve.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace {

constexpr long DefaultMaxEvaluations = 200000;

const char* const Usage =
    "usage: zuben-batch digest WORK\n"
    "       zuben-batch score WORK\n"
    "       zuben-batch report WORK [--full]\n"
    "       zuben-batch optimise WORK OUT [--fix-size] [--fix-cuts] [--fix E.K]...\n"
    "                            [--weight LANE=W]... [--max-evals N]\n"
    "       zuben-batch solve WORK OUT [--tolerance PCT] [--solutions K] [--time-limit S]\n"
    "                         [--threads N] [--free-size] [--fix E.K]...\n";

int UsageError(const std::string& why) {
    std::cerr << "zuben-batch: " << why << "\n" << Usage;
    return 2;
}

int Fail(const std::string& why) {
    std::cerr << "zuben-batch: " << why << "\n";
    return 1;
}

// Loads the work file, rebuilds the cut list and puts every lane's fragments in redraw order.
// Returns 0 or the exit status of the failure, which it has reported.
int Load(const std::string& path) {
    WorkFileProblem problem;
    switch (LoadWork(path, &problem)) {
    case LoadStatus::Ok: break;
    case LoadStatus::Unreadable:
        return Fail("cannot read work file " + path + ": " + problem.reason);
    case LoadStatus::NoHeader:
    case LoadStatus::Invalid:
        return Fail(path + ": " + InvalidWorkFileMessage + ": " + DescribeProblem(problem));
    }
    RebuildCutList();
    SortAllLaneFragments();
    return 0;
}

// Says on standard error which lanes lost fragments beyond the capacity of a lane.
void WarnTruncated() {
    for (int i = 1; i <= work.laneCount; ++i)
        if (work.lanes[i].calculatedTruncated)
            std::cerr << "zuben-batch: lane " << work.lanes[i].name << ": the digest gives more than "
                      << MaxFragments << " fragments; only the first " << MaxFragments
                      << " are used\n";
}

void PrintDigests() {
    for (int i = 1; i <= work.laneCount; ++i) {
        const Lane& lane = work.lanes[i];
        std::string line = lane.name + ":";
        for (int k = 1; k <= lane.calculatedCount; ++k) {
            line += ' ';
            AppendFixed(line, lane.calculated[k] * work.sequenceSize, 0, 3);
        }
        std::cout << line << "\n";
    }
}

void PrintScores() {
    double sum = 0;
    for (int i = 1; i <= work.laneCount; ++i) {
        double score = LaneScore(i);
        sum += score;
        std::cout << work.lanes[i].name << "\t" << FormatFixed(score, 0, 4) << "\n";
    }
    std::cout << "total\t" << FormatFixed(sum, 0, 4) << "\n";
    std::cout << "weighted\t" << FormatFixed(TotalScore(), 0, 4) << "\n";
}

struct Budget {
    long maxEvaluations = DefaultMaxEvaluations;
    bool exhausted = false;
};

int Optimisation(const std::vector<std::string>& args) {
    // args: WORK OUT options...
    if (args.size() < 2) return UsageError("optimise needs a work file and an output file");
    const std::string& out = args[1];
    bool fixSize = false, fixCuts = false;
    std::vector<std::pair<long, long>> fixed;   // enzyme, cut
    std::vector<std::pair<long, double>> weights; // lane, weight
    Budget budget;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fix-size") fixSize = true;
        else if (a == "--fix-cuts") fixCuts = true;
        else if (a == "--fix" || a == "--weight" || a == "--max-evals") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--fix") {
                size_t dot = v.find('.');
                long e = 0, k = 0;
                if (dot == std::string::npos || !ParseInteger(v.substr(0, dot), e) ||
                    !ParseInteger(v.substr(dot + 1), k))
                    return Fail("--fix " + v + ": give enzyme and cut as E.K, for example 2.3");
                fixed.emplace_back(e, k);
            } else if (a == "--weight") {
                size_t eq = v.find('=');
                long lane = 0;
                double w = 0;
                if (eq == std::string::npos || !ParseInteger(v.substr(0, eq), lane) ||
                    !ParseReal(v.substr(eq + 1), w))
                    return Fail("--weight " + v + ": give lane number and weight as LANE=W");
                if (w < 0) return Fail("--weight " + v + ": a weight must be 0 or more");
                weights.emplace_back(lane, w);
            } else {
                if (!ParseInteger(v, budget.maxEvaluations) || budget.maxEvaluations < 1)
                    return Fail("--max-evals " + v + ": give a whole number above 0");
            }
        } else {
            return UsageError("unknown option " + a);
        }
    }
    if (int status = Load(args[0])) return status;
    WarnTruncated();

    work.sizeFixed = fixSize;
    if (fixCuts)
        for (int e = 1; e <= work.enzymeCount; ++e)
            for (int k = 1; k <= work.enzymes[e].cutCount; ++k) work.cutFree[e][k] = false;
    for (auto [e, k] : fixed) {
        if (e < 1 || e > work.enzymeCount || k < 1 || k > work.enzymes[e].cutCount)
            return Fail("--fix " + std::to_string(e) + "." + std::to_string(k) +
                        ": the map has no such cut");
        work.cutFree[e][k] = false;
    }
    for (auto [lane, w] : weights) {
        if (lane < 1 || lane > work.laneCount)
            return Fail("--weight: the work has no lane " + std::to_string(lane));
        work.laneWeights[lane] = w;
    }

    OptimiseControl control;
    control.context = &budget;
    control.stopWanted = [](void* c, long evaluations) {
        auto* b = static_cast<Budget*>(c);
        if (evaluations >= b->maxEvaluations) b->exhausted = true;
        return b->exhausted;
    };
    control.showScore = [](void*, double value) {
        std::cerr << "score " << FormatFixed(value, 0, 6) << "\n";
    };
    OptimiseOutcome outcome = Optimise(control);
    if (outcome.status == OptimiseStatus::TooManyParameters)
        return Fail(std::string(TooManyParametersMessage) + " (" +
                    std::to_string(FreeParameterCount()) + " free)");
    if (int error = 0; !SaveWork(out, &error))
        return Fail("cannot write " + out + ": " + files::WriteErrorText(error) +
                    "; nothing was saved");
    std::cerr << "zuben-batch: score " << FormatFixed(outcome.before, 0, 4) << " -> "
              << FormatFixed(outcome.after, 0, 4) << " after " << outcome.runs << " run(s), "
              << outcome.evaluations << " evaluations"
              << (outcome.status == OptimiseStatus::Stopped ? " (evaluation budget used up)" : "")
              << "; saved to " << out << "\n";
    return 0;
}

// Reads "E.K" (enzyme and cut, from 1) for --fix.
bool ParseCut(const std::string& text, long& enzyme, long& cut) {
    size_t dot = text.find('.');
    return dot != std::string::npos && ParseInteger(text.substr(0, dot), enzyme) &&
           ParseInteger(text.substr(dot + 1), cut);
}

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

struct SolveDisplay {
    bool terminal = false;
    bool shown = false;
};

bool ShowSolveProgress(void* context, const SolveProgress& p) {
    auto* display = static_cast<SolveDisplay*>(context);
    if (!display->terminal || p.seconds < 1) return true;
    std::cerr << "\rsearching: " << p.level << " extra fragment(s), branch " << p.tasksDone
              << " of " << p.tasksTotal << ", " << p.maps << " map(s), "
              << FormatFixed(p.seconds, 0, 1) << " s   " << std::flush;
    display->shown = true;
    return true;
}

std::string StatusText(const SolveResult& r, const SolveOptions& o, double seconds) {
    const std::string found = std::to_string(r.maps.size()) + " map(s) before polishing, " +
                              std::to_string(r.rawMaps) + " before merging; " +
                              std::to_string(r.nodes) + " search nodes, " +
                              FormatFixed(seconds, 0, 3) + " s";
    switch (r.status) {
    case SolveStatus::Complete:
        return "search complete: every map within " + FormatFixed(o.tolerance * 100, 0, 1) +
               " % with " + std::to_string(r.lastLevel) +
               " extra fragment(s) at most is listed (" + found + ")";
    case SolveStatus::TimeLimit:
        return "search ended at the time limit of " + FormatFixed(o.timeLimit, 0, 1) +
               " s: other maps may exist (" + found + ")";
    case SolveStatus::TooManyMaps:
        return "search ended after " + std::to_string(o.maxMaps) +
               " maps: other maps may exist; a smaller tolerance narrows the search (" + found +
               ")";
    case SolveStatus::Stopped: return "search stopped: other maps may exist (" + found + ")";
    case SolveStatus::BadInput: break;
    }
    return r.reason;
}

int Solve(const std::vector<std::string>& args) {
    // args: WORK OUT options...
    if (args.size() < 2) return UsageError("solve needs a work file and an output file");
    const std::string& out = args[1];
    SolveOptions options;
    options.threads = 1;
    long solutions = 1;
    bool freeSize = false;
    std::vector<std::pair<long, long>> fixed;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--free-size") {
            freeSize = true;
            continue;
        }
        if (a != "--tolerance" && a != "--solutions" && a != "--time-limit" && a != "--threads" &&
            a != "--fix")
            return UsageError("unknown option " + a);
        if (i + 1 >= args.size()) return UsageError(a + " needs a value");
        const std::string& v = args[++i];
        double real = 0;
        long whole = 0;
        if (a == "--tolerance") {
            if (!ParseReal(v, real) || real < 0 || real >= 100)
                return Fail("--tolerance " + v + ": give a percentage from 0 to below 100");
            options.tolerance = real / 100;
        } else if (a == "--solutions") {
            if (!ParseInteger(v, whole) || whole < 1 || whole > 1000)
                return Fail("--solutions " + v + ": give a whole number from 1 to 1000");
            solutions = whole;
        } else if (a == "--time-limit") {
            if (!ParseReal(v, real) || real <= 0)
                return Fail("--time-limit " + v + ": give a number of seconds above 0");
            options.timeLimit = real;
        } else if (a == "--threads") {
            if (!ParseInteger(v, whole) || whole < 1 || whole > 256)
                return Fail("--threads " + v + ": give a whole number from 1 to 256");
            options.threads = int(whole);
        } else {
            long e = 0, k = 0;
            if (!ParseCut(v, e, k))
                return Fail("--fix " + v + ": give enzyme and cut as E.K, for example 2.3");
            fixed.emplace_back(e, k);
        }
    }
    if (int status = Load(args[0])) return status;

    SolveProblem problem = ProblemFromWork(work, freeSize);
    for (auto [e, k] : fixed) {
        if (e < 1 || e > work.enzymeCount || k < 1 || k > work.enzymes[e].cutCount)
            return Fail("--fix " + std::to_string(e) + "." + std::to_string(k) +
                        ": the map has no such cut");
        problem.fixed.push_back(
            {int(e) - 1, NormalisePosition(work.enzymes[e].cuts[k], work.circular) *
                             work.sequenceSize});
    }
    SolveDisplay display;
    display.terminal = isatty(STDERR_FILENO) != 0;
    options.context = &display;
    options.progress = ShowSolveProgress;
    const auto started = std::chrono::steady_clock::now();
    SolveResult result = SolveMaps(problem, options);
    if (display.shown) std::cerr << "\n";
    if (result.status == SolveStatus::BadInput) return Fail(result.reason + "; nothing written");

    const Work lanes = work; // the lanes and names, to write every map into
    RankOptions rank;
    rank.sizeFree = freeSize;
    std::vector<RankedMap> ranked = RankMaps(result, work.circular, options.tolerance, rank);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string status = StatusText(result, options, seconds);
    if (ranked.empty()) {
        std::cout << status << "\n";
        return Fail("no map explains the lanes within " + FormatFixed(options.tolerance * 100, 0, 1) +
                    " %; nothing written");
    }
    for (size_t r = 0; r < ranked.size(); ++r) {
        const RankedMap& m = ranked[r];
        std::cout << "map " << r + 1 << ": score " << FormatFixed(m.score, 0, 4) << " (search "
                  << FormatFixed(m.startScore, 0, 4) << "), size " << FormatFixed(m.map.size, 0, 3)
                  << " kB, " << m.map.doublets << " doublet(s), " << m.map.lost
                  << " lost fragment(s)\n";
        for (int e = 1; e <= lanes.enzymeCount; ++e) {
            std::string line = "  " + lanes.enzymes[e].name + " (" + lanes.enzymes[e].letter + "):";
            for (double at : m.map.cuts[size_t(e) - 1]) {
                line += ' ';
                AppendFixed(line, at, 0, 3);
            }
            std::cout << line << "\n";
        }
    }
    std::cout << status << "\n";
    const int written = int(std::min<size_t>(ranked.size(), size_t(solutions)));
    for (int r = 1; r <= written; ++r) {
        work = lanes;
        PutMapIntoWork(ranked[size_t(r) - 1].map, result.anchorEnzyme, freeSize, result.fixed);
        const std::string name = SolutionName(out, r);
        if (!SaveWork(name)) return Fail("cannot write " + name);
        std::cerr << "zuben-batch: map " << r << " saved to " << name << "\n";
    }
    if (written < solutions)
        std::cerr << "zuben-batch: only " << written << " map(s) found; " << written
                  << " file(s) written\n";
    std::cout.flush();
    return std::cout ? 0 : Fail("cannot write to standard output");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "optimise" || command == "optimize") return Optimisation(args);
    if (command == "solve") return Solve(args);
    if (command != "digest" && command != "score" && command != "report")
        return UsageError("unknown command " + command);
    if (args.empty()) return UsageError(command + " needs a work file");
    bool full = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (command == "report" && args[i] == "--full") full = true;
        else return UsageError("unknown option " + args[i]);
    }
    if (int status = Load(args[0])) return status;
    WarnTruncated();
    if (command == "digest") PrintDigests();
    else if (command == "score") PrintScores();
    else std::cout << FormatReport(full);
    std::cout.flush();
    return std::cout ? 0 : Fail("cannot write to standard output");
}
