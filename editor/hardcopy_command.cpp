// The "hardcopy screen" command: the "print screen" menu that asks what to make, and the
// carrying out once the global menu is off the screen: an ORVA metafile, the user's own print
// command on "zuben.orv", or a raster dump of the screen in black and white.
#include <string>
#include <vector>

#include "editor/colours.h"
#include "editor/command_menu.h"
#include "editor/hardcopy_command.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "output/drawing_layer.h"
#include "output/printer_raster.h"
#include "platform/file_reading.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "toolkit/dialogs.h"
#include "toolkit/graphics_startup.h"
#include "toolkit/mouse.h"

namespace {

inline constexpr int HardcopyNameTyped = 50;   // characters typed for a name
inline constexpr int HardcopyNameLength = FileNameLength; // characters of a name kept
inline constexpr int DoneWidth = 14;           // "hardcopy done", "print done"
inline constexpr int FailureWidth = 40;
const char* const SpecialPrintFile = "zuben.orv";

// Records one redraw of the screen into fileName. A wanted monochrome picture is drawn in
// black and white with the colours kept in memory and brought back afterwards; when
// monochrome mode is already on, the screen as it is is recorded once. The writer's problem
// when the metafile could not be written.
Problem RecordScreen(const std::string& fileName, bool monochromeWanted) {
    bool switchColours = monochromeWanted && !zuben.settings.monochrome;
    if (switchColours) EnterMonochrome();
    static_cast<void>(drawing::StartRecording(fileName)); // StopRecording says it again
    DrawScreen();
    Problem written = drawing::StopRecording();
    if (switchColours) {
        LeaveMonochrome();
        DrawScreen();
    }
    return written;
}

// The user's print command: the one beside the tables when there is one, else the one found
// along PATH; "" when there is none. A name beside the tables in the current directory is given
// as "./zu_print", so that it is not looked for along PATH.
std::string SpecialPrintProgram() {
    std::string program = zuben.tables.folder + "zu_print";
    if (!files::FileExists(program)) return process::FindProgram("zu_print");
    return program.find('/') == std::string::npos ? "./" + program : program;
}

// The print command gets the metafile and the typed name as two arguments of their own, so no
// shell ever reads the name. It is run only when it is the user's own (theirs or root's, and
// changed by nobody else): a folder received from someone else may hold a zu_print of theirs.
void SpecialPrint(const PendingHardcopy& request) {
    const std::string program = SpecialPrintProgram();
    if (!program.empty()) {
        if (Problem problem = process::CheckOwnProgram(program)) {
            MessageAtCentre("nothing printed: " + problem.reason, FailureWidth);
            return;
        }
    }
    if (RecordScreen(SpecialPrintFile, request.monochromeWanted)) {
        MessageAtCentre(std::string("nothing printed: ") + SpecialPrintFile +
                            " could not be written",
                        FailureWidth);
        return;
    }
    process::Options options;
    options.quiet = true; // its output would only disturb the screen
    std::string problem = process::Problem(
        "zu_print",
        process::Run({program.empty() ? "zu_print" : program, SpecialPrintFile, request.fileName},
                     options));
    if (problem.empty())
        MessageAtCentre("print done", DoneWidth);
    else
        MessageAtCentre("print failed: " + problem, FailureWidth);
}

void RasterHardcopy(const PendingHardcopy& request) {
    const Configuration& config = zuben.settings.config;
    HideMouseCursor();
    bool wasMonochrome = zuben.settings.monochrome;
    if (!wasMonochrome) {
        EnterMonochrome();
        DrawScreen();
    }
    PrintArea area = WholeScreenArea();
    area.paperColours[1] = config.c_screen.background; // only the screen background is paper
    const Problem problem = DumpScreen(GetPrinterDefinition(config.printerType), area,
                                       request.toPrinter ? "1" : request.fileName);
    if (!wasMonochrome) {
        LeaveMonochrome();
        DrawScreen();
    }
    ShowMouseCursor();
    if (!problem)
        MessageAtCentre("hardcopy done", DoneWidth);
    else
        MessageAtCentre("hardcopy failed: " + problem.reason, FailureWidth);
}

} // namespace

