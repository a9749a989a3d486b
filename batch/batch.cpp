// zuben-batch's dispatch: the program's own words (--help, --version, help) and the command
// named by the first word, found in the command table.
#include "batch/batch.h"

#include "batch/messages.h"
#include "mapping/digest.h"
#include "model/work.h"
#include "platform/program_version.h"

namespace batch {

namespace {

// What "zuben-batch --help" prints: the usage, every command with its summary, and what all
// of them share.
std::string ProgramHelp() {
    std::string help = UsageText();
    help += "       zuben-batch help [COMMAND]\n"
            "       zuben-batch --help | --version\n"
            "\ncommands:\n";
    size_t width = 0;
    for (const BatchCommand& command : BatchCommands())
        width = std::max(width, std::string(command.name).size());
    for (const BatchCommand& command : BatchCommands())
        help += "  " + std::string(command.name) +
                std::string(width + 2 - std::string(command.name).size(), ' ') + command.summary +
                "\n";
    help += "\nOptions may stand anywhere after the command; \"--\" ends them. \"zuben-batch help\n"
            "COMMAND\" or \"zuben-batch COMMAND --help\" tells a command's options.\n"
            "Exit status: 0 done; 1 unreadable or invalid input, bad option value or failed\n"
            "save (nothing written); 2 wrong usage; 3 check found the bands not consistent\n"
            "with the sequence; 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped\n"
            "an optimisation (the best map found is saved).\n";
    return help;
}

// "help [COMMAND]": the program's help, or the command's as "COMMAND --help" gives it.
int Help(BatchRun& run, const Words& args) {
    if (args.size() > 1) return UsageError(run, "unexpected argument " + args[1]);
    if (args.empty()) {
        run.out << ProgramHelp();
        return FinishResults(run);
    }
    run.command = FindCommand(args[0]);
    if (run.command == nullptr) return UsageError(run, "unknown command " + args[0]);
    return run.command->run(run, {"--help"});
}

} // namespace

int RunBatch(const Words& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    Work work = DefaultWork();
    CutList cutList;
    BatchRun run{work, cutList, out, err, errIsTerminal};
    if (args.empty()) return UsageError(run, "no command given");
    const std::string& first = args[0];
    const Words rest(args.begin() + 1, args.end());
    if (first == "--help" || first == "help") return Help(run, first == "help" ? rest : Words{});
    if (first == "--version") {
        out << VersionLine("zuben-batch");
        return FinishResults(run);
    }
    run.command = FindCommand(first);
    if (run.command == nullptr) return UsageError(run, "unknown command " + first);
    return run.command->run(run, rest);
}

} // namespace batch
