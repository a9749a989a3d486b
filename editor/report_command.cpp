// The "report results" command: destination menu, file name, full or short report, output.
#include "editor/report_command.h"

#include <string>

#include "editor/command_menu.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "mapping/report.h"
#include "model/work.h"
#include "model/configuration.h"
#include "platform/files.h"
#include "platform/printing.h"
#include "toolkit/dialogs.h"
#include "toolkit/graphics_startup.h"

namespace {

inline constexpr int ReportNameLength = 30;
inline constexpr int MessageWidth = 40;

// Where the report goes: the print queue ("lp") or a file named by the user, empty for none.
struct DestinationRun {
    bool printer = false;
    std::string fileName;
};

void ToPrinter(DestinationRun& run, const Choice&) {
    run.printer = true;
}

void ToFile(DestinationRun& run, const Choice& c) {
    std::string name = InputText(c.x, c.y, "zuben.out", ReportNameLength,
                                 "filename:", zuben.settings.config.c_2_lev);
    TrimBlanks(name);
    if (!name.empty() && MayWriteOutput(c.x, c.y, name)) run.fileName = name;
}

void QuitDestination(DestinationRun&, const Choice&) {}

const MenuItem<DestinationRun> DestinationItems[] = {
    {"to printer (LPT1)", ToPrinter},
    {"to file", ToFile},
    {"* quit menu *", QuitDestination},
};

} // namespace

std::string PrintFailedMessage(const std::string& problem) {
    return "The report was not printed: the print queue did not take it (" + problem + ").";
}

std::string WriteFailedMessage(const std::string& fileName, const Problem& problem) {
    return "The report could not be written to " + fileName + ": " + problem.reason + ".";
}

MenuDefinition DestinationMenu() {
    // As wide as its first entry.
    return ItemMenu("report mapping results", DestinationItems,
                    static_cast<int>(std::string(DestinationItems[0].text).size()));
}

void ReportResults(int x, int y) {
    const Configuration& config = zuben.settings.config;
    DestinationRun run;
    ChooseAndRun(x, y, DestinationMenu(), DestinationItems, config.c_2_lev, run);
    if (!run.printer && run.fileName.empty()) return;
    const std::string& name = run.fileName;
    bool full = AskYesNo(x, y, false, "full report?", config.c_yesno);
    std::string report = FormatReport(zuben.map.work, full);
    if (run.printer) {
        if (Problem problem = printing::PrintText(report))
            MessageBox(x, y, PrintFailedMessage(problem.reason), MessageWidth, config.c_message);
    } else if (Problem problem = files::WriteFile(name, report)) {
        MessageBox(x, y, WriteFailedMessage(name, problem), MessageWidth, config.c_message);
    } else {
        TellSaved(x, y, name);
    }
}
