// New work entry (see new_work.h) and the "choose:" menu that leads to it.
#include "editor/new_work.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/colours.h"
#include "editor/command_menu.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "editor/scan_commands.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "platform/graphics.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"
#include "toolkit/mouse.h"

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

// The new map's number of enzymes. Every lane (also those not yet asked for) at once drops the
// enzymes the map no longer has, so that the work stays one a work file can hold.
void SetMapEnzymeCount(Work& work, int n) {
    work.enzymeCount = n;
    for (int i = 1; i <= MaxLanes; i++)
        KeepMapEnzymes(work.lanes[i], n);
}

// A three-entry menu of the second level.
MenuDefinition ThreeEntryMenu(const char* title, const char* a, const char* b, const char* c) {
    MenuDefinition menu;
    menu.title = title;
    menu.entries[1] = a;
    menu.entries[2] = b;
    menu.entries[3] = c;
    menu.entryCount = 3;
    menu.rows = 3;
    menu.width = 20;
    return menu;
}

// The enzyme table's names followed by "other enzyme" and "RESTART choice".
MenuDefinition TableEnzymeMenu(const std::string& title, int width) {
    MenuDefinition menu;
    menu.title = title;
    int t = zuben.tables.enzymes.count;
    for (int k = 1; k <= t; k++)
        menu.entries[k] = zuben.tables.enzymes.entries[k].name;
    menu.entries[t + 1] = "other enzyme";
    menu.entries[t + 2] = "RESTART choice";
    menu.entryCount = t + 2;
    menu.rows = std::min(t + 2, MenuRowsAtMost);
    menu.width = width;
    return menu;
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

void TakeTableEnzyme(int f, MapEnzyme& enzyme) {
    enzyme.name = zuben.tables.enzymes.entries[f].name;
    enzyme.letter = zuben.tables.enzymes.entries[f].letter;
}

} // namespace

void ChooseStartAction(int x, int y) {
    MenuDefinition menu =
        ThreeEntryMenu("choose:", "start new work", "additional enzymes", "add fragments on gel");
    int choice = ChooseOrEscape(x, y, menu, zuben.settings.config.c_2_lev);
    int buttons, px, py;
    ReadMouse(buttons, px, py);
    if (choice == 0) return; // Esc: nothing asked, nothing changed
    if (choice == 1 && !SaveChangesFirst(px, py)) return;
    Work draft = zuben.map.work;
    std::string failure;
    bool done = true;
    switch (choice) {
    case 1:
        // Every lane, also those above the old count: a larger new count must not offer stale
        // fragments as defaults.
        for (int i = 1; i <= MaxLanes; i++)
            draft.lanes[i].observedCount = 0;
        done = EnterNewWork(draft, px, py);
        if (done) AddNewFragments(draft, px, py, failure);
        break;
    case 2:
        done = AddMapEnzyme(draft, px, py);
        break;
    case 3:
        AddNewFragments(draft, px, py, failure);
        break;
    default:
        break;
    }
    if (!done) return;
    // The last dialog has ended: the work entered takes the place of the old one.
    zuben.map.work = draft;
    AssignMapColours();
    RebuildCutList(zuben.map.cuts, zuben.map.work);
    if (choice == 2) return; // the enzyme shows in the legend at the next redraw
    DrawScreen();
    if (!failure.empty())
        MessageBox(px, py, failure, MessageWidth, zuben.settings.config.c_message);
}

bool EnterNewWork(Work& work, int x, int y) {
    const Configuration& config = zuben.settings.config;
    work.mapName = InputText(x, y, work.mapName, MapNameLength, " name/comment of map (60 chars) ",
                             config.c_globalm);
    for (;;) {
        double size =
            AskReal(x, y, work.sequenceSize, " estimated sequence size (in kB) ", config.c_globalm);
        if (size >= SmallestSize) {
            work.sequenceSize = size;
            break;
        }
        RefuseAnswer(x, y, "the sequence size has to be at least 0.001 kB", MessageWidth);
    }
    for (;;) {
        int n = AskInteger(x, y, work.enzymeCount, " how many enzymes have been mapped ",
                           config.c_globalm);
        if (n >= 1 && n <= MaxMapEnzymes) {
            SetMapEnzymeCount(work, n);
            break;
        }
        RefuseAnswer(x, y, "value has to be between 1 and " + std::to_string(MaxMapEnzymes),
                     MessageWidth);
    }
    EnzymeChoice enzymes;
    while ((enzymes = ChooseMapEnzymes(work, x, y)) == EnzymeChoice::Restart) {
    }
    if (enzymes == EnzymeChoice::Abandoned) return false;
    for (;;) {
        int n =
            AskInteger(x, y, work.laneCount, " how many lanes (without marker) ", config.c_globalm);
        if (n >= 0 && n <= MaxLanes) {
            work.laneCount = n;
            break;
        }
        RefuseAnswer(x, y, "value has to be between 0 and " + std::to_string(MaxLanes),
                     MessageWidth);
    }
    for (int i = 1; i <= work.laneCount; i++) {
        EnzymeChoice digest;
        while ((digest = EnterLaneEnzymes(work, x, y, i)) == EnzymeChoice::Restart) {
        }
        if (digest == EnzymeChoice::Abandoned) return false;
        work.laneWeights[i] = 1.0;
    }
    return true;
}

