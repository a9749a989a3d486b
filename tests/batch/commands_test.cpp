// The batch commands called in-process through RunBatch: the command table and the help it
// gives, the shared command line, results that cannot be written, and the names of the maps
// solve saves.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "batch/batch.h"
#include "batch/command_table.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/batch_support.h"
#include "tests/support/files.h"
#include "tests/support/mapping_support.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate

using namespace mapping_test;

using Outcome = testsupport::BatchOutcome;

Outcome Batch(const batch::Words& args) {
    return testsupport::RunBatchCommand(args);
}

// The test plasmid saved as a work file in the folder; returns its path.
std::string SavedPlasmid(const testsupport::TemporaryFolder& folder) {
    TestPlasmid(work);
    const std::string map = folder.File("plasmid.map");
    EXPECT_EQ(SaveWork(work, map).reason, "");
    return map;
}

// Every wrong call shows this, and scripts may have read it: it stays as it is.
const char* const Usage =
    "usage: zuben-batch digest WORK\n"
    "       zuben-batch score WORK [--weight LANE=W]...\n"
    "       zuben-batch report WORK [--full]\n"
    "       zuben-batch optimise WORK OUT [--fix-size] [--fix-cuts] [--fix E.K]...\n"
    "                            [--weight LANE=W]... [--max-evals N]\n"
    "       zuben-batch solve WORK OUT [--noise PCT] [--resolution PCT] [--lost-below KB]\n"
    "                         [--tolerance PCT] [--solutions K] [--list N] [--time-limit S]\n"
    "                         [--threads N] [--free-size] [--fix E.K]... [--by-score]\n"
    "       zuben-batch suggest WORK [--max-enzymes N] [--noise PCT] [--resolution PCT]\n"
    "                           [--lost-below KB] [--tolerance PCT] [--time-limit S] [--threads "
    "N]\n"
    "                           [--free-size] [--fix E.K]...\n"
    "       zuben-batch figure WORK OUT.svg|OUT.pdf|OUT.png [--gel [--calculated]] [--map] "
    "[--circle]\n"
    "                          [--screen-colours] [--markers FILE] [--marker N] [--scale N]\n"
    "       zuben-batch enzymes OUT (--enzymes LIST | --commercial | --suppliers N)\n"
    "                           [--enzymes-file FILE]\n"
    "       zuben-batch sites SEQ [--enzymes LIST | --commercial | --all] [--cutters N] "
    "[--unique]\n"
    "                         [--circular | --linear] [--record R] [--enzymes-file FILE]\n"
    "       zuben-batch predict SEQ OUT --enzymes E1,E2,... [--digests \"E1 E2 E1+E2 ...\"] "
    "[--bands]\n"
    "                           [--table ENZ] [--circular | --linear] [--record R]\n"
    "                           [--enzymes-file FILE]\n"
    "       zuben-batch check SEQ WORK [--insert START..END] [--tolerance PCT]\n"
    "                         [--circular | --linear] [--record R] [--enzymes-file FILE]\n"
    "       zuben-batch choose SEQ [--insert START..END] [--from TABLE | --commercial]\n"
    "                          [--max-enzymes N] [--circular | --linear] [--record R]\n"
    "                          [--enzymes-file FILE]\n"
    "       zuben-batch bands IMAGE [OUT] [--ladder NAME] [--ladder-sizes LIST]\n"
    "                         [--ladder-lane K[,K2]] [--lanes N] [--invert] [--work WORK]\n"
    "                         [--lane-names A,B,...] [--overlay OUT.png] [--tsv OUT.tsv]\n";

