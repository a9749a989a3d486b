// zuben-batch bands IMAGE [OUT.map] ...: the lanes and bands of a gel photograph (TIFF, PNG or
// JPEG), sized through the ladder, written into the lanes of a work (new, or --work's), as a
// table (--tsv, else on standard output when nothing else is asked for) and as an overlay PNG.
// What was found (the lanes, the ladder lanes and how well they matched) is said on the error
// stream. Every output is opened before any is written, so a name that cannot be written
// leaves all of them as they were.
#include <sstream>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/messages.h"
#include "batch/work_loading.h"
#include "image/band_output.h"
#include "image/gel_analysis.h"
#include "image/gel_calibration.h"
#include "image/image_reader.h"
#include "image/ladders.h"
#include "image/overlay.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace batch {

namespace {

struct BandsSettings {
    std::string ladderName, ladderSizes, work, overlay, tsv;
    std::vector<int> ladderLanes; // 0-based
    std::vector<std::string> laneNames;
    int lanes = 0;
    bool invert = false;
};

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) parts.push_back(part);
    if (!text.empty() && text.back() == ',') parts.push_back("");
    return parts;
}

BatchOption TextOption(const char* name, const char* value, const char* help, std::string& into) {
    return {name, value, help, [&into](const std::string& v) {
                into = v;
                return Problem{};
            }};
}

// "the ladder on the gel: neb-1kb, ...", kept for the life of the program (the help holds it).
const char* LadderHelp() {
    static const std::string help = "the ladder on the gel (this or --ladder-sizes is needed): " + LadderNames();
    return help.c_str();
}

std::vector<BatchOption> Options(BandsSettings& s) {
    return {
        TextOption("--ladder", "NAME", LadderHelp(), s.ladderName),
        TextOption("--ladder-sizes", "LIST", "or the ladder's sizes in kB, as 10,8,6,5,4,3,2,1.5,1,0.5", s.ladderSizes),
        {"--ladder-lane", "K[,K2]", "the ladder's lane(s), counted from 1 at the left (else the best match)",
         [&s](const std::string& v) {
             s.ladderLanes.clear();
             for (const std::string& part : SplitCommas(v)) {
                 long lane = 0;
                 if (!ParseInteger(part, lane, 1, 1000))
                     return ::Fail(ProblemCode::Invalid, "--ladder-lane " + v + ": give one or two lane numbers, as 1,12");
                 s.ladderLanes.push_back(static_cast<int>(lane) - 1);
             }
             if (s.ladderLanes.empty() || s.ladderLanes.size() > 2)
                 return ::Fail(ProblemCode::Invalid, "--ladder-lane " + v + ": give one or two lane numbers, as 1,12");
             return Problem{};
         }},
        {"--lanes", "N", "the number of lanes, when some show too little to be found",
         [&s](const std::string& v) {
             long n = 0;
             if (!ParseInteger(v, n, 1, 64))
                 return ::Fail(ProblemCode::Invalid, "--lanes " + v + ": give a number of lanes from 1 to 64");
             s.lanes = static_cast<int>(n);
             return Problem{};
         }},
        FlagOption("--invert", "turns round which way the bands are taken (bright or dark)", s.invert),
        TextOption("--work", "WORK", "fills the lanes of this work file (else a new work)", s.work),
        {"--lane-names", "A,B,...", "the work lane of each sample lane, left to right; - leaves one out",
         [&s](const std::string& v) {
             s.laneNames = SplitCommas(v);
             return Problem{};
         }},
        TextOption("--overlay", "OUT.png", "writes the photo with the lanes, bands and sizes drawn on it", s.overlay),
        TextOption("--tsv", "OUT.tsv", "writes the table of bands for a spreadsheet", s.tsv),
    };
}

// The ladder the settings name; a Problem for none or both.
Problem ChooseLadder(const BandsSettings& s, Ladder& ladder) {
    if (!s.ladderName.empty() && !s.ladderSizes.empty())
        return ::Fail(ProblemCode::Invalid, "give --ladder or --ladder-sizes, not both");
    if (!s.ladderSizes.empty()) return ParseLadderSizes(s.ladderSizes, ladder);
    if (s.ladderName.empty())
        return ::Fail(ProblemCode::Invalid, "say which ladder runs on the gel: --ladder NAME (" + LadderNames() +
                                                ") or --ladder-sizes LIST");
    const Ladder* found = FindLadder(s.ladderName);
    if (!found)
        return ::Fail(ProblemCode::Invalid, "--ladder " + s.ladderName + ": no such ladder; the built-in ones are " +
                                                LadderNames());
    ladder = *found;
    return {};
}

} // namespace

