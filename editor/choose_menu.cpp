// "choose:" (see choose_menu.h): each entry fills a copy of the work, which then takes the
// place of the old one.
#include "editor/choose_menu.h"

#include <string>

#include "editor/colours.h"
#include "editor/command_menu.h"
#include "editor/enzyme_menus.h"
#include "editor/fragments_menu.h"
#include "editor/new_work.h"
#include "editor/program_state.h"
#include "editor/save_first_menu.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/work.h"
#include "toolkit/dialogs.h"
#include "toolkit/mouse.h"

namespace {

constexpr int MessageWidth = 50;

// One run of the menu: the work entered aside, where its dialogs open, whether it was
// completed, whether the screen is drawn again, and why a scan failed.
struct ChooseRun {
    Work draft;
    int x = 0, y = 0;
    bool done = false;
    bool redraw = true;
    std::string failure;
};

// The dialogs open where the pointer is once the menu has closed.
void AtPointer(ChooseRun& run) {
    int buttons = 0;
    ReadMouse(buttons, run.x, run.y);
}

void StartNewWork(ChooseRun& run, const Choice&) {
    AtPointer(run);
    if (!SaveChangesFirst(run.x, run.y)) return;
    // Every lane, also those above the old count: a larger new count must not offer stale
    // fragments as defaults.
    for (int i = 1; i <= MaxLanes; i++)
        run.draft.lanes[i].observedCount = 0;
    run.done = EnterNewWork(run.draft, run.x, run.y);
    if (run.done) AddNewFragments(run.draft, run.x, run.y, run.failure);
}

void AdditionalEnzymes(ChooseRun& run, const Choice&) {
    AtPointer(run);
    run.done = AddMapEnzyme(run.draft, run.x, run.y);
    run.redraw = false; // the enzyme shows in the legend at the next redraw
}

void AddFragmentsOnGel(ChooseRun& run, const Choice&) {
    AtPointer(run);
    AddNewFragments(run.draft, run.x, run.y, run.failure);
    run.done = true;
}

const MenuItem<ChooseRun> ChooseItems[] = {
    {"start new work", StartNewWork},
    {"additional enzymes", AdditionalEnzymes},
    {"add fragments on gel", AddFragmentsOnGel},
};

} // namespace

MenuDefinition ChooseMenu() {
    return ItemMenu("choose:", ChooseItems, MenuEntryLength);
}

void ChooseStartAction(int x, int y) {
    ChooseRun run;
    run.draft = zuben.map.work;
    if (!ChooseAndRun(x, y, ChooseMenu(), ChooseItems, zuben.settings.config.c_2_lev, run,
                      EscapeChooses::Nothing) ||
        !run.done)
        return;
    // The last dialog has ended: the work entered takes the place of the old one.
    zuben.map.work = run.draft;
    AssignMapColours();
    RebuildCutList(zuben.map.cuts, zuben.map.work);
    if (!run.redraw) return;
    DrawScreen();
    if (!run.failure.empty())
        MessageBox(run.x, run.y, run.failure, MessageWidth, zuben.settings.config.c_message);
}