TEST(BatchCommands, AWrongCallShowsTheUsageOfEveryCommand) {
    EXPECT_EQ(batch::UsageText(), Usage);
    Outcome none = Batch({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, std::string("zuben-batch: no command given\n") + Usage);
    EXPECT_EQ(none.out, "");
    Outcome unknown = Batch({"melt", "x.map"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, std::string("zuben-batch: unknown command melt\n") + Usage);
}

// The options a command's help lists: the first word of each line that starts "  --".
std::vector<std::string> ListedOptions(const std::string& help) {
    std::vector<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) options.push_back(line.substr(2, line.find(' ', 2) - 2));
    return options;
}

// True when the option stands in the usage as a word of its own.
bool InUsage(const std::string& usage, const std::string& option) {
    for (size_t at = usage.find(option); at != std::string::npos; at = usage.find(option, at + 1)) {
        const size_t after = at + option.size();
        const bool starts = at == 0 || std::string("[( |").find(usage[at - 1]) != std::string::npos;
        const bool ends =
            after == usage.size() || std::string(" ]\n").find(usage[after]) != std::string::npos;
        if (starts && ends) return true;
    }
    return false;
}

TEST(BatchCommands, EveryCommandTellsItsUsageAndOptionsBothWays) {
    std::set<std::string> names;
    for (const batch::BatchCommand& command : batch::BatchCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(names.insert(command.name).second) << "two rows of one name";
        EXPECT_EQ(batch::FindCommand(command.name), &command);
        EXPECT_EQ(std::string(command.summary).find('\n'), std::string::npos);
        Outcome asked = Batch({"help", command.name});
        Outcome flag = Batch({command.name, "--help"});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(flag.status, 0);
        EXPECT_EQ(asked.err + flag.err, "");
        EXPECT_EQ(asked.out, flag.out);
        EXPECT_EQ(asked.out.rfind(batch::CommandUsageLines(command, "usage: "), 0), 0u)
            << asked.out;
        // Every option the command takes is in its usage line, as the usage text shows it:
        // optional ("[--weight"), one of several ("| --all"), or needed (" --enzymes").
        for (const std::string& option : ListedOptions(asked.out))
            EXPECT_TRUE(InUsage(command.usage, option)) << option;
    }
    EXPECT_EQ(ListedOptions(Batch({"solve", "--help"}).out).size(), 11u);
    EXPECT_EQ(ListedOptions(Batch({"suggest", "--help"}).out).size(), 9u);
    // The program's own help lists every command with its summary, behind the usage.
    Outcome help = Batch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(Usage, 0), 0u) << help.out;
    for (const batch::BatchCommand& command : batch::BatchCommands())
        EXPECT_NE(help.out.find(std::string("  ") + command.name + " "), std::string::npos);
    EXPECT_EQ(Batch({"help"}).out, help.out);
    EXPECT_EQ(Batch({"optimize", "--help"}).out, Batch({"optimise", "--help"}).out);
}

// The installed manual names every command of the table, in its synopsis and its list of
// commands, and the exit status of the clone check.
TEST(BatchCommands, TheManualPageTellsEveryCommand) {
    const std::string page =
        testsupport::ReadFile(std::string(ZUBEN_SOURCE_DIR) + "/docs/man/zuben-batch.1");
    for (const batch::BatchCommand& command : batch::BatchCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_NE(page.find("\n.B zuben\\-batch " + std::string(command.name) + "\n"),
                  std::string::npos);
        EXPECT_NE(page.find("\n.TP\n.B " + std::string(command.name) + "\n"), std::string::npos);
    }
    const std::string status = page.substr(page.find(".SH EXIT STATUS"));
    EXPECT_NE(status.find("3\n.B check\n"), std::string::npos) << status;
    EXPECT_NE(status.find("SIGHUP"), std::string::npos) << status;
}

