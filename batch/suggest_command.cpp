// zuben-batch suggest WORK ...: the digest to run next. The search of solve finds the maps that
// explain the lanes, each with its probability; then every digest of up to N of the work's
// enzymes that no lane holds yet is predicted for each of the likeliest maps, with the number of
// maps expected to remain once its bands are seen and the chance that it tells map 1 from map 2.
// The best few are listed, each with the bands the leading maps predict for it.
#include <algorithm>
#include <cmath>
#include <new>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/map_search.h"
#include "batch/messages.h"
#include "batch/work_loading.h"
#include "model/work.h"
#include "platform/number_text.h"
#include "solve/solve.h"
#include "solve/suggest.h"

namespace batch {

namespace {

constexpr double SearchShare = 0.9;   // of the time limit; the prediction takes little
constexpr size_t MaxCandidates = 200; // the likeliest maps the digests are predicted for
constexpr size_t Shown = 5;           // digests listed
constexpr size_t LeadingMaps = 3;     // maps whose bands each digest shows

struct Settings {
    SearchSettings search = DefaultSearchSettings();
    long maxEnzymes = 3;
};

std::vector<BatchOption> SuggestOptionTable(Settings& s) {
    std::vector<BatchOption> table = SearchOptionTable(s.search);
    table.push_back({"--max-enzymes", "N", "digests of up to N enzymes together (3 unless given)",
                     [&s](const std::string& value) {
                         if (!ParseInteger(value, s.maxEnzymes) || s.maxEnzymes < 1 ||
                             s.maxEnzymes > MaxLaneEnzymes)
                             return ::Fail(ProblemCode::Invalid,
                                           "--max-enzymes " + value +
                                               ": give a whole number from 1 to 10");
                         return Problem{};
                     }});
    return table;
}

std::string DigestName(const Work& w, const std::vector<int>& enzymes) {
    std::string name;
    for (int e : enzymes)
        name += (name.empty() ? "" : "+") + w.enzymes[e + 1].name;
    return name;
}

std::string Bands(const std::vector<double>& bands) {
    std::string text;
    for (double b : bands) {
        text += ' ';
        AppendFixed(text, b, 0, 3);
    }
    return text.empty() ? " (no band)" : text;
}

// The maps the digests are weighed over: the likeliest, with their probabilities.
void Candidates(const SolveResult& result, std::vector<SolvedMap>& maps,
                std::vector<double>& probabilities) {
    for (size_t i = 0; i < result.maps.size() && i < MaxCandidates; ++i) {
        maps.push_back(result.maps[i]);
        probabilities.push_back(std::exp(result.maps[i].logLikelihood - result.logTotal));
    }
}

void PrintSuggestions(BatchRun& run, const std::vector<DigestSuggestion>& suggestions,
                      const std::vector<double>& probabilities) {
    for (size_t k = 0; k < suggestions.size() && k < Shown; ++k) {
        const DigestSuggestion& s = suggestions[k];
        run.out << "digest " << k + 1 << ": " << DigestName(run.work, s.enzymes) << ": "
                << FormatFixed(s.expectedSurvivors, 0, 2)
                << " map(s) expected to remain; tells map 1 from map 2 in "
                << FormatFixed(100 * s.separatesFirstTwo, 0, 0) << " % of gels\n";
        for (size_t m = 0; m < s.bands.size() && m < LeadingMaps; ++m)
            run.out << "  map " << m + 1 << " (" << FormatFixed(probabilities[m], 0, 3)
                    << "):" << Bands(s.bands[m]) << "\n";
    }
}

// After a search that found maps: the digests, best first.
int Suggest(BatchRun& run, const Settings& settings, const SolveProblem& problem,
            const SolveResult& result, Clock::time_point started) {
    const SolveOptions& options = settings.search.options;
    std::vector<SolvedMap> maps;
    std::vector<double> probabilities;
    Candidates(result, maps, probabilities);
    const std::string status = StatusText(result, options, Since(started));
    if (maps.empty()) {
        run.out << status << "\n";
        return Fail(run, "no map explains the lanes, so no digest can be weighed");
    }
    SuggestOptions suggest;
    suggest.maxEnzymes = int(settings.maxEnzymes);
    suggest.gel = options.gel;
    suggest.tolerance = result.tolerance;
    const std::vector<DigestSuggestion> suggestions =
        SuggestDigests(problem, maps, probabilities, suggest);
    run.out << result.counted << " map(s) explain the lanes; the likeliest:";
    for (size_t m = 0; m < maps.size() && m < LeadingMaps; ++m)
        run.out << " map " << m + 1 << " " << FormatFixed(probabilities[m], 0, 3);
    run.out << "\n" << status << "\n";
    if (suggestions.empty()) {
        run.out << "every digest of up to " << settings.maxEnzymes
                << " enzyme(s) together is in a lane already\n";
        return 0;
    }
    PrintSuggestions(run, suggestions, probabilities);
    return 0;
}

} // namespace

int RunSuggest(BatchRun& run, const Words& args) {
    const Clock::time_point started = Clock::now();
    Settings settings;
    settings.search.options.mode = SolveMode::Likelihood;
    Words names;
    if (auto end = ReadCommandLine(run, args, SuggestOptionTable(settings), names)) return *end;
    if (names.size() != 1) return UsageError(run, "suggest needs a work file");
    if (int status = LoadWorkFile(run, names[0])) return status;
    SolveProblem problem;
    if (int status = PoseProblem(run, settings.search, problem)) return status;
    CapThreads(run, settings.search.options);
    try {
        const SolveResult result =
            Search(run, problem, settings.search.options, started, SearchShare);
        if (result.status == SolveStatus::BadInput) return Fail(run, result.reason);
        if (result.status == SolveStatus::OutOfMemory) return OutOfMemory(run);
        if (int status = Suggest(run, settings, problem, result, started)) return status;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(run);
    }
    return FinishResults(run);
}

} // namespace batch
