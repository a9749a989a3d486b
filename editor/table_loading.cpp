// Loading the tables at start-up (see table_loading.h).
#include "editor/table_loading.h"

#include "editor/command_menu.h"
#include "editor/program_state.h"
#include "model/text_lines.h"
#include "platform/file_reading.h"
#include "platform/graphics.h"
#include "platform/install_paths.h"
#include "toolkit/file_chooser.h"

namespace {

constexpr int TableMessageWidth = 60;

std::string ChooseAtCentre(const std::string& mask) {
    return ChooseFile(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2, mask, zuben.settings.config.c_2_lev);
}

std::string DirectoryOf(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The loading steps shared by both tables; read fills the table.
struct TableKind {
    const char* label;     // "marker-table"
    const char* mask;      // "*.mrk"
    std::string* fileName; // the configuration's name of this table
};

template <typename Table, typename Read>
void LoadTable(const std::string& requested, const TableKind& kind, Table& table, Read read,
               const TableDialogs& dialogs) {
    std::string name = requested;
    std::string note;
    Problem problem = read(name, table, note);
    // A bare name not found here is an installed ZUBEN's own table when it has one of the name.
    const std::string installed = installed::DataFolder();
    if (problem.code == ProblemCode::NotFound && name.find('/') == std::string::npos &&
        !installed.empty() && files::FileExists(installed + name)) {
        name = installed + name;
        problem = read(name, table, note);
    }
    // A name that leads to no file lets the user pick one; one that cannot be read is told.
    if (problem.code == ProblemCode::NotFound || problem.code == ProblemCode::IsDirectory ||
        problem.code == ProblemCode::NotRegular) {
        dialogs.message(problem.reason, TableMessageWidth);
        name = TrimmedOfBlanks(dialogs.chooseFile(zuben.tables.folder + kind.mask));
        if (name.empty()) {
            dialogs.message("no " + std::string(kind.label) + " loaded", TableMessageWidth);
            table = Table{};
            return;
        }
        zuben.tables.folder = DirectoryOf(name);
        problem = read(name, table, note);
    }
    if (problem) {
        dialogs.message(problem.reason, TableMessageWidth);
        return;
    }
    if (!note.empty()) dialogs.message(note, TableMessageWidth);
    *kind.fileName = name;
}

} // namespace

TableDialogs ScreenTableDialogs() {
    return TableDialogs{MessageAtCentre, ChooseAtCentre};
}

void LoadMarkerTable(const std::string& fileName, const TableDialogs& dialogs) {
    LoadTable(fileName, TableKind{"marker-table", "*.mrk", &zuben.settings.config.markerTableFile},
              zuben.tables.markers, ReadMarkerTable, dialogs);
}

void LoadEnzymeTable(const std::string& fileName, const TableDialogs& dialogs) {
    LoadTable(fileName, TableKind{"enzyme-table", "*.enz", &zuben.settings.config.enzymeTableFile},
              zuben.tables.enzymes, ReadEnzymeTable, dialogs);
}