TEST(BatchCommands, VersionIsTheSuitesOne) {
    Outcome version = Batch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zuben-batch ") + ZUBEN_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(BatchCommands, HelpIsAnOptionUntilTheOptionsEnd) {
    testsupport::TemporaryFolder folder{"batch"};
    const std::string map = SavedPlasmid(folder);
    struct Case {
        batch::Words args;
        int status;
        std::string out, err; // the start of each
    } cases[] = {
        {{"score", map, "--weight", "1=2", "--help"}, 0, "usage: zuben-batch score WORK", ""},
        {{"score", "--weight", "9=1", "--help"}, 0, "usage: zuben-batch score WORK", ""},
        {{"digest", "--", "--help"}, 1, "", "zuben-batch: cannot read work file --help: "},
        {{"optimise", map, "out", "--max-evals", "--help"},
         1,
         "",
         "zuben-batch: --max-evals --help: give a whole number above 0\n"},
        {{"report", map, "--help", "--brief"}, 0, "usage: zuben-batch report WORK", ""},
        {{"report", map, "--brief"}, 2, "", "zuben-batch: unknown option --brief\nusage: "},
        {{"score", map, "--weight"}, 2, "", "zuben-batch: --weight needs a value\nusage: "},
        // A score times 1e308 would be printed with some 300 digits.
        {{"optimise", map, "out", "--weight", "1=1e308"},
         1,
         "",
         "zuben-batch: --weight 1=1e308: a weight must be at most 1000000\n"},
        {{"help", "melt"}, 2, "", "zuben-batch: unknown command melt\nusage: "},
        {{"help", "digest", "score"}, 2, "", "zuben-batch: unexpected argument score\nusage: "},
    };
    for (const Case& c : cases) {
        std::string call;
        for (const std::string& word : c.args)
            call += word + " ";
        SCOPED_TRACE(call);
        Outcome outcome = Batch(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out.rfind(c.out, 0), 0u) << outcome.out;
        EXPECT_EQ(outcome.err.rfind(c.err, 0), 0u) << outcome.err;
        if (c.out.empty()) {
            EXPECT_EQ(outcome.out, "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(outcome.err, "");
        }
    }
}

TEST(BatchCommands, ResultsThatCannotBeWrittenAreAFailure) {
    testsupport::TemporaryFolder folder{"batch"};
    const std::string map = SavedPlasmid(folder);
    for (const batch::Words& args : {batch::Words{"digest", map}, batch::Words{"score", map},
                                     batch::Words{"report", map, "--full"}, batch::Words{"--help"},
                                     batch::Words{"solve", "--help"}}) {
        SCOPED_TRACE(args[0]);
        std::ostringstream broken, err;
        broken.setstate(std::ios::badbit); // as a full disk or a closed pipe leaves it
        EXPECT_EQ(batch::RunBatch(args, broken, err, false), 1);
        EXPECT_EQ(err.str(), "zuben-batch: cannot write to standard output\n");
    }
}

TEST(BatchCommands, SolveNamesTheFurtherMapsBeforeTheExtensionOfTheLastPart) {
    // Two maps of 10 kB explain the lanes: A at 2 and 5 or at 3 and 5, B at 7.
    StartWork(work, 10, false);
    AddEnzyme(work, "A", 'A', {});
    AddEnzyme(work, "B", 'B', {});
    AddLane(work, "A", {1}, {5, 3, 2});
    AddLane(work, "B", {2}, {7, 3});
    AddLane(work, "AB", {1, 2}, {3, 3, 2, 2});
    testsupport::TemporaryFolder folder{"batch"};
    const std::string map = folder.File("two.map");
    ASSERT_EQ(SaveWork(work, map).reason, "");
    ASSERT_EQ(mkdir(folder.File("maps.v1").c_str(), 0755), 0);
    const struct {
        const char* out;
        const char* second;
    } names[] = {
        {"solved.map", "solved-2.map"},
        {"maps.v1/plain", "maps.v1/plain-2"},
        {"maps.v1/.map", "maps.v1/.map-2"},
        {"solved.tar.gz", "solved.tar-2.gz"},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.out);
        Outcome solved =
            Batch({"solve", map, folder.File(name.out), "--tolerance", "0", "--solutions", "2"});
        ASSERT_EQ(solved.status, 0) << solved.err;
        EXPECT_NE(solved.out.find("map 2: probability"), std::string::npos) << solved.out;
        EXPECT_TRUE(testsupport::PathExists(folder.File(name.out)));
        EXPECT_TRUE(testsupport::PathExists(folder.File(name.second)));
        EXPECT_NE(solved.err.find("map 2 saved to " + folder.File(name.second) + "\n"),
                  std::string::npos)
            << solved.err;
    }
    // Solving again from map 2 into the same names would put the new map 2 over the work read.
    const std::string second = testsupport::ReadFile(folder.File("solved-2.map"));
    Outcome again = Batch({"solve", folder.File("solved-2.map"), folder.File("solved.map"),
                           "--tolerance", "0", "--solutions", "2"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "zuben-batch: map 2 would be saved to " + folder.File("solved-2.map") +
                             ", the work file solve reads: give OUT another name; nothing was "
                             "saved\n");
    EXPECT_EQ(testsupport::ReadFile(folder.File("solved-2.map")), second);
}

} // namespace
