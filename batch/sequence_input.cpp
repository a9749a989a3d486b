// The sequence file, the enzyme database and the enzyme lists of the sequence commands.
#include "batch/sequence_input.h"

#include <algorithm>

#include "batch/batch.h"
#include "batch/messages.h"
#include "model/capacities.h"
#include "platform/file_reading.h"
#include "platform/number_text.h"
#include "sequence/limits.h"
#include "sequence/text_reading.h"

namespace batch {

namespace {

const char* TopologyWord(Topology topology) {
    return topology == Topology::Circular ? "circular" : "linear";
}

} // namespace

std::vector<BatchOption> SequenceOptions(SequenceReading& reading) {
    return {FlagOption("--circular", "reads the sequence as a circle (whatever the file says)",
                       reading.circular),
            FlagOption("--linear", "reads the sequence as linear (whatever the file says)",
                       reading.linear),
            {"--record", "N|NAME",
             "reads that record of a file that holds several (default: the first)",
             [&reading](const std::string& value) {
                 if (value.empty())
                     return ::Fail(ProblemCode::Invalid, "--record: give a number or a name");
                 reading.record = value;
                 return Problem{};
             }}};
}

BatchOption EnzymesFileOption(std::string& path) {
    return TextOption(
        "--enzymes-file", "FILE",
        "takes the enzymes from FILE (REBASE's withrefm format, or a table like the built-in one)",
        path);
}

int LoadSequence(BatchRun& run, const std::string& path, const SequenceReading& reading,
                 Sequence& into, bool& circular) {
    if (reading.circular && reading.linear)
        return UsageError(run, "--circular and --linear: give one of them");
    RecordChoice choice;
    long number = 0;
    if (ParseInteger(reading.record, number, 1, 1L << 30))
        choice.number = int(number);
    else
        choice.name = reading.record;
    if (Problem problem = ReadSequenceFile(path, choice, into)) return Fail(run, problem);
    if (into.recordCount > 1 && reading.record.empty())
        Warn(run, path + " holds " + std::to_string(into.recordCount) +
                      " records; reading the first, '" + into.name +
                      "' (--record N or NAME reads another)");
    if (into.laterSameName > 0)
        Warn(run, path + " holds " + std::to_string(into.laterSameName + 1) +
                      " records named '" + into.name + "'; reading the first, record " +
                      std::to_string(into.recordNumber) + " (--record N reads another)");
    if (reading.circular || reading.linear) {
        circular = reading.circular;
        if (into.topology != Topology::Unknown && !into.topologyIsHint &&
            (into.topology == Topology::Circular) != circular)
            Warn(run, path + " says " + TopologyWord(into.topology) + "; read as " +
                          (circular ? "circular" : "linear") + ", as asked");
        return 0;
    }
    if (into.topology == Topology::Unknown)
        return UsageError(run, path + " does not say whether the sequence is circular or "
                                      "linear: give --circular or --linear");
    circular = into.topology == Topology::Circular;
    if (into.topologyIsHint)
        Warn(run, path + ": the header of '" + into.name +
                      "' says circular, so it is read as a circle (--linear reads it as linear)");
    return 0;
}

int LoadEnzymes(BatchRun& run, const std::string& path, EnzymeDatabase& into) {
    if (path.empty()) {
        into = BundledEnzymes();
        return 0;
    }
    if (Problem problem = LoadEnzymeFile(path, into)) return Fail(run, problem);
    for (const std::string& left : into.leftOut)
        Warn(run, path + ": left out " + left);
    return 0;
}

Problem NamedEnzymes(const EnzymeDatabase& database, const std::string& list, bool cutNeeded,
                     std::vector<const Enzyme*>& into) {
    std::vector<const Enzyme*> named;
    for (std::string_view item : ListItems(list, ", \t")) {
        const std::string name(item);
        const Enzyme* enzyme = FindEnzyme(database, name);
        if (!enzyme)
            return ::Fail(ProblemCode::Invalid, "no enzyme '" + name + "' in the enzyme database");
        if (cutNeeded && !enzyme->cutKnown)
            return ::Fail(ProblemCode::Unsupported, enzyme->name +
                                                        ": REBASE does not say where it "
                                                        "cuts (" +
                                                        SiteNotation(*enzyme) + ")");
        if (std::find(named.begin(), named.end(), enzyme) == named.end()) named.push_back(enzyme);
    }
    if (named.empty()) return ::Fail(ProblemCode::Invalid, "no enzyme named");
    into = std::move(named);
    return {};
}

std::vector<const Enzyme*> KnownEnzymes(const EnzymeDatabase& database, bool all) {
    std::vector<const Enzyme*> enzymes;
    for (const Enzyme& enzyme : database.enzymes)
        if (enzyme.cutKnown && (all || !enzyme.suppliers.empty())) enzymes.push_back(&enzyme);
    return enzymes;
}

int LoadLetterTable(BatchRun& run, const std::string& path, EnzymeTable& into) {
    into = EnzymeTable{};
    const std::string name = path.empty() ? "zuben.enz" : path;
    if (path.empty() && !files::FileExists(name)) return 0;
    std::string text;
    if (Problem problem = files::ReadWholeFile(name, text, MaxTableFileBytes))
        return Fail(run, "cannot read enzyme table " + name + ": " + problem.reason);
    std::string note;
    if (Problem problem = ParseEnzymeTable(text, name, into, note)) return Fail(run, problem);
    if (!note.empty()) Warn(run, note);
    return 0;
}

} // namespace batch
