// zuben-batch optimise WORK OUT ...: the optimisation run of ZUBEN's "evaluate map" on a work
// file, the map saved as OUT. Ctrl-C, SIGTERM or SIGHUP stop it as a key press stops it in
// ZUBEN: the best map found is saved, and the exit status is 128 + the signal. On a terminal one
// progress line is rewritten in place; the summary goes to the error stream.
#include <csignal>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/messages.h"
#include "batch/work_loading.h"
#include "mapping/digest.h"
#include "mapping/file_grid.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace batch {

namespace {

constexpr long DefaultMaxEvaluations = 200000;
constexpr long ProgressEvery = 1000; // evaluations between two updates of the progress line

// The signal that asked the optimisation to stop (SIGINT, SIGTERM, SIGHUP), 0 while none did.
// A handler can only reach a global.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void AskToStop(int signal) {
    stopSignal = signal;
}

// Treats Ctrl-C, SIGTERM and a hang-up (the terminal or the session closed) as ZUBEN treats
// a key press: the run stops and the best map found is saved. The handlers stay through the
// save, so that the saved map is complete.
void CatchStopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// The state of a run as the progress line shows it. On a terminal one line is rewritten in
// place; otherwise nothing is shown until the summary.
struct Progress {
    std::ostream* err = nullptr;
    long maxEvaluations = DefaultMaxEvaluations;
    bool budgetUsed = false;
    bool terminal = false;
    long evaluations = 0;
    long shownAt = -ProgressEvery;
    int runs = 0;
    double best = 0;
    bool haveBest = false;
};

void ShowProgress(Progress& p) {
    if (!p.terminal) return;
    p.shownAt = p.evaluations;
    *p.err << "\rscore " << FormatFixed(p.best, 0, 6) << "  evaluations " << p.evaluations
           << "  run " << p.runs << "   " << std::flush;
}

void EndProgress(const Progress& p) {
    if (p.terminal && p.shownAt >= 0) *p.err << "\r\033[K" << std::flush; // the line is cleared
}

// What the command line fixes and weighs.
struct Settings {
    bool fixSize = false, fixCuts = false;
    FixedCuts fixed;
    LaneWeights weights;
    long maxEvaluations = DefaultMaxEvaluations;
};

// Fixes what the settings fix and gives the weights.
Problem ApplySettings(Work& w, const Settings& settings) {
    w.sizeFixed = settings.fixSize;
    if (settings.fixCuts)
        for (int e = 1; e <= w.enzymeCount; ++e)
            for (int k = 1; k <= w.enzymes[e].cutCount; ++k)
                w.cutFree[e][k] = false;
    for (auto [e, k] : settings.fixed) {
        if (Problem problem = CheckFixedCut(w, e, k)) return problem;
        w.cutFree[e][k] = false;
    }
    return ApplyWeights(w, settings.weights);
}

// A circle with a free cut and fewer than two fixed ones can turn as a whole while it is
// fitted: the fit is the same, but the cuts come out rotated.
void WarnTurningCircle(BatchRun& run) {
    const Work& w = run.work;
    if (!w.circular) return;
    int fixed = 0, free = 0;
    for (int e = 1; e <= w.enzymeCount; ++e)
        for (int k = 1; k <= w.enzymes[e].cutCount; ++k)
            ++(w.cutFree[e][k] ? free : fixed);
    if (free > 0 && fixed < 2)
        Warn(run, "the map is circular and has " + std::to_string(fixed) +
                      " fixed cut(s): it may come out turned as a whole; fix two cuts you trust "
                      "(--fix E.K) to hold it in place");
}

} // namespace

