// The entry numbers of ZUBEN's menus for the scripts of the tests, taken from the menus' own
// tables by their texts, so that a script chooses what the table holds whatever its order. The
// numbers are set before anything defined after this header's inclusion in a test file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "editor/choose_menu.h"
#include "editor/command_menu.h"
#include "editor/enzyme_menus.h"
#include "editor/evaluate_menu.h"
#include "editor/fragments_menu.h"
#include "editor/global_menu.h"
#include "editor/hardcopy_command.h"
#include "editor/lane_menu.h"
#include "editor/map_menu.h"
#include "editor/marker_menu.h"
#include "editor/preferences_menu.h"
#include "editor/report_command.h"
#include "editor/save_first_menu.h"
#include "editor/start_menu.h"
#include "model/tables.h"
#include "model/work.h"
#include "model/work_file.h"
#include "toolkit/dialogs.h"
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

// Typing the number of entry and Enter: the entry chosen from the menu on top.
inline std::string EntryKey(int entry) {
    return "key " + std::to_string(entry) + "{Enter}\n";
}

// "Do you want to", the start question, and the script lines answering it.
namespace start {
inline const MenuDefinition Menu = StartMenu();
inline const int ResumeLastWork = MenuEntry(Menu, "resume last work"),
                 StartNewWork = MenuEntry(Menu, "start new work");
} // namespace start
inline const std::string ResumeLastWork = EntryKey(start::ResumeLastWork);
inline const std::string StartNewWork = EntryKey(start::StartNewWork);

// "choose:", the way into new work, and its "add new fragments".
namespace choose {
inline const MenuDefinition Menu = ChooseMenu();
inline const int StartNewWork = MenuEntry(Menu, "start new work"),
                 AdditionalEnzymes = MenuEntry(Menu, "additional enzymes"),
                 AddFragmentsOnGel = MenuEntry(Menu, "add fragments on gel");
inline const MenuDefinition Fragments = FragmentsMenu();
inline const int Manually = MenuEntry(Fragments, "manually"),
                 ScannedFile = MenuEntry(Fragments, "scanned TIF-file"),
                 NoFragmentsNow = MenuEntry(Fragments, "* no fragments now *");
} // namespace choose

// The yes/no questions: the entry of answer to a question whose own default is defaultAnswer
// (the default stands second). Yes and No answer the questions whose default is no ("REALLY
// exit ?", "NAME exists: replace it?", "full report?", "delete ... ?", ...).
inline int AnswerEntry(bool answer, bool defaultAnswer) {
    return MenuEntry(YesNoMenu("", defaultAnswer), answer ? "yes" : "no");
}
inline const std::string Yes = EntryKey(AnswerEntry(true, false));
inline const std::string No = EntryKey(AnswerEntry(false, false));

// "the work has changed: save it first?"
namespace save_first {
inline const MenuDefinition Menu = SaveFirstMenu();
inline const int Yes = MenuEntry(Menu, "yes"), No = MenuEntry(Menu, "no"),
                 Cancel = MenuEntry(Menu, "* cancel *");
} // namespace save_first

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

// PREFERENCES, and CHANGE COLORS.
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
inline const MenuDefinition ColourSets = ColourMenu();
inline const int ScreenColours = MenuEntry(ColourSets, "screen colors"),
                 GelColours = MenuEntry(ColourSets, "gel display"),
                 MapColours = MenuEntry(ColourSets, "map display"),
                 ColoursQuit = MenuEntry(ColourSets, "* quit this menu *");
// The editor of one colour set that each of them opens.
inline const MenuDefinition ColourSetEditor = ColourSetMenu("");
inline const int Background = MenuEntry(ColourSetEditor, "background color"),
                 Border = MenuEntry(ColourSetEditor, "border color"),
                 Highlight = MenuEntry(ColourSetEditor, "hilight color"),
                 Standard = MenuEntry(ColourSetEditor, "standard color"),
                 TestColours = MenuEntry(ColourSetEditor, "* test colors *"),
                 ColourSetQuit = MenuEntry(ColourSetEditor, "* quit this menu *");
} // namespace preferences

// "report results": where the report goes.
namespace report {
inline const MenuDefinition Menu = DestinationMenu();
inline const int ToPrinter = MenuEntry(Menu, "to printer (LPT1)"),
                 ToFile = MenuEntry(Menu, "to file"), Quit = MenuEntry(Menu, "* quit menu *");
} // namespace report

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

// The menus that list the names of a table first: their entries in a session of the folder
// `make run` prepares (tables examples/zuben.enz and zuben.mrk, the lambda work), or of the
// map a test enters.
namespace tables {
// The table of the examples folder named, read by parse (a table that does not read stops the
// tests).
template <typename Table, typename Parse> Table Example(const char* name, Parse parse) {
    Table read;
    std::string note;
    if (parse(FileContent(ExampleFile(name)), name, read, note)) std::abort();
    return read;
}
inline const EnzymeTable& Enzymes() {
    static const EnzymeTable table = Example<EnzymeTable>("zuben.enz", ParseEnzymeTable);
    return table;
}
inline const MarkerTable& Markers() {
    static const MarkerTable table = Example<MarkerTable>("zuben.mrk", ParseMarkerTable);
    return table;
}
inline const Work& Lambda() {
    static const Work work = [] {
        Work read;
        if (ParseWork(FileContent(ExampleFile("lambda.map")), read)) std::abort();
        return read;
    }();
    return work;
}
// A map whose enzymes are those named, in that order.
inline Work MapOf(std::initializer_list<const char*> enzymes) {
    Work work;
    work.enzymeCount = 0;
    for (const char* name : enzymes)
        work.enzymes[++work.enzymeCount].name = name;
    return work;
}
} // namespace tables

// The map's enzymes of new work from the enzyme table ("EcoRI", "other enzyme",
// "RESTART choice"), as "start new work" and "additional enzymes" offer them.
inline int TableEnzymeEntry(const char* text) {
    return MenuEntry(TableEnzymeMenu(tables::Enzymes(), "", 10), text);
}
// The enzymes of a lane's digest in a map of the enzymes named ("* finished *",
// "RESTART choice" after them).
inline int LaneEnzymeEntry(std::initializer_list<const char*> mapEnzymes, const char* text) {
    return MenuEntry(LaneEnzymeMenu(tables::MapOf(mapEnzymes), 1), text);
}
// "choose an enzyme" of "add cut" on the map of work.
inline int MapEnzymeEntry(const Work& work, const char* name) {
    return MenuEntry(EnzymeMenu(work), name);
}
// "choose a marker" with the markers of the bundled table ("NO marker", "* quit menu *").
inline int MarkerEntry(const char* text) {
    return MenuEntry(MarkerMenu(tables::Markers()), text);
}
// "choose a printer" ("* quit this menu *" after the printers).
inline int PrinterEntry(const char* name) {
    return MenuEntry(PrinterMenu(), name);
}

// "* exit program *" answered yes from the global menu opened by the key G.
inline const std::string ExitYes = "key g\n" + EntryKey(global::ExitProgram) + Yes;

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
