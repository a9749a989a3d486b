// The GLOBAL MENU and its commands, the texts of the program's fixed menus, and the shell.
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "editor/command_menu.h"
#include "editor/evaluate_menu.h"
#include "editor/global_menu.h"
#include "editor/hardcopy_command.h"
#include "editor/marker_menu.h"
#include "editor/choose_menu.h"
#include "editor/preferences_menu.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "editor/save_first_menu.h"
#include "editor/report_command.h"
#include "editor/screen.h"
#include "model/configuration.h"
#include "model/work.h"
#include "output/drawing_layer.h"
#include "platform/graphics.h"
#include "platform/install_paths.h"
#include "platform/process.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"
#include "toolkit/mouse.h"

namespace {

constexpr int AboutFirstWidth = 60;
constexpr int AboutSecondWidth = 39;
constexpr int MessageWidth = 40;
constexpr int QuitEntryWidth = 18; // the global and colour menus: "* quit this menu *"

// One run of the global menu: what the chosen commands leave to be done once it has closed.
struct GlobalMenuRun : MenuRun {
    bool newWork = false;
    bool spawn = false;
    // May be set without close: the redraw then waits, however many further commands are chosen,
    // until the menu closes.
    bool redraw = false;
    PendingHardcopy hardcopy;
};

// ---- The items, in the order of the menu -------------------------------------------------

void NewMap(GlobalMenuRun& run, const Choice&) {
    run.newWork = true;
    run.redraw = true;
    run.close = true;
}

void HardcopyScreen(GlobalMenuRun& run, const Choice& choice) {
    PendingHardcopy request = HardcopyMenu(choice.x, choice.y, zuben.session.hardcopyFileName);
    if (HardcopyComplete(request)) {
        run.hardcopy = request;
        run.close = true;
    }
}

void ReportResultsItem(GlobalMenuRun&, const Choice& choice) {
    ReportResults(choice.x, choice.y);
}

void SaveWorkItem(GlobalMenuRun&, const Choice& choice) {
    AskAndSaveWork(choice.x, choice.y, zuben.settings.config.defaultWorkFile);
}

// A work changed since it was saved is offered to be saved first; cancelled, the menu stays.
void LoadSavedWork(GlobalMenuRun& run, const Choice& choice) {
    const int x = choice.x, y = choice.y;
    const Configuration& config = zuben.settings.config;
    if (!SaveChangesFirst(x, y)) return;
    std::string name = ChooseFile(x, y, config.workFilePath + "*.map", config.c_2_lev);
    TrimBlanks(name);
    LoadWorkTold(x, y, name);
    run.redraw = true;
    run.close = true;
}

void Dudovor(GlobalMenuRun& run, const Choice& choice) {
    EvaluateMap(choice.x, choice.y);
    run.redraw = true;
    run.close = true;
}

void Preferences(GlobalMenuRun& run, const Choice& choice) {
    if (RunPreferencesMenu(choice.x, choice.y)) run.redraw = true;
}

void NewMarker(GlobalMenuRun& run, const Choice& choice) {
    if (ChooseMarker(choice.x, choice.y)) run.redraw = true;
}

void ToggleCircular(GlobalMenuRun& run, const Choice& choice) {
    Work& work = zuben.map.work;
    work.circular = AskYesNo(choice.x, choice.y, work.circular, "is sequence circular",
                             zuben.settings.config.c_yesno);
    run.redraw = true;
}

// The name, version and notice, and the guide's place on a line of its own (the box as wide
// as the place needs, up to the widest line); then how to reach the menus.
void AboutZuben(GlobalMenuRun&, const Choice& choice) {
    const int x = choice.x, y = choice.y;
    const Configuration& config = zuben.settings.config;
    const std::string guide = installed::GuideFile();
    // Each line of the box one character short of its width and filled with blanks, so that
    // the box breaks the text exactly there.
    const int width =
        IntMin(IntMax(AboutFirstWidth, static_cast<int>(guide.size()) + 1), WidestMessageLine);
    const std::size_t line = static_cast<std::size_t>(width) - 1;
    std::string text;
    auto add = [&text, line](const std::string& part) {
        for (std::size_t from = 0; from < part.size(); from += line) {
            const std::string piece = part.substr(from, line);
            text += piece + std::string(line + 1 - piece.size(), ' ');
        }
    };
    std::string lines[MaxTextLines + 1];
    const int count = BreakText(std::string("ZUBEN ") + ZubenVersion +
                                    ", restriction mapping from gel fragment sizes. Its user "
                                    "guide:",
                                static_cast<int>(line), lines);
    for (int i = 1; i <= count; i++)
        add(lines[i]);
    add(guide.empty() ? "zuben.md in the docs folder of the sources" : guide);
    MessageBox(x, y, text, width, config.c_message);
    MessageBox(x, y, "The keys G, M and L open the menus; Esc leaves a dialog.", AboutSecondWidth,
               config.c_message);
}

void SpawnToDos(GlobalMenuRun& run, const Choice&) {
    run.spawn = true;
    run.redraw = true;
    run.close = true;
}

// The work is saved whatever the answer; an exit whose save failed does not happen, so that
// the work can still be saved under another name.
void ExitProgram(GlobalMenuRun& run, const Choice& choice) {
    const int x = choice.x, y = choice.y;
    RingBell();
    bool yes = AskYesNo(x, y, false, "REALLY exit ?", zuben.settings.config.c_yesno);
    bool saved = SaveWorkOnExit(x, y);
    zuben.session.exitRequested = yes && saved;
    run.close = zuben.session.exitRequested;
}

void QuitThisMenu(GlobalMenuRun& run, const Choice&) {
    run.close = true;
}

const MenuItem<GlobalMenuRun> GlobalItems[] = {
    {"new map", NewMap},
    {"hardcopy screen", HardcopyScreen},
    {"report results", ReportResultsItem},
    {"save work", SaveWorkItem},
    {"load saved work", LoadSavedWork},
    {"DUDOVOR", Dudovor},
    {"preferences", Preferences},
    {"new marker", NewMarker},
    {"toggle circular", ToggleCircular},
    {"about ZUBEN", AboutZuben},
    {"spawn to DOS", SpawnToDos},
    {"* exit program *", ExitProgram},
    {"* quit this menu *", QuitThisMenu},
};
// ---- The shell -------------------------------------------------------------------------------

// The user's shell on the program's terminal with the window hidden; without a terminal the
// desktop's terminal emulator. Back in graphics mode the caller redraws the screen.
void RunShell() {
    const bool terminal = process::HaveTerminal();
    const std::string emulator = terminal ? "" : process::FindProgram("x-terminal-emulator");
    if (!terminal && emulator.empty()) {
        MessageAtCentre("no terminal is available for a shell", MessageWidth);
        return;
    }
    HideMouseCursor();
    drawing::RestoreCrtMode();
    process::Outcome outcome;
    if (terminal) {
        const char* shell = std::getenv("SHELL");
        std::string program = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
        std::printf("Type \"exit\" to return to ZUBEN.\n");
        std::fflush(stdout);
        process::Options options;
        options.interactive = true;
        outcome = process::Run({program}, options);
    } else {
        process::Options options;
        options.quiet = true;
        outcome = process::Run({emulator}, options);
    }
    ReenterGraphicsMode(zuben.screen.graphics.GraphMode);
    InitMouse(zuben.screen.graphics.SvgaInUse);
    if (!outcome.started) MessageAtCentre(process::Problem("the shell", outcome), MessageWidth);
}

} // namespace

MenuDefinition GlobalMenu() {
    return ItemMenu("GLOBAL MENU", GlobalItems, QuitEntryWidth);
}

void RunGlobalMenu(int x, int y) {
    GlobalMenuRun run;
    RunMenu(x, y, GlobalMenu(), GlobalItems, zuben.settings.config.c_globalm, run);
    if (run.newWork) ChooseStartAction(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2);
    if (run.spawn) RunShell();
    if (HardcopyComplete(run.hardcopy)) CarryOutHardcopy(run.hardcopy);
    if (run.redraw) DrawScreen();
}
