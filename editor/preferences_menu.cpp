// The PREFERENCES menu (fragment display, keyboard, monochrome, colours, printer, saving and
// loading a configuration) and the CHANGE COLORS menu it opens. Changes live in the settings until
// a configuration file is written.
#include <array>
#include <iterator>
#include <string>

#include "editor/colours.h"
#include "editor/command_menu.h"
#include "editor/preferences_menu.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "output/printer_raster.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"

namespace {

inline constexpr int QuitEntryWidth = 18; // the colour menu: "* quit this menu *"
inline constexpr int ConfigNameTyped = 50;
inline constexpr int PrinterEntryWidth = 20;
inline constexpr int FailureWidth = 40;
inline constexpr int ConfigurationMessageWidth = 30;

// ---- CHANGE COLORS ---------------------------------------------------------------------------

// One entry of CHANGE COLORS: its text, the title of the editor it opens and the set it edits.
struct ColourEntry {
    const char* text;
    const char* title;
    ColourSet Configuration::*set;
};
constexpr ColourEntry ColourEntries[] = {
    {"global menu", "global menu", &Configuration::c_globalm},
    {"lane menu", "gel/lane menu", &Configuration::c_lanem},
    {"map menu", "map menu", &Configuration::c_mapm},
    {"screen colors", "screen", &Configuration::c_screen},
    {"gel display", "gel display", &Configuration::c_gel},
    {"map display", "map display", &Configuration::c_map},
    {"scanned gel", "scanned gel", &Configuration::c_scan},
    {"2nd level menu", "2nd level menu", &Configuration::c_2_lev},
    {"3rd level menu", "3rd level menu", &Configuration::c_3_lev},
    {"message box", "message box", &Configuration::c_message},
    {"yes/no box", "yes/no select box", &Configuration::c_yesno},
};
constexpr std::size_t ColourSetCount = std::size(ColourEntries);

struct ColourMenuRun : MenuRun {};

// The entry chosen is the colour set of the same number.
void EditColours(ColourMenuRun&, const Choice& choice) {
    Configuration& config = zuben.settings.config;
    const ColourEntry& entry = ColourEntries[size_t(choice.number) - 1];
    EditColourSet(choice.x, choice.y, entry.title, config.c_globalm, config.*entry.set);
}

void QuitColours(ColourMenuRun& run, const Choice&) {
    run.close = true;
}

// An entry for every colour set, in the order of the sets, then "* quit this menu *".
constexpr auto ColourItems = [] {
    std::array<MenuItem<ColourMenuRun>, ColourSetCount + 1> items{};
    for (std::size_t k = 0; k < ColourSetCount; ++k)
        items[k] = {ColourEntries[k].text, EditColours};
    items[ColourSetCount] = {"* quit this menu *", QuitColours};
    return items;
}();

void ChangeColoursMenu(int x, int y) {
    ColourMenuRun run;
    RunMenu(x, y, ColourMenu(), ColourItems, zuben.settings.config.c_3_lev, run);
}

// ---- PREFERENCES --------------------------------------------------------------------------

// A printer of the table is chosen by its place in it (the configuration's printer type).
struct PrinterRun {};

void KeepPrinter(PrinterRun&, const Choice&) {}

// After the printers of the table.
const MenuItem<PrinterRun> PrinterItems[] = {
    {"* quit this menu *", KeepPrinter},
};

void ChoosePrinter(int x, int y) {
    Configuration& config = zuben.settings.config;
    const int choice = ChooseFromMenu(x, y, PrinterMenu(), config.c_3_lev);
    if (choice >= 1 && choice <= PrinterTypeCount) {
        config.printerType = choice;
        return;
    }
    // Esc chooses "* quit this menu *"; a menu that could not be opened chooses nothing.
    PrinterRun run;
    RunChosenItem(PrinterItems, PrinterTypeCount, run, Choice{choice, false, x, y});
}

void SaveConfiguration(int x, int y) {
    const Configuration& config = zuben.settings.config;
    std::string name = InputText(x, y, zuben.settings.path, ConfigNameTyped,
                                 "save config. in *.CFG", config.c_3_lev);
    TrimBlanks(name);
    // The configuration in use is saved over without a question: that is what is offered.
    if (name.empty()) return;
    if (!files::SameFile(name, zuben.settings.path) && !MayWriteOutput(x, y, name)) return;
    if (!WriteConfiguration(config, name)) return;
    MessageBox(x, y, "The configuration could not be written to " + name + ".", FailureWidth,
               config.c_message);
}

void LoadConfiguration(int x, int y) {
    std::string name =
        ChooseFile(x, y, zuben.tables.folder + "*.cfg", zuben.settings.config.c_3_lev);
    TrimBlanks(name);
    if (name.empty()) return;
    if (Problem problem = ReadConfiguration(zuben.settings, name, gfx::GetMaxColor() + 1))
        MessageAtCentre(problem.reason, ConfigurationMessageWidth);
    else
        AssignEnzymeColours(); // afresh, so that none takes the new map background
}

} // namespace

