// zuben-batch sites SEQ: where the enzymes cut a sequence, one enzyme a line, separated by tabs:
// its name, its site in REBASE's notation, the number of cuts and the cut positions (the base
// after which the top strand is cut, from 1). A header line names the columns.
#include <algorithm>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/messages.h"
#include "batch/sequence_input.h"
#include "platform/number_text.h"
#include "sequence/sites.h"

namespace batch {

int RunSites(BatchRun& run, const Words& args) {
    SequenceReading reading;
    std::string enzymesFile, list;
    bool commercial = false, all = false, unique = false;
    long cutters = -1;
    std::vector<BatchOption> options = SequenceOptions(reading);
    options.push_back(
        TextOption("--enzymes", "LIST", "these enzymes only (names separated by commas)", list));
    options.push_back(
        FlagOption("--commercial", "every enzyme someone sells (the default)", commercial));
    options.push_back(FlagOption("--all", "every enzyme of the database whose cut is known", all));
    options.push_back({"--cutters", "N", "only enzymes that cut 1 to N times (0: that do not cut)",
                       [&cutters](const std::string& value) {
                           if (!ParseInteger(value, cutters, 0, 1L << 30))
                               return ::Fail(ProblemCode::Invalid,
                                             "--cutters " + value +
                                                 ": give a whole number, 0 or more");
                           return Problem{};
                       }});
    options.push_back(FlagOption("--unique", "only enzymes that cut once (--cutters 1)", unique));
    options.push_back(EnzymesFileOption(enzymesFile));
    Words files;
    if (auto end = ReadCommandLine(run, args, options, files)) return *end;
    if (files.size() != 1) return UsageError(run, "sites needs one sequence file");
    if (int(!list.empty()) + int(commercial) + int(all) > 1)
        return UsageError(run, "--enzymes, --commercial and --all: give one of them");
    if (unique) {
        if (cutters >= 0 && cutters != 1)
            return UsageError(run, "--unique and --cutters " + std::to_string(cutters));
        cutters = 1;
    }

    EnzymeDatabase database;
    if (int status = LoadEnzymes(run, enzymesFile, database)) return status;
    std::vector<const Enzyme*> enzymes;
    if (!list.empty()) {
        if (Problem problem = NamedEnzymes(database, list, true, enzymes))
            return Fail(run, problem);
    } else {
        enzymes = KnownEnzymes(database, all);
    }
    Sequence sequence;
    bool circular = false;
    if (int status = LoadSequence(run, files[0], reading, sequence, circular)) return status;

    // The enzymes are printed one at a time as the search hands them over, so that it holds no
    // more positions at once than the sequence has bases; beyond --cutters N it keeps none.
    const std::size_t keep = cutters >= 0 ? std::size_t(cutters) : KeepAllCuts;
    run.out << "enzyme\tsite\tcuts\tpositions\n";
    // The positions are written as text into a block of their own and passed on a block at a
    // time: a genome's take 100 MB.
    std::vector<char> text(1 << 16);
    std::size_t used = 0;
    auto put = [&](std::string_view piece) {
        if (used + piece.size() > text.size()) {
            run.out.write(text.data(), std::streamsize(used));
            used = 0;
        }
        if (piece.size() > text.size()) {
            run.out.write(piece.data(), std::streamsize(piece.size()));
            return;
        }
        std::copy(piece.begin(), piece.end(), text.data() + used);
        used += piece.size();
    };
    VisitCuts(sequence.bases, circular, enzymes, keep, SitesHeldBytes(sequence.bases.size()),
              [&](std::size_t e, const PackedCuts& found) {
                  if (found.overflow) return; // more than --cutters N
                  if (cutters == 0 ? found.count != 0 : cutters > 0 && found.count == 0) return;
                  put(enzymes[e]->name + "\t" + SiteNotation(*enzymes[e]) + "\t" +
                      std::to_string(found.count) + "\t");
                  char separator = '\0';
                  ReadCuts(found, [&](std::span<const std::uint32_t> positions) {
                      for (std::uint32_t position : positions) {
                          if (used + 1 + IntegerTextRoom > text.size()) put({});
                          if (separator) text[used++] = separator;
                          separator = ' ';
                          used = std::size_t(WriteInteger(text.data() + used, position) -
                                             text.data());
                      }
                  });
                  put("\n");
              });
    run.out.write(text.data(), std::streamsize(used));
    return FinishResults(run);
}

} // namespace batch
