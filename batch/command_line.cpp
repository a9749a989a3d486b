// The one parser of the words after a command's name, and the options several commands share.
#include "batch/command_line.h"

#include <algorithm>
#include <cctype>

#include "batch/batch.h"
#include "batch/messages.h"
#include "model/capacities.h"
#include "model/work.h"
#include "platform/number_text.h"

namespace batch {

namespace {

// An option: a word that starts with "--".
bool IsOption(const std::string& word) {
    return word.size() >= 2 && word.compare(0, 2, "--") == 0;
}

const BatchOption* FindOption(const std::vector<BatchOption>& options, const std::string& name) {
    for (const BatchOption& option : options)
        if (name == option.name) return &option;
    return nullptr;
}

// True when "--help" stands among the options, before any "--" (the value of an option that
// takes one is no option).
bool HelpAsked(const Words& args, const std::vector<BatchOption>& options) {
    for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--help") return true;
        const BatchOption* option = FindOption(options, args[i]);
        if (option != nullptr && option->value != nullptr) ++i;
    }
    return false;
}

// "--weight LANE=W" as the user wrote it (for the messages), with its value.
std::string Given(const char* option, const std::string& value) {
    return std::string(option) + " " + value;
}

} // namespace

std::optional<int> ReadCommandLine(BatchRun& run, const Words& args,
                                   const std::vector<BatchOption>& options, Words& files) {
    if (HelpAsked(args, options)) {
        run.out << CommandHelp(*run.command, options);
        return FinishResults(run);
    }
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || !IsOption(word)) {
            files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const BatchOption* option = FindOption(options, word);
        if (option == nullptr) return UsageError(run, "unknown option " + word);
        std::string value;
        if (option->value != nullptr) {
            if (i + 1 >= args.size()) return UsageError(run, word + " needs a value");
            value = args[++i];
        }
        if (Problem problem = option->take(value)) return Fail(run, problem);
    }
    return std::nullopt;
}

std::string CommandHelp(const BatchCommand& command, const std::vector<BatchOption>& options) {
    std::string help = CommandUsageLines(command, "usage: ");
    std::string summary = command.summary;
    if (!summary.empty()) summary[0] = char(std::toupper(static_cast<unsigned char>(summary[0])));
    help += summary + ".\n";
    if (options.empty()) return help;
    auto shown = [](const BatchOption& option) {
        return option.value == nullptr ? std::string(option.name)
                                       : std::string(option.name) + " " + option.value;
    };
    size_t width = 0;
    for (const BatchOption& option : options)
        width = std::max(width, shown(option).size());
    help += "\noptions:\n";
    for (const BatchOption& option : options) {
        std::string left = shown(option);
        help += "  " + left + std::string(width + 2 - left.size(), ' ') + option.help + "\n";
    }
    return help;
}

BatchOption WeightOption(LaneWeights& weights) {
    return {"--weight", "LANE=W",
            "counts lane LANE's score W times in the weighted total (1 unless given)",
            [&weights](const std::string& value) {
                const size_t eq = value.find('=');
                long lane = 0;
                double weight = 0;
                if (eq == std::string::npos || !ParseInteger(value.substr(0, eq), lane) ||
                    !ParseReal(value.substr(eq + 1), weight))
                    return ::Fail(ProblemCode::Invalid,
                                  Given("--weight", value) +
                                      ": give lane number and weight as LANE=W");
                if (weight < 0)
                    return ::Fail(ProblemCode::Invalid,
                                  Given("--weight", value) + ": a weight must be 0 or more");
                if (weight > MaxLaneWeight)
                    return ::Fail(ProblemCode::Invalid,
                                  Given("--weight", value) + ": a weight must be at most 1000000");
                weights.emplace_back(lane, weight);
                return Problem{};
            }};
}

BatchOption FixOption(FixedCuts& cuts, const char* help) {
    return {"--fix", "E.K", help, [&cuts](const std::string& value) {
                const size_t dot = value.find('.');
                long enzyme = 0, cut = 0;
                if (dot == std::string::npos || !ParseInteger(value.substr(0, dot), enzyme) ||
                    !ParseInteger(value.substr(dot + 1), cut))
                    return ::Fail(ProblemCode::Invalid,
                                  Given("--fix", value) +
                                      ": give enzyme and cut as E.K, for example 2.3");
                cuts.emplace_back(enzyme, cut);
                return Problem{};
            }};
}

BatchOption FlagOption(const char* name, const char* help, bool& flag) {
    return {name, nullptr, help, [&flag](const std::string&) {
                flag = true;
                return Problem{};
            }};
}

// An empty value (a shell variable left unset: --insert "$INSERT") is refused rather than
// taken as the option left out, which would quietly do something else than asked.
BatchOption TextOption(const char* name, const char* value, const char* help, std::string& text) {
    return {name, value, help, [name, value, &text](const std::string& given) {
                if (given.empty())
                    return ::Fail(ProblemCode::Invalid,
                                  std::string(name) + ": give " + value + ", not an empty value");
                text = given;
                return Problem{};
            }};
}

Problem ApplyWeights(Work& w, const LaneWeights& weights) {
    for (auto [lane, weight] : weights) {
        if (lane < 1 || lane > w.laneCount)
            return ::Fail(ProblemCode::Invalid,
                          "--weight: the work has no lane " + std::to_string(lane));
        w.laneWeights[lane] = weight;
    }
    return {};
}

Problem CheckFixedCut(const Work& w, long enzyme, long cut) {
    if (enzyme < 1 || enzyme > w.enzymeCount || cut < 1 || cut > w.enzymes[enzyme].cutCount)
        return ::Fail(ProblemCode::Invalid, "--fix " + std::to_string(enzyme) + "." +
                                                std::to_string(cut) + ": the map has no such cut");
    return {};
}

} // namespace batch
