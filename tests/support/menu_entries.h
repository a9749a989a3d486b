// The entry numbers of ZUBEN's menus for the scripts of the tests, taken from the menus' own
// tables by their texts, so that a script chooses what the table holds whatever its order. The
// numbers are set before anything defined after this header's inclusion in a test file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/command_menu.h"
#include "editor/evaluate_menu.h"
#include "editor/global_menu.h"
#include "editor/hardcopy_command.h"
#include "editor/lane_menu.h"
#include "editor/map_menu.h"
#include "editor/preferences_menu.h"
#include "tests/support/zuben_session.h"

namespace zubentest {

// The number of the entry of menu that reads text; a text the menu lacks stops the tests.
inline int MenuEntry(const MenuDefinition& menu, const char* text) {
    const int k = EntryNumber(menu, text);
    if (k == 0) {
        std::fprintf(stderr, "the menu \"%s\" has no entry \"%s\"\n", menu.title.c_str(), text);
        std::abort();
    }
    return k;
}

// The GLOBAL MENU.
namespace global {
inline const MenuDefinition Menu = GlobalMenu();
inline const int NewMap = MenuEntry(Menu, "new map"),
                 HardcopyScreen = MenuEntry(Menu, "hardcopy screen"),
                 ReportResults = MenuEntry(Menu, "report results"),
                 SaveWork = MenuEntry(Menu, "save work"),
                 LoadSavedWork = MenuEntry(Menu, "load saved work"),
                 Dudovor = MenuEntry(Menu, "DUDOVOR"), Preferences = MenuEntry(Menu, "preferences"),
                 NewMarker = MenuEntry(Menu, "new marker"),
                 ToggleCircular = MenuEntry(Menu, "toggle circular"),
                 AboutZuben = MenuEntry(Menu, "about ZUBEN"),
                 SpawnToDos = MenuEntry(Menu, "spawn to DOS"),
                 ExitProgram = MenuEntry(Menu, "* exit program *"),
                 QuitThisMenu = MenuEntry(Menu, "* quit this menu *");
} // namespace global

// The MAP menu and its "manipulate map" menu.
namespace map {
inline const MenuDefinition Menu = MapMenu();
inline const int ResizeClone = MenuEntry(Menu, "resize clone"),
                 ClearMap = MenuEntry(Menu, "clear map"), AddCut = MenuEntry(Menu, "add cut"),
                 DeleteCut = MenuEntry(Menu, "delete cut"), MoveCut = MenuEntry(Menu, "move cut"),
                 SetPosition = MenuEntry(Menu, "set position"),
                 ReportPosition = MenuEntry(Menu, "report position"),
                 EnzymeProperties = MenuEntry(Menu, "change enzyme properties"),
                 PrintMap = MenuEntry(Menu, "print map"),
                 Quit = MenuEntry(Menu, "* quit this menu *");
inline const MenuDefinition Manipulate = ManipulateMenu();
inline const int Rescale = MenuEntry(Manipulate, "rescale map size"),
                 Insert = MenuEntry(Manipulate, "insert at act. pos."),
                 Delete = MenuEntry(Manipulate, "delete at act. pos."),
                 InsertFile = MenuEntry(Manipulate, "insert map from file"),
                 Invert = MenuEntry(Manipulate, "invert map"),
                 Rotate = MenuEntry(Manipulate, "rotate map"),
                 ManipulateQuit = MenuEntry(Manipulate, "* quit this menu *");
} // namespace map

// The lane menu.
namespace lane {
inline const MenuDefinition Menu = LaneMenu("");
inline const int ChangeCompleteLane = MenuEntry(Menu, "change complete lane"),
                 ExplainFragment = MenuEntry(Menu, "explain fragment"),
                 AddFragment = MenuEntry(Menu, "add fragment"),
                 DeleteFragment = MenuEntry(Menu, "delete fragment"),
                 MoveFragment = MenuEntry(Menu, "move fragment"),
                 Quit = MenuEntry(Menu, "* quit this menu *");
} // namespace lane

// PREFERENCES, and CHANGE COLORS (the colour sets are entries 1..11 in the order of the file).
namespace preferences {
inline const MenuDefinition Menu = PreferencesMenu();
inline const int FragmentDisplay = MenuEntry(Menu, "change fragment display"),
                 KeyboardUse = MenuEntry(Menu, "change keyboard use"),
                 Monochrome = MenuEntry(Menu, "change monochrome/color"),
                 Colours = MenuEntry(Menu, "change colors"),
                 Printer = MenuEntry(Menu, "choose printer"),
                 SaveConfiguration = MenuEntry(Menu, "save configuration"),
                 LoadConfiguration = MenuEntry(Menu, "load configuration"),
                 Quit = MenuEntry(Menu, "* quit this menu *");
inline const int ColoursQuit = MenuEntry(ColourMenu(), "* quit this menu *");
} // namespace preferences

// DUDOVOR, the evaluate-map menu.
namespace evaluate {
inline const MenuDefinition Menu = EvaluateMenuDefinition();
inline const int LaneScores = MenuEntry(Menu, "evaluate map"),
                 ResetLanes = MenuEntry(Menu, "reset all lanes"),
                 UnfixAll = MenuEntry(Menu, "unfix all cut"),
                 LaneWeights = MenuEntry(Menu, "set lane weights"),
                 FixCuts = MenuEntry(Menu, "fix some cuts"),
                 FixSize = MenuEntry(Menu, "fix sequence size"),
                 StartOptimisation = MenuEntry(Menu, "start optimization"),
                 Quit = MenuEntry(Menu, "* quit menu *");
} // namespace evaluate

// The "print screen" menu of "hardcopy screen".
namespace print {
inline const MenuDefinition Menu = PrintScreenMenu();
inline const int HardcopyToPrinter = MenuEntry(Menu, "hardcopy to printer"),
                 HardcopyToFile = MenuEntry(Menu, "hardcopy to file"),
                 OrvaToFile = MenuEntry(Menu, "ORVA to file"),
                 MonochromeOrva = MenuEntry(Menu, "Monochrome ORVA"),
                 SpecialPrint = MenuEntry(Menu, "special PRINT"),
                 MonochromeSpecialPrint = MenuEntry(Menu, "Mono special PRINT"),
                 Quit = MenuEntry(Menu, "* quit this menu *");
} // namespace print

// Typing the number of entry and Enter: the entry chosen from the menu on top.
inline std::string EntryKey(int entry) {
    return "key " + std::to_string(entry) + "{Enter}\n";
}

// "* exit program *" answered yes from the global menu opened by the key G.
inline const std::string ExitYes = "key g\n" + EntryKey(global::ExitProgram) + "key 1{Enter}\n";

// What a session in the folder `make run` prepares saves when nothing is done: the lambda work
// as ZUBEN writes it (run in a folder of its own, named after name); "" when it failed. CTest
// runs every test in a process of its own, side by side: each test gives a name of its own,
// or one test's folder is emptied while another reads it.
inline std::string SavedUntouched(const std::string& name) {
    ZubenSession plain(name + "_untouched");
    plain.UseRunFolder();
    ZubenRun run = plain.Run(ResumeLastWork + ExitYes);
    return run.status == 0 ? plain.Read("zuben.map") : "";
}

} // namespace zubentest