int RunOptimise(BatchRun& run, const Words& args) {
    Settings settings;
    const std::vector<BatchOption> options = {
        FlagOption("--fix-size", "keeps the sequence size", settings.fixSize),
        FlagOption("--fix-cuts", "keeps every cut where it is", settings.fixCuts),
        FixOption(settings.fixed, "keeps cut K of enzyme E where it is (both from 1)"),
        WeightOption(settings.weights),
        {"--max-evals", "N", "stops after N evaluations of the score (200000 unless given)",
         [&settings](const std::string& value) {
             if (!ParseInteger(value, settings.maxEvaluations) || settings.maxEvaluations < 1)
                 return ::Fail(ProblemCode::Invalid,
                               "--max-evals " + value + ": give a whole number above 0");
             return Problem{};
         }},
    };
    Words files;
    if (auto end = ReadCommandLine(run, args, options, files)) return *end;
    if (files.size() != 2) return UsageError(run, "optimise needs a work file and an output file");
    const std::string& out = files[1];
    if (int status = LoadWorkFile(run, files[0])) return status;
    WarnTruncated(run);
    Work& w = run.work;
    if (Problem problem = ApplySettings(w, settings)) return Fail(run, problem);
    if (FreeParameterCount(w) > MaxParameters)
        return Fail(run, std::string(TooManyParametersMessage) + " (" +
                             std::to_string(FreeParameterCount(w)) + " free)");
    // The output is opened before the run, so that a name that cannot be written is told at
    // once and not after hours of optimising; it gets its content only at the end.
    CatchStopSignals();
    files::OutputFile output;
    auto cannotWrite = [&](const Problem& problem) {
        return Fail(run, "cannot write " + out + ": " + problem.reason + "; nothing was saved");
    };
    if (Problem problem = files::OpenOutput(output, out)) return cannotWrite(problem);
    WarnTurningCircle(run);

    Progress progress;
    progress.err = &run.err;
    progress.maxEvaluations = settings.maxEvaluations;
    progress.terminal = run.errIsTerminal;
    OptimiseControl control;
    control.context = &progress;
    control.stopWanted = [](void* c, long evaluations) {
        auto* p = static_cast<Progress*>(c);
        p->evaluations = evaluations;
        if (evaluations >= p->maxEvaluations) p->budgetUsed = true;
        if (p->haveBest && evaluations - p->shownAt >= ProgressEvery) ShowProgress(*p);
        return p->budgetUsed || stopSignal != 0;
    };
    control.discardPending = [](void* c) { ++static_cast<Progress*>(c)->runs; };
    control.showScore = [](void* c, double value) {
        auto* p = static_cast<Progress*>(c);
        if (p->haveBest && value >= p->best) return;
        p->best = value;
        p->haveBest = true;
        ShowProgress(*p);
    };
    const Work start = w;
    OptimiseOutcome outcome = Optimise(w, run.cutList, control);
    EndProgress(progress);

    // The map saved is the best on the file's grid, and never worse than the start as saved.
    const GridOutcome saved = SettleOnFileGrid(w, run.cutList, start);
    const std::string text = FormatWork(w);
    std::fwrite(text.data(), 1, text.size(), output.file);
    if (Problem problem = files::FinishOutput(output)) return cannotWrite(problem);
    const char* why = "";
    if (stopSignal != 0)
        why = " (stopped by a signal)";
    else if (outcome.status == OptimiseStatus::Stopped)
        why = " (evaluation budget used up)";
    Warn(run, "score " + FormatFixed(outcome.before, 0, 4) + " -> " +
                  FormatFixed(saved.score, 0, 4) + " after " + std::to_string(outcome.runs) +
                  " run(s), " + std::to_string(outcome.evaluations) + " evaluations" + why +
                  "; saved to " + out);
    if (saved.keptStart && outcome.after < saved.start)
        Warn(run, "no map on the file's grid (cuts with 4 decimals, the size with 3) near the " +
                      FormatFixed(outcome.after, 0, 4) +
                      " found scores below the start map: the start map is saved unchanged");
    else if (saved.keptStart)
        Warn(run, "no map found scores below the start map: the start map is saved unchanged");
    else if (FormatFixed(saved.score, 0, 4) != FormatFixed(outcome.after, 0, 4) &&
             saved.score > outcome.after)
        Warn(run, "the saved map scores " + FormatFixed(saved.score, 0, 4) + ", not the " +
                      FormatFixed(outcome.after, 0, 4) +
                      " found: the file holds its cuts with 4 decimals and its size with 3");
    return stopSignal != 0 ? 128 + stopSignal : 0;
}

} // namespace batch