int RunBands(BatchRun& run, const Words& args) {
    BandsSettings settings;
    Words files;
    if (auto end = ReadCommandLine(run, args, Options(settings), files)) return *end;
    if (files.empty()) return UsageError(run, "bands needs a gel image");
    if (files.size() > 2) return UsageError(run, "unexpected argument " + files[2]);
    const std::string& imagePath = files[0];
    const std::string out = files.size() == 2 ? files[1] : "";
    Ladder ladder;
    if (Problem problem = ChooseLadder(settings, ladder)) return Fail(run, problem);
    if (!settings.work.empty())
        if (int status = LoadWorkFile(run, settings.work)) return status;

    GreyImage image;
    if (Problem problem = ReadImage(imagePath, image)) return Fail(run, Within(imagePath, problem));
    GelOptions options;
    options.lanes = settings.lanes;
    options.invert = settings.invert;
    GelAnalysis gel;
    if (Problem problem = AnalyseGel(image, options, gel)) return Fail(run, Within(imagePath, problem));
    CalibrationReport report;
    if (Problem problem = CalibrateGel(gel, ladder, settings.ladderLanes, report))
        return Fail(run, Within(imagePath, problem));

    Warn(run, imagePath + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) + " " +
                  image.format + ", bands taken as " + (gel.brightBands ? "bright on dark" : "dark on bright") +
                  (gel.invertedByUser ? " (--invert)" : "") + "; " + std::to_string(gel.lanes.size()) + " lanes");
    for (const std::string& note : gel.notes) Warn(run, note);
    for (std::size_t j = 0; j < report.ladderLanes.size(); ++j) {
        const LadderMatch& m = report.matches[j];
        Warn(run, "ladder in lane " + std::to_string(report.ladderLanes[j] + 1) + ": " +
                      std::to_string(m.sizesMatched) + " of " + std::to_string(m.sizesTotal) + " sizes matched" +
                      (m.sizesMerged > 0 ? ", " + std::to_string(m.sizesMerged) + " ran together with a neighbour" : ""));
    }
    for (const std::string& note : report.notes) Warn(run, note);
    if (report.fieldMeasured)
        Warn(run, "the gel ran unevenly across (a smile): the outer lanes ran " +
                      FormatFixed(100 * report.leftRun, 0, 1) + " % and " + FormatFixed(100 * report.rightRun, 0, 1) +
                      " % as far as the middle; taken out by the tilt of the bands");

    WorkLanes lanes;
    lanes.newWork = settings.work.empty();
    lanes.names = settings.laneNames;
    lanes.photoName = imagePath;
    if (Problem problem = CheckLaneNames(gel, lanes)) return Fail(run, problem);
    std::vector<std::string> warnings;
    std::vector<std::string> names = PhotoLaneNames(gel, lanes, run.work);
    if (!out.empty()) {
        if (Problem problem = PutBandsIntoWork(gel, lanes, run.work, warnings)) return Fail(run, problem);
        for (const std::string& warning : warnings) Warn(run, warning);
    }
    const std::string table = FormatBandTable(gel, ladder, names);
    std::string overlay;
    if (!settings.overlay.empty())
        if (Problem problem = EncodeOverlay(image, gel, ladder, overlay)) return Fail(run, problem);

    // Every output opened, and its room tried, before any is written.
    struct Output {
        std::string name, text, what;
        files::OutputFile file;
    };
    std::vector<Output> outputs;
    if (!out.empty()) outputs.push_back({out, FormatWork(run.work), "work", {}});
    if (!settings.tsv.empty()) outputs.push_back({settings.tsv, table, "table", {}});
    if (!settings.overlay.empty()) outputs.push_back({settings.overlay, overlay, "overlay", {}});
    auto cannotWrite = [&](const Output& o, const Problem& problem, const char* saved) {
        for (Output& other : outputs)
            if (other.file.file != nullptr) files::AbandonOutput(other.file);
        return Fail(run, "cannot write " + o.name + ": " + problem.reason + saved);
    };
    for (Output& o : outputs) {
        Problem problem = files::OpenOutput(o.file, o.name);
        if (!problem) problem = files::ProbeOutput(o.file, o.text.size());
        if (problem) return cannotWrite(o, problem, "; nothing was saved");
    }
    for (Output& o : outputs) std::fwrite(o.text.data(), 1, o.text.size(), o.file.file);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (Problem problem = files::FinishOutput(outputs[i].file))
            return cannotWrite(outputs[i], problem, i == 0 ? "; nothing was saved" : "; the files before it were saved");
        Warn(run, outputs[i].what + " saved to " + outputs[i].name);
    }
    if (settings.tsv.empty() && outputs.empty()) run.out << table;
    return FinishResults(run);
}

} // namespace batch