EnzymeChoice ChooseMapEnzymes(Work& work, int x, int y) {
    const int n = work.enzymeCount;
    const int t = zuben.tables.enzymes.count;
    MenuDefinition menu = TableEnzymeMenu(" choose " + Width2(n) + " enzymes ", 10);
    int chosen = 0;
    while (chosen < n) {
        // Esc, or a menu that cannot open (its error has been shown): the entry is left.
        int f = ChooseOrEscape(x, y, menu, zuben.settings.config.c_globalm);
        if (f == 0) return EnzymeChoice::Abandoned;
        if (f == t + 2) return EnzymeChoice::Restart;
        if (f > t + 1 || menu.entries[f] == Marked) continue;
        chosen++;
        MapEnzyme& enzyme = work.enzymes[chosen];
        if (f <= t) {
            TakeTableEnzyme(f, enzyme);
            menu.entries[f] = Marked;
        } else {
            AskOtherEnzyme(x, y, enzyme);
        }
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
    const int t = zuben.tables.enzymes.count;
    MenuDefinition menu = TableEnzymeMenu(" choose new enzyme ", 20);
    for (int k = 1; k <= t; k++)
        for (int e = 1; e <= work.enzymeCount; e++)
            if (work.enzymes[e].name == zuben.tables.enzymes.entries[k].name)
                menu.entries[k] = Marked;
    int f = ChooseFromMenu(x, y, menu, config.c_globalm);
    // "RESTART choice" (also Esc), a marked entry, or a menu that could not open: nothing.
    if (f < 1 || f > t + 1 || menu.entries[f] == Marked) return false;
    work.enzymeCount++;
    MapEnzyme& enzyme = work.enzymes[work.enzymeCount];
    if (f <= t)
        TakeTableEnzyme(f, enzyme);
    else
        AskOtherEnzyme(x, y, enzyme);
    enzyme.colour = work.enzymeCount - 1;
    enzyme.cutCount = 0;
    return true;
}

EnzymeChoice EnterLaneEnzymes(Work& work, int x, int y, int lane) {
    Lane& l = work.lanes[lane];
    const int m = work.enzymeCount;
    MenuDefinition menu;
    menu.title = " enzyme(s) for lane " + Width2(lane);
    for (int k = 1; k <= m; k++)
        menu.entries[k] = work.enzymes[k].name;
    menu.entries[m + 1] = "* finished *";
    menu.entries[m + 2] = "RESTART choice";
    menu.entryCount = m + 2;
    menu.rows = std::min(m + 2, MenuRowsAtMost);
    menu.width = 12;
    int chosen = 0;
    for (;;) {
        // Esc, or a menu that cannot open: the dialog is left.
        int f = ChooseOrEscape(x, y, menu, zuben.settings.config.c_globalm);
        if (f == 0) return EnzymeChoice::Abandoned;
        if (f == m + 2) return EnzymeChoice::Restart;
        if (f == m + 1) break;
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

void EnterLaneFragments(Work& work, int x, int y, int lane) {
    Lane& l = work.lanes[lane];
    const std::string prompt = " " + l.name + " fragments in kB, 0=end ";
    int d = 0;
    double answer = 0;
    do {
        d++;
        if (d > l.observedCount) l.observed[d] = 0;
        for (;;) {
            answer = AskReal(x, y, l.observed[d], prompt, zuben.settings.config.c_globalm);
            if (answer == 0 || answer >= SmallestSize) break;
            RefuseAnswer(x, y, "a fragment size has to be at least 0.001 kB (0 ends the list)",
                         MessageWidth);
        }
        l.observed[d] = answer;
    } while (answer != 0 && d < MaxFragments);
    l.observedCount = answer == 0 ? d - 1 : d;
}

void AddNewFragments(Work& work, int x, int y, std::string& failure) {
    const Configuration& config = zuben.settings.config;
    MenuDefinition menu =
        ThreeEntryMenu("add new fragments", "manually", "scanned TIF-file", "* no fragments now *");
    int choice = ChooseFromMenu(x, y, menu, config.c_2_lev);
    if (choice == 1) {
        for (int i = 1; i <= work.laneCount; i++)
            EnterLaneFragments(work, x, y, i);
    } else if (choice == 2) {
        std::string name = ChooseFile(x, y, config.workFilePath + ScanGelFiles, config.c_2_lev);
        TrimBlanks(name);
        if (name.size() > FileNameLength) name.resize(FileNameLength);
        std::string message;
        bool failed = true;
        if (!name.empty())
            failed = ScanGel(work, name, message);
        else
            message = "file not found";
        if (failed) failure = message;
    }
}
