// The PREFERENCES menu (fragment display, keyboard, monochrome, colours, printer, saving and
// loading a configuration) and the CHANGE COLORS menu it opens. Changes live in Config until a
// configuration file is written.
#include <string>

#include "editor/command_menu.h"
#include "editor/commands.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "output/printer_raster.h"
#include "platform/graphics.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"

namespace {

inline constexpr int PreferencesQuit = 8;
inline constexpr int ColoursQuit = 12;
inline constexpr int ConfigNameTyped = 50;
inline constexpr int PrinterEntryWidth = 20;
inline constexpr int FailureWidth = 40;

// The entries of CHANGE COLORS, 1..11: the title of the editor and the set it edits.
struct ColourEntry {
    const char* title;
    ColourSet Configuration::*set;
};
const ColourEntry ColourEntries[] = {
    {"global menu", &Configuration::c_globalm},
    {"gel/lane menu", &Configuration::c_lanem},
    {"map menu", &Configuration::c_mapm},
    {"screen", &Configuration::c_screen},
    {"gel display", &Configuration::c_gel},
    {"map display", &Configuration::c_map},
    {"scanned gel", &Configuration::c_scan},
    {"2nd level menu", &Configuration::c_2_lev},
    {"3rd level menu", &Configuration::c_3_lev},
    {"message box", &Configuration::c_message},
    {"yes/no select box", &Configuration::c_yesno},
};
static_assert(sizeof ColourEntries / sizeof ColourEntries[0] == ColoursQuit - 1);

void ChangeColoursMenu(int x, int y) {
    int handle = OpenCommandMenu(x, y, ColourMenuDefinition, Config.c_3_lev);
    if (handle == 0) return;
    for (;;) {
        Choice choice = NextCommand(handle, ColoursQuit);
        if (choice.number < 1 || choice.number >= ColoursQuit) break;
        const ColourEntry& entry = ColourEntries[choice.number - 1];
        EditColourSet(choice.x, choice.y, entry.title, Config.c_globalm, Config.*entry.set);
    }
    CloseCommandMenu(handle);
}

void ChoosePrinter(int x, int y) {
    LoadPrinterTable();
    MenuDefinition menu;
    menu.title = "choose a printer";
    for (int k = 1; k <= PrinterTypeCount; k++)
        menu.entries[k] = PrinterTable.names[k].substr(0, PrinterEntryWidth);
    menu.entries[PrinterTypeCount + 1] = "* quit this menu *";
    menu.entryCount = PrinterTypeCount + 1;
    menu.rows = menu.entryCount;
    menu.width = PrinterEntryWidth;
    int choice = ChooseFromMenu(x, y, menu, Config.c_3_lev);
    if (choice >= 1 && choice <= PrinterTypeCount) Config.printerType = choice;
}

void SaveConfiguration(int x, int y) {
    std::string name = InputText(x, y, ConfigurationPath, ConfigNameTyped,
                                 "save config. in *.CFG", Config.c_3_lev);
    TrimBlanks(name);
    if (name.empty() || WriteConfiguration(name)) return;
    MessageBox(x, y, "The configuration could not be written to " + name + ".", FailureWidth,
               Config.c_message);
}

void LoadConfiguration(int x, int y) {
    std::string name = ChooseFile(x, y, tableDirectory + "*.cfg", Config.c_3_lev);
    TrimBlanks(name);
    // The enzymes are coloured afresh so that none takes the new map background.
    if (!name.empty() && ReadConfiguration(name, gfx::GetMaxColor() + 1))
        AssignEnzymeColours(Config.c_map.background, gfx::GetMaxColor() + 1);
}

} // namespace

bool PreferencesMenu(int x, int y) {
    int handle = OpenCommandMenu(x, y, PreferencesMenuDefinition, Config.c_2_lev);
    if (handle == 0) return false;
    bool redraw = false;
    for (bool close = false; !close;) {
        Choice choice = NextCommand(handle, PreferencesQuit);
        int cx = choice.x, cy = choice.y;
        switch (choice.number) {
        case 1:
            Config.fraglinemode = !AskYesNo(cx, cy, !Config.fraglinemode,
                                            "special mark for calculated fragments",
                                            Config.c_yesno);
            redraw = true;
            break;
        case 2:
            Config.useKeyboard =
                AskYesNo(cx, cy, Config.useKeyboard, "allow use of keyboard", Config.c_yesno);
            break;
        case 3: {
            bool answer = AskYesNo(cx, cy, monochrome, "set monochrome mode", Config.c_yesno);
            if (answer && !monochrome) EnterMonochrome(gfx::GetMaxColor() + 1);
            if (!answer && monochrome) LeaveMonochrome(gfx::GetMaxColor() + 1);
            monochrome = answer;
            redraw = true;
            break;
        }
        case 4:
            ChangeColoursMenu(cx, cy);
            AssignEnzymeColours(Config.c_map.background, gfx::GetMaxColor() + 1);
            redraw = true;
            break;
        case 5:
            ChoosePrinter(cx, cy);
            break;
        case 6:
            SaveConfiguration(cx, cy);
            break;
        case 7:
            LoadConfiguration(cx, cy);
            redraw = true;
            close = true;
            break;
        default: // "* quit this menu *"
            close = true;
            break;
        }
    }
    CloseCommandMenu(handle);
    return redraw;
}
