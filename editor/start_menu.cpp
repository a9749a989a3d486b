// "Do you want to" (see start_menu.h): the last work loaded, or new work entered through
// "choose:"; a work-file folder that is not there is told before either.
#include "editor/start_menu.h"

#include <string>

#include "editor/choose_menu.h"
#include "editor/command_menu.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "model/configuration.h"
#include "model/work_file.h"
#include "platform/file_reading.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"

namespace {

constexpr int MessageWidth = 50;

struct StartRun {};

// The exit saves into the work-file folder: one that is not there is told now, not only when
// the work is lost on the way out. True when it is missing.
bool TellFolderMissing(int x, int y, bool resuming) {
    if (!WorkFolderMissing()) return false;
    const Configuration& config = zuben.settings.config;
    MessageBox(x, y,
               "the work-file folder " + config.workFilePath +
                   " does not exist: " + (resuming ? "there is no last work to resume, and " : "") +
                   "the work cannot be saved there",
               MessageWidth, config.c_message);
    return true;
}

// The work the last session saved on its way out; without one, a work file chosen from the
// folder. A refused (or unreadable) last work is kept as it is on disk until the work changes.
void ResumeLastWork(StartRun&, const Choice& c) {
    const Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    zuben.session.started = true;
    std::string name = ExitWorkFile();
    if (TellFolderMissing(c.x, c.y, true)) {
        name.clear(); // nothing to list there: the start-up defaults stay
    } else if (!files::FileExists(name)) {
        name = ChooseFile(c.x, c.y, config.workFilePath + "*.map", config.c_2_lev);
        TrimBlanks(name);
    }
    const std::string before = FormatWork(work);
    LoadWorkTold(c.x, c.y, name);
    if (name == ExitWorkFile() && FormatWork(work) == before) {
        zuben.session.refusedLastWork = name; // not loaded: refused, or unreadable
        zuben.session.workLeftByRefusal = before;
    }
    DrawScreen();
}

// New work begun here is the session's work only once it is in place: a close on the way
// leaves the last session's work file alone, as one before the question does.
void StartNewWork(StartRun&, const Choice& c) {
    TellFolderMissing(c.x, c.y, false);
    ChooseStartAction(c.x, c.y);
    zuben.session.started = true;
}

const MenuItem<StartRun> StartItems[] = {
    {"resume last work", ResumeLastWork},
    {"start new work", StartNewWork},
};

} // namespace

MenuDefinition StartMenu() {
    return ItemMenu("Do you want to", StartItems, MenuEntryLength);
}

void ResumeOrStartNew(int x, int y) {
    StartRun run;
    if (!ChooseAndRun(x, y, StartMenu(), StartItems, zuben.settings.config.c_globalm, run))
        zuben.session.started = true;
}