namespace {

struct PreferencesRun : MenuRun {
    bool redraw = false;
};

// The yes/no questions offer the default answer second.
void FragmentDisplay(PreferencesRun& run, const Choice& c) {
    Configuration& config = zuben.settings.config;
    config.fraglinemode = !AskYesNo(c.x, c.y, !config.fraglinemode,
                                    "special mark for calculated fragments", config.c_yesno);
    run.redraw = true;
}

void KeyboardUse(PreferencesRun&, const Choice& c) {
    Configuration& config = zuben.settings.config;
    config.useKeyboard =
        AskYesNo(c.x, c.y, config.useKeyboard, "allow use of keyboard", config.c_yesno);
}

void MonochromeOrColour(PreferencesRun& run, const Choice& c) {
    Settings& settings = zuben.settings;
    bool answer =
        AskYesNo(c.x, c.y, settings.monochrome, "set monochrome mode", settings.config.c_yesno);
    if (answer && !settings.monochrome) EnterMonochrome();
    if (!answer && settings.monochrome) LeaveMonochrome();
    settings.monochrome = answer;
    run.redraw = true;
}

void ChangeColours(PreferencesRun& run, const Choice& c) {
    ChangeColoursMenu(c.x, c.y);
    AssignEnzymeColours();
    run.redraw = true;
}

void ChoosePrinterItem(PreferencesRun&, const Choice& c) {
    ChoosePrinter(c.x, c.y);
}

void SaveConfigurationItem(PreferencesRun&, const Choice& c) {
    SaveConfiguration(c.x, c.y);
}

// Closes the menu at once.
void LoadConfigurationItem(PreferencesRun& run, const Choice& c) {
    LoadConfiguration(c.x, c.y);
    run.redraw = true;
    run.close = true;
}

void QuitPreferences(PreferencesRun& run, const Choice&) {
    run.close = true;
}

const MenuItem<PreferencesRun> PreferencesItems[] = {
    {"change fragment display", FragmentDisplay},    {"change keyboard use", KeyboardUse},
    {"change monochrome/color", MonochromeOrColour}, {"change colors", ChangeColours},
    {"choose printer", ChoosePrinterItem},           {"save configuration", SaveConfigurationItem},
    {"load configuration", LoadConfigurationItem},   {"* quit this menu *", QuitPreferences},
};

} // namespace

MenuDefinition ColourMenu() {
    return ItemMenu("CHANGE COLORS", ColourItems, QuitEntryWidth);
}

MenuDefinition PrinterMenu() {
    MenuDefinition menu;
    menu.title = "choose a printer";
    for (int k = 1; k <= PrinterTypeCount; k++)
        menu.entries[++menu.entryCount] = PrinterTable().names[k].substr(0, PrinterEntryWidth);
    AddItemEntries(menu, PrinterItems);
    menu.width = PrinterEntryWidth;
    return menu;
}

MenuDefinition PreferencesMenu() {
    return ItemMenu("PREFERENCES", PreferencesItems, MenuEntryLength);
}

bool RunPreferencesMenu(int x, int y) {
    PreferencesRun run;
    RunMenu(x, y, PreferencesMenu(), PreferencesItems, zuben.settings.config.c_2_lev, run);
    return run.redraw;
}
