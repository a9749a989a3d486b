// The words after a command's name: the file names in order and the options, which may stand
// anywhere among them; "--" ends the options. One parser for every command, each command
// naming the options it takes; and the options several commands share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/command_table.h"
#include "platform/problem.h"

struct Work;

namespace batch {

struct BatchRun;

// One option a command takes.
struct BatchOption {
    const char* name;  // "--weight"
    const char* value; // the value's name in the help ("LANE=W"); null for a flag
    const char* help;  // what it does, one line for "<command> --help"
    // Takes the value (a flag gets ""); a Problem says why a value is refused.
    std::function<Problem(const std::string& value)> take;
};

// Reads args for run.command: the words that are no options go to `files`, every option to
// its `take`, in the order given. Returns an exit status when the command ends here: 0 after
// "--help" (wherever it stands before "--": the command's usage, summary and options on
// run.out), 2 for an unknown option or a value missing (with the usage), 1 for a value
// refused (the first, in the order given). Returns nothing when the command goes on.
std::optional<int> ReadCommandLine(BatchRun& run, const Words& args,
                                   const std::vector<BatchOption>& options, Words& files);

// The help of a command: its usage, its summary and, if it has any, its options.
std::string CommandHelp(const BatchCommand& command, const std::vector<BatchOption>& options);

// --- Options of several commands ---------------------------------------------------------

// Lane weights given by "--weight LANE=W": lane, weight.
using LaneWeights = std::vector<std::pair<long, double>>;
// Cuts given by "--fix E.K": enzyme, cut (each from 1).
using FixedCuts = std::vector<std::pair<long, long>>;

// "--weight LANE=W", repeatable, into `weights`.
BatchOption WeightOption(LaneWeights& weights);
// "--fix E.K", repeatable, into `cuts`; `help` says what fixing does for the command.
BatchOption FixOption(FixedCuts& cuts, const char* help);
// A flag that sets `flag`.
BatchOption FlagOption(const char* name, const char* help, bool& flag);
// An option whose value is kept as it stands in `text`; an empty value is refused.
BatchOption TextOption(const char* name, const char* value, const char* help, std::string& text);

// Gives the lanes of w their weights; a lane the work lacks is refused, and then w keeps the
// weights it had up to that one.
Problem ApplyWeights(Work& w, const LaneWeights& weights);
// Refuses a fixed cut that the map of w does not have.
Problem CheckFixedCut(const Work& w, long enzyme, long cut);

} // namespace batch