bool HardcopyComplete(const PendingHardcopy& request) {
    return (request.raster || request.metafile || request.specialPrint) &&
           (request.toPrinter || !request.fileName.empty());
}

namespace {

// One answer of the "print screen" menu: the request it makes, and the name last typed.
struct PrintScreenRun {
    PendingHardcopy request;
    std::string* fileName = nullptr;
};

void ToPrinter(PrintScreenRun& run, const Choice&) {
    run.request.raster = true;
    run.request.toPrinter = true;
}

void ToFile(PrintScreenRun& run, const Choice& c) {
    run.request.raster = true;
    *run.fileName = InputText(c.x, c.y, "", HardcopyNameTyped, "Hardcopy-filename",
                              zuben.settings.config.c_message);
}

// A metafile (ORVA) or the print command: the name typed, then what the name is for.
void AskName(PrintScreenRun& run, const Choice& c, const char* prompt, bool metafile,
             bool monochrome) {
    std::string answer =
        InputText(c.x, c.y, "", HardcopyNameTyped, prompt, zuben.settings.config.c_message);
    TrimBlanks(answer);
    *run.fileName = answer;
    if (answer.empty()) return;
    run.request.metafile = metafile;
    run.request.specialPrint = !metafile;
    run.request.monochromeWanted = monochrome;
}

void Orva(PrintScreenRun& run, const Choice& c) {
    AskName(run, c, "ORVA-filename", true, false);
}

void MonochromeOrva(PrintScreenRun& run, const Choice& c) {
    AskName(run, c, "ORVA-filename", true, true);
}

void SpecialPrintItem(PrintScreenRun& run, const Choice& c) {
    AskName(run, c, "Output-filename", false, false);
}

void MonochromeSpecialPrint(PrintScreenRun& run, const Choice& c) {
    AskName(run, c, "Output-filename", false, true);
}

void QuitPrintScreen(PrintScreenRun&, const Choice&) {}

const MenuItem<PrintScreenRun> PrintScreenItems[] = {
    {"hardcopy to printer", ToPrinter},
    {"hardcopy to file", ToFile},
    {"ORVA to file", Orva},
    {"Monochrome ORVA", MonochromeOrva},
    {"special PRINT", SpecialPrintItem},
    {"Mono special PRINT", MonochromeSpecialPrint},
    {"* quit this menu *", QuitPrintScreen},
};

} // namespace

MenuDefinition PrintScreenMenu() {
    return ItemMenu("print screen", PrintScreenItems, 20);
}

PendingHardcopy HardcopyMenu(int x, int y, std::string& fileName) {
    PrintScreenRun run;
    run.fileName = &fileName;
    // "* quit this menu *", Esc, or a menu that could not open ask for nothing.
    ChooseAndRun(x, y, PrintScreenMenu(), PrintScreenItems, zuben.settings.config.c_2_lev, run);
    PendingHardcopy& request = run.request;
    TrimBlanks(fileName);
    if (fileName.size() > HardcopyNameLength) fileName.resize(HardcopyNameLength);
    request.fileName = fileName;
    // A file the hardcopy writes: never the work file, and an existing file only when the user
    // says so; else the request is dropped. The name handed to the print command counts too:
    // the bundled zu_print writes a name ending in .ps or .eps (a print queue is no file here).
    const bool writesTheName =
        (request.raster && !request.toPrinter) || request.metafile || request.specialPrint;
    if (writesTheName && !fileName.empty() && !MayWriteOutput(x, y, fileName))
        return PendingHardcopy{};
    return request;
}

void CarryOutHardcopy(const PendingHardcopy& request) {
    if (!HardcopyComplete(request)) return;
    if (request.metafile) {
        if (RecordScreen(request.fileName, request.monochromeWanted))
            MessageAtCentre("the metafile " + request.fileName + " could not be written",
                            FailureWidth);
        else
            TellSaved(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2, request.fileName);
    } else if (request.specialPrint) {
        SpecialPrint(request);
    } else {
        RasterHardcopy(request);
    }
}
