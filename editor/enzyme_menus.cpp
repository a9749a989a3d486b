// The enzyme choosers of new work (see enzyme_menus.h). A chosen name is marked in its menu
// and choosing it again does nothing.
#include "editor/enzyme_menus.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/command_menu.h"
#include "editor/program_state.h"
#include "model/configuration.h"
#include "toolkit/dialogs.h"

namespace {

// An entry that has been chosen, or must not be chosen; choosing it does nothing.
const char* const Marked = "[]";
constexpr int MessageWidth = 50;
constexpr int MenuRowsAtMost = 10;
constexpr int OtherNameLength = 8;

// n written right-aligned in a field of two characters.
std::string Width2(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", n);
    return text;
}

// What a fixed entry of a chooser asks for.
struct EnzymePick {
    bool other = false;    // an enzyme not in the table, typed in
    bool finished = false; // the lane's digest is complete
    bool restart = false;  // the choice starts over
};

void OtherEnzyme(EnzymePick& pick, const Choice&) {
    pick.other = true;
}
void Finished(EnzymePick& pick, const Choice&) {
    pick.finished = true;
}
void RestartChoice(EnzymePick& pick, const Choice&) {
    pick.restart = true;
}

// After the enzyme table's names.
const MenuItem<EnzymePick> TableEnzymeItems[] = {
    {"other enzyme", OtherEnzyme},
    {"RESTART choice", RestartChoice},
};
// After the map's enzymes.
const MenuItem<EnzymePick> LaneEnzymeItems[] = {
    {"* finished *", Finished},
    {"RESTART choice", RestartChoice},
};

// The fixed entry k of a chooser whose items follow `listed` names, at (x, y).
template <typename Items> EnzymePick PickOf(const Items& items, int listed, int k, int x, int y) {
    EnzymePick pick;
    RunChosenItem(items, listed, pick, Choice{k, false, x, y});
    return pick;
}

// The name and letter of an enzyme not in the table, typed in. A letter left empty becomes the
// name's first character, or "?" when the name is empty too.
void AskOtherEnzyme(int x, int y, MapEnzyme& enzyme) {
    const Configuration& config = zuben.settings.config;
    enzyme.name = InputText(x, y, "", OtherNameLength, "name (8 chars)", config.c_message);
    std::string letter = InputText(x, y, "", 1, "single letter", config.c_message);
    if (!letter.empty())
        enzyme.letter = letter[0];
    else if (!enzyme.name.empty())
        enzyme.letter = enzyme.name[0];
    else
        enzyme.letter = '?';
}

// Map enzyme `enzyme` from entry f of the table when it is one of the table's, else typed in.
void TakeEnzyme(int f, int x, int y, MapEnzyme& enzyme) {
    const EnzymeTable& table = zuben.tables.enzymes;
    if (f <= table.count) {
        enzyme.name = table.entries[f].name;
        enzyme.letter = table.entries[f].letter;
    } else {
        AskOtherEnzyme(x, y, enzyme);
    }
}

} // namespace

MenuDefinition TableEnzymeMenu(const EnzymeTable& table, const std::string& title, int width) {
    MenuDefinition menu;
    menu.title = title;
    for (int k = 1; k <= table.count; k++)
        menu.entries[++menu.entryCount] = table.entries[k].name;
    AddItemEntries(menu, TableEnzymeItems);
    menu.rows = std::min(menu.entryCount, MenuRowsAtMost);
    menu.width = width;
    return menu;
}

MenuDefinition LaneEnzymeMenu(const Work& work, int lane) {
    MenuDefinition menu;
    menu.title = " enzyme(s) for lane " + Width2(lane);
    for (int k = 1; k <= work.enzymeCount; k++)
        menu.entries[++menu.entryCount] = work.enzymes[k].name;
    AddItemEntries(menu, LaneEnzymeItems);
    menu.rows = std::min(menu.entryCount, MenuRowsAtMost);
    menu.width = 12;
    return menu;
}

