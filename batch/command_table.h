// The commands of zuben-batch: ONE table, one row per command (name, usage, summary, function).
//
// A new command is ONE file and ONE row, nothing else:
//   1. batch/<name>_command.cpp defines, in namespace batch,
//          int Run<Name>(BatchRun& run, const Words& args)
//      where args are the words after the command's name. It reads them with ReadCommandLine
//      (batch/command_line.h), which also answers "<name> --help" from the row below and the
//      command's options; it loads a work file with LoadWorkFile (batch/work_loading.h),
//      reports through batch/messages.h, writes its results to run.out and returns the exit
//      status: 0 done, 1 bad input or a failed save (reported), 2 wrong usage.
//   2. One row in ZUBEN_BATCH_COMMANDS below, each of its lines ended by a backslash:
//          ROW("name", Run<Name>, "arguments after the name", "one-line summary")
//      A "\n" in the arguments continues the usage on a line of its own, under the first
//      argument. The summary completes "zuben-batch <name> ..." in a few words.
// The function's declaration, the dispatch by name, the usage text of every wrong call,
// "zuben-batch --help", "zuben-batch help <name>" and "zuben-batch <name> --help" all come from
// the row. The rows stand in the order the usage text lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#define ZUBEN_BATCH_COMMANDS(ROW)                                                                  \
    ROW("digest", RunDigest, "WORK",                                                               \
        "prints the fragments of every lane's digest in kB, largest first")                        \
    ROW("score", RunScore, "WORK [--weight LANE=W]...",                                            \
        "prints every lane's score, their total and the weighted total")                           \
    ROW("report", RunReport, "WORK [--full]",                                                      \
        "prints the results report ZUBEN writes (--full: with the lanes)")                         \
    ROW("optimise", RunOptimise,                                                                   \
        "WORK OUT [--fix-size] [--fix-cuts] [--fix E.K]...\n"                                      \
        "[--weight LANE=W]... [--max-evals N]",                                                    \
        "fits the free cuts and the size to the lanes; saves the map as OUT")                      \
    ROW("solve", RunSolve,                                                                         \
        "WORK OUT [--noise PCT] [--resolution PCT] [--lost-below KB]\n"                            \
        "[--tolerance PCT] [--solutions K] [--list N] [--time-limit S]\n"                          \
        "[--threads N] [--free-size] [--fix E.K]... [--by-score]",                                 \
        "finds the maps that explain the lanes, each with its probability; saves the best")        \
    ROW("suggest", RunSuggest,                                                                     \
        "WORK [--max-enzymes N] [--noise PCT] [--resolution PCT]\n"                                \
        "[--lost-below KB] [--tolerance PCT] [--time-limit S] [--threads N]\n"                     \
        "[--free-size] [--fix E.K]...",                                                            \
        "names the digests not run yet that best tell the likeliest maps apart")                   \
    ROW("figure", RunFigure,                                                                       \
        "WORK OUT.svg|OUT.pdf|OUT.png [--gel [--calculated]] [--map] [--circle]\n"                 \
        "[--screen-colours] [--markers FILE] [--marker N] [--scale N]",                            \
        "draws the screen, the virtual gel or the map as an SVG, PDF or PNG figure")               \
    ROW("enzymes", RunEnzymes,                                                                     \
        "OUT (--enzymes LIST | --commercial | --suppliers N)\n"                                    \
        "[--enzymes-file FILE]",                                                                   \
        "writes ZUBEN's enzyme table OUT from the enzyme database (REBASE)")                       \
    ROW("sites", RunSites,                                                                         \
        "SEQ [--enzymes LIST | --commercial | --all] [--cutters N] [--unique]\n"                   \
        "[--circular | --linear] [--record R] [--enzymes-file FILE]",                              \
        "prints where the enzymes cut a sequence: site, number of cuts, positions")                \
    ROW("predict", RunPredict,                                                                     \
        "SEQ OUT --enzymes E1,E2,... [--digests \"E1 E2 E1+E2 ...\"] [--bands]\n"                  \
        "[--table ENZ] [--circular | --linear] [--record R]\n"                                     \
        "[--enzymes-file FILE]",                                                                   \
        "saves as OUT the work a sequence predicts: its map and a lane per digest")                \
    ROW("check", RunCheck,                                                                         \
        "SEQ WORK [--insert START..END] [--tolerance PCT]\n"                                       \
        "[--circular | --linear] [--record R] [--enzymes-file FILE]",                              \
        "tells whether the bands of a work fit the sequence (exit 0) or not (exit 3)")             \
    ROW("choose", RunChoose,                                                                       \
        "SEQ [--insert START..END] [--from TABLE | --commercial]\n"                                \
        "[--max-enzymes N] [--circular | --linear] [--record R]\n"                                 \
        "[--enzymes-file FILE]",                                                                   \
        "ranks single and double digests for a diagnostic gel of a sequence")                      \
    ROW("bands", RunBands,                                                                         \
        "IMAGE [OUT] [--ladder NAME] [--ladder-sizes LIST]\n"                                      \
        "[--ladder-lane K[,K2]] [--lanes N] [--invert] [--work WORK]\n"                            \
        "[--lane-names A,B,...] [--overlay OUT.png] [--tsv OUT.tsv]",                              \
        "finds the lanes and bands of a gel photo, sizes them by the ladder; saves them as OUT")   \
    /* a new row goes above this line, ended like the others by a backslash */

namespace batch {

using Words = std::vector<std::string>;
struct BatchRun;

#define ZUBEN_BATCH_DECLARE(name, function, usage, summary) int function(BatchRun&, const Words&);
ZUBEN_BATCH_COMMANDS(ZUBEN_BATCH_DECLARE)
#undef ZUBEN_BATCH_DECLARE

// One row of the table.
struct BatchCommand {
    const char* name;
    int (*run)(BatchRun& run, const Words& args);
    const char* usage;   // the arguments after the name; "\n" between its lines
    const char* summary; // one line
};

// The rows, in the order of the usage text.
const std::vector<BatchCommand>& BatchCommands();

// The row of the command, or null. Takes the other spellings of a name too ("optimize").
const BatchCommand* FindCommand(std::string_view name);

// The usage of one command, every line ended by "\n": "zuben-batch <name> <usage>" behind
// `lead`, continuation lines indented under the first argument.
std::string CommandUsageLines(const BatchCommand& command, const std::string& lead);

// The usage of the whole program that every wrong call shows: "usage: " and one command after
// the other.
std::string UsageText();

} // namespace batch
