// "the work has changed: save it first?" (see save_first_menu.h).
#include "editor/save_first_menu.h"

#include <string>

#include "editor/command_menu.h"
#include "editor/program.h"
#include "editor/program_state.h"
#include "model/configuration.h"

namespace {

constexpr const char* CancelText = "* cancel *";

// One answer: whether the caller goes on.
struct SaveFirstRun {
    bool goOn = false;
};

void SaveFirst(SaveFirstRun& run, const Choice& c) {
    const Configuration& config = zuben.settings.config;
    const std::string& from = zuben.session.workFile;
    run.goOn = AskAndSaveWork(c.x, c.y, from.empty() ? config.defaultWorkFile : from);
}

void DoNotSave(SaveFirstRun& run, const Choice&) {
    run.goOn = true;
}

void Cancel(SaveFirstRun& run, const Choice&) {
    run.goOn = false;
}

const MenuItem<SaveFirstRun> SaveFirstItems[] = {
    {"yes", SaveFirst},
    {"no", DoNotSave},
    {CancelText, Cancel},
};

} // namespace

MenuDefinition SaveFirstMenu() {
    return ItemMenu("the work has changed: save it first?", SaveFirstItems,
                    static_cast<int>(std::string(CancelText).size()));
}

bool SaveChangesFirst(int x, int y) {
    if (!WorkChangedSinceSaved()) return true;
    SaveFirstRun run; // Esc: "* cancel *"
    ChooseAndRun(x, y, SaveFirstMenu(), SaveFirstItems, zuben.settings.config.c_yesno, run);
    return run.goOn;
}