EnzymeChoice ChooseMapEnzymes(Work& work, int x, int y) {
    const int n = work.enzymeCount;
    const int t = zuben.tables.enzymes.count;
    MenuDefinition menu =
        TableEnzymeMenu(zuben.tables.enzymes, " choose " + Width2(n) + " enzymes ", 10);
    int chosen = 0;
    while (chosen < n) {
        // Esc, or a menu that cannot open (its error has been shown): the entry is left.
        int f = ChooseOrEscape(x, y, menu, zuben.settings.config.c_globalm);
        if (f == 0) return EnzymeChoice::Abandoned;
        const EnzymePick pick = PickOf(TableEnzymeItems, t, f, x, y);
        if (pick.restart) return EnzymeChoice::Restart;
        if (f <= t ? menu.entries[f] == Marked : !pick.other) continue;
        chosen++;
        MapEnzyme& enzyme = work.enzymes[chosen];
        TakeEnzyme(f, x, y, enzyme);
        if (f <= t) menu.entries[f] = Marked;
        enzyme.colour = chosen - 1;
        enzyme.cutCount = 0;
        menu.title = " still " + Width2(n - chosen) + " enzymes";
    }
    return EnzymeChoice::Chosen;
}

bool AddMapEnzyme(Work& work, int x, int y) {
    const Configuration& config = zuben.settings.config;
    if (work.enzymeCount >= MaxMapEnzymes) {
        MessageBox(x, y,
                   "the map already holds " + std::to_string(MaxMapEnzymes) +
                       " enzymes, no more can be added",
                   MessageWidth, config.c_message);
        return false;
    }
    const EnzymeTable& table = zuben.tables.enzymes;
    const int t = table.count;
    MenuDefinition menu = TableEnzymeMenu(table, " choose new enzyme ", 20);
    for (int k = 1; k <= t; k++)
        for (int e = 1; e <= work.enzymeCount; e++)
            if (work.enzymes[e].name == table.entries[k].name) menu.entries[k] = Marked;
    // "RESTART choice" (also Esc), a marked entry, or a menu that could not open: nothing.
    int f = ChooseFromMenu(x, y, menu, config.c_globalm);
    if (f < 1) return false;
    if (f <= t ? menu.entries[f] == Marked : !PickOf(TableEnzymeItems, t, f, x, y).other)
        return false;
    work.enzymeCount++;
    MapEnzyme& enzyme = work.enzymes[work.enzymeCount];
    TakeEnzyme(f, x, y, enzyme);
    enzyme.colour = work.enzymeCount - 1;
    enzyme.cutCount = 0;
    return true;
}

EnzymeChoice EnterLaneEnzymes(Work& work, int x, int y, int lane) {
    Lane& l = work.lanes[lane];
    const int m = work.enzymeCount;
    MenuDefinition menu = LaneEnzymeMenu(work, lane);
    int chosen = 0;
    for (;;) {
        // Esc, or a menu that cannot open: the dialog is left.
        int f = ChooseOrEscape(x, y, menu, zuben.settings.config.c_globalm);
        if (f == 0) return EnzymeChoice::Abandoned;
        const EnzymePick pick = PickOf(LaneEnzymeItems, m, f, x, y);
        if (pick.restart) return EnzymeChoice::Restart;
        if (pick.finished) break;
        if (f > m || menu.entries[f] == Marked || chosen >= MaxLaneEnzymes) continue;
        chosen++;
        l.enzymeCount = chosen;
        l.enzymeIndexes[chosen] = f;
        menu.entries[f] = Marked;
    }
    // A lane finished without a choice keeps its earlier digest, but not an enzyme a new map
    // no longer has: the lane would name a missing enzyme, which no work file can hold.
    KeepMapEnzymes(l, m);
    l.name.clear();
    for (int k = 1; k <= l.enzymeCount && k <= LaneNameLength; k++)
        l.name += work.enzymes[l.enzymeIndexes[k]].letter;
    return EnzymeChoice::Chosen;
}
