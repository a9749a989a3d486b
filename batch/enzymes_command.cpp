// zuben-batch enzymes OUT: ZUBEN's enzyme table (zuben.enz) written from the enzyme database,
// every enzyme with a letter of its own: the enzymes named, those sold, or those sold by at
// least N suppliers (the most widely sold first).
#include <algorithm>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/messages.h"
#include "batch/sequence_input.h"
#include "model/capacities.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "sequence/letters.h"

namespace batch {

int RunEnzymes(BatchRun& run, const Words& args) {
    std::string enzymesFile, list;
    bool commercial = false;
    long suppliers = 0;
    std::vector<BatchOption> options = {
        TextOption("--enzymes", "LIST", "these enzymes, in this order (names separated by commas)",
                   list),
        FlagOption("--commercial", "every enzyme someone sells", commercial),
        {"--suppliers", "N", "every enzyme at least N suppliers sell",
         [&suppliers](const std::string& value) {
             if (!ParseInteger(value, suppliers, 1, 100))
                 return ::Fail(ProblemCode::Invalid,
                               "--suppliers " + value + ": give a whole number above 0");
             return Problem{};
         }},
        EnzymesFileOption(enzymesFile)};
    Words files;
    if (auto end = ReadCommandLine(run, args, options, files)) return *end;
    if (files.size() != 1) return UsageError(run, "enzymes needs the table file to write");
    if (int(!list.empty()) + int(commercial) + int(suppliers > 0) != 1)
        return UsageError(run, "say which enzymes: --enzymes LIST, --commercial or --suppliers N");

    EnzymeDatabase database;
    if (int status = LoadEnzymes(run, enzymesFile, database)) return status;
    std::vector<const Enzyme*> enzymes;
    if (!list.empty()) {
        if (Problem problem = NamedEnzymes(database, list, false, enzymes))
            return Fail(run, problem);
        for (const Enzyme* e : enzymes)
            if (e->name.size() > std::size_t(EnzymeNameColumns))
                return Fail(run, e->name + ": ZUBEN's enzyme table holds names of at most " +
                                     std::to_string(EnzymeNameColumns) + " characters");
    } else {
        const int least = commercial ? 1 : int(suppliers);
        int tooLong = 0;
        for (const Enzyme& e : database.enzymes) {
            if (SupplierCount(e) < least) continue;
            if (e.name.size() > std::size_t(EnzymeNameColumns)) {
                ++tooLong;
                continue;
            }
            enzymes.push_back(&e);
        }
        std::stable_sort(enzymes.begin(), enzymes.end(), [](const Enzyme* a, const Enzyme* b) {
            return SupplierCount(*a) > SupplierCount(*b);
        });
        if (tooLong > 0)
            Warn(run, "left out " + std::to_string(tooLong) +
                          " enzyme(s) whose names are longer "
                          "than the " +
                          std::to_string(EnzymeNameColumns) + " characters ZUBEN's table holds");
    }
    if (enzymes.empty())
        return Fail(run, "no enzyme of the database is sold by that many suppliers");
    if (int(enzymes.size()) > MaxTableEnzymes) {
        // The fewest suppliers that give a table ZUBEN holds whole.
        int least = 1;
        for (; least <= 100; ++least)
            if (std::count_if(database.enzymes.begin(), database.enzymes.end(),
                              [&](const Enzyme& e) {
                                  return SupplierCount(e) >= least &&
                                         e.name.size() <= std::size_t(EnzymeNameColumns);
                              }) <= MaxTableEnzymes)
                break;
        return Fail(run, std::to_string(enzymes.size()) +
                             " enzymes chosen; ZUBEN's enzyme table "
                             "holds " +
                             std::to_string(MaxTableEnzymes) +
                             ": name them with --enzymes, or "
                             "try --suppliers " +
                             std::to_string(least));
    }
    std::vector<std::string> names;
    for (const Enzyme* e : enzymes)
        names.push_back(e->name);
    const std::vector<char> letters = AssignLetters(names, nullptr);
    const std::vector<std::string> comments = {
        "Restriction enzymes for ZUBEN, written by zuben-batch enzymes.",
        "From REBASE, the Restriction Enzyme Database, http://rebase.neb.com" +
            (database.version.empty() ? std::string() : ", release " + database.version) + ".",
        "Please cite: " + std::string(RebaseCitation)};
    const std::string& out = files[0];
    if (!enzymesFile.empty() && files::SameFile(enzymesFile, out))
        return Fail(run, out + " is the enzyme file read; nothing was saved");
    if (Problem problem = files::WriteFile(out, FormatEnzymeTableFile(comments, names, letters)))
        return Fail(run, "cannot write " + out + ": " + problem.reason + "; nothing was saved");
    Warn(run, "saved " + out + ": " + std::to_string(names.size()) + " enzymes");
    return FinishResults(run);
}

} // namespace batch
