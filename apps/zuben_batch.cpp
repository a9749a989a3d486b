// zuben-batch: digests, scores, reports and optimises work files from the command line, with
// the fragments in the order a full redraw of ZUBEN's gel leaves them.
//
//   zuben-batch digest WORK
//   zuben-batch score WORK
//   zuben-batch report WORK [--full]
//   zuben-batch optimise WORK OUT [--fix-size] [--fix-cuts] [--fix E.K]... [--weight LANE=W]...
//                        [--max-evals N]
// Exit status: 0 done, 1 unreadable or invalid work file, bad option value or failed save
// (nothing written), 2 wrong usage.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/report.h"
#include "mapping/score.h"
#include "model/fixed_point.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/files.h"

namespace {

constexpr long DefaultMaxEvaluations = 200000;

const char* const Usage =
    "usage: zuben-batch digest WORK\n"
    "       zuben-batch score WORK\n"
    "       zuben-batch report WORK [--full]\n"
    "       zuben-batch optimise WORK OUT [--fix-size] [--fix-cuts] [--fix E.K]...\n"
    "                            [--weight LANE=W]... [--max-evals N]\n";

int UsageError(const std::string& why) {
    std::cerr << "zuben-batch: " << why << "\n" << Usage;
    return 2;
}

int Fail(const std::string& why) {
    std::cerr << "zuben-batch: " << why << "\n";
    return 1;
}

bool ParseLong(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool ParseReal(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

// Loads the work file, rebuilds the cut list and puts every lane's fragments in redraw order.
// Returns 0 or the exit status of the failure, which it has reported.
int Load(const std::string& path) {
    switch (LoadWork(path)) {
    case LoadStatus::Ok: break;
    case LoadStatus::Unreadable: return Fail("cannot read work file " + path);
    case LoadStatus::NoHeader:
    case LoadStatus::Invalid: return Fail(path + ": " + InvalidWorkFileMessage);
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
                if (dot == std::string::npos || !ParseLong(v.substr(0, dot), e) ||
                    !ParseLong(v.substr(dot + 1), k))
                    return Fail("--fix " + v + ": give enzyme and cut as E.K, for example 2.3");
                fixed.emplace_back(e, k);
            } else if (a == "--weight") {
                size_t eq = v.find('=');
                long lane = 0;
                double w = 0;
                if (eq == std::string::npos || !ParseLong(v.substr(0, eq), lane) ||
                    !ParseReal(v.substr(eq + 1), w))
                    return Fail("--weight " + v + ": give lane number and weight as LANE=W");
                if (w < 0) return Fail("--weight " + v + ": a weight must be 0 or more");
                weights.emplace_back(lane, w);
            } else {
                if (!ParseLong(v, budget.maxEvaluations) || budget.maxEvaluations < 1)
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

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "optimise" || command == "optimize") return Optimisation(args);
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
