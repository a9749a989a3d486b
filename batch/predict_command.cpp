// zuben-batch predict SEQ OUT --enzymes LIST: the work a sequence predicts, saved as OUT for
// ZUBEN to open: the map (size, topology, each enzyme's cuts) and one lane per digest, empty
// or, with --bands, holding the predicted fragments as its bands.
#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/messages.h"
#include "batch/sequence_input.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/files.h"
#include "sequence/letters.h"
#include "sequence/predict.h"

namespace batch {

int RunPredict(BatchRun& run, const Words& args) {
    SequenceReading reading;
    std::string enzymesFile, list, digests, table;
    bool digestsGiven = false, bands = false;
    std::vector<BatchOption> options = SequenceOptions(reading);
    options.push_back(TextOption("--enzymes", "LIST",
                                 "the map's enzymes, names separated by commas (needed)", list));
    options.push_back({"--digests", "\"E1 E2 E1+E2 ...\"",
                       "one lane per digest (default: every single digest and every pair)",
                       [&](const std::string& value) {
                           digests = value;
                           digestsGiven = true;
                           return Problem{};
                       }});
    options.push_back(
        FlagOption("--bands", "gives every lane its predicted fragments as bands", bands));
    options.push_back(TextOption(
        "--table", "ENZ",
        "the letters of ZUBEN's enzyme table ENZ (default: zuben.enz here, if any)", table));
    options.push_back(EnzymesFileOption(enzymesFile));
    Words files;
    if (auto end = ReadCommandLine(run, args, options, files)) return *end;
    if (files.size() != 2)
        return UsageError(run, "predict needs a sequence file and an output file");
    if (list.empty()) return UsageError(run, "predict needs --enzymes LIST");

    EnzymeDatabase database;
    if (int status = LoadEnzymes(run, enzymesFile, database)) return status;
    Prediction prediction;
    if (Problem problem = NamedEnzymes(database, list, true, prediction.enzymes))
        return Fail(run, problem);
    if (digestsGiven)
        if (Problem problem = ParseDigests(digests, prediction.enzymes, prediction.digests))
            return Fail(run, "--digests: " + problem.reason);
    EnzymeTable letters;
    if (int status = LoadLetterTable(run, table, letters)) return status;
    std::vector<std::string> names;
    for (const Enzyme* e : prediction.enzymes)
        names.push_back(e->name);
    prediction.letters = AssignLetters(names, &letters);
    Sequence sequence;
    if (int status = LoadSequence(run, files[0], reading, sequence, prediction.circular))
        return status;
    prediction.name = sequence.name;
    prediction.bases = sequence.bases;
    prediction.bands = bands;
    if (Problem problem = PredictWork(prediction, run.work))
        return Fail(run, files[0] + ": " + problem.reason);

    const std::string& out = files[1];
    for (const std::string& input : {files[0], table, enzymesFile})
        if (!input.empty() && files::SameFile(input, out))
            return Fail(run, out + " is " + input + ", which predict reads; nothing was saved");
    if (Problem problem = files::WriteFile(out, FormatWork(run.work)))
        return Fail(run, "cannot write " + out + ": " + problem.reason + "; nothing was saved");
    Warn(run, "saved " + out + ": " + sequence.name + ", " + std::to_string(sequence.bases.size()) +
                  " bp, " + (prediction.circular ? "circular" : "linear") + ", " +
                  std::to_string(run.work.enzymeCount) + " enzymes, " +
                  std::to_string(run.work.laneCount) + " lanes" +
                  (bands ? " with their bands" : " without bands"));
    return FinishResults(run);
}

} // namespace batch
