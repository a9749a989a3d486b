// Loading the enzyme and marker tables at start-up into the program's tables: a table that is
// missing lets the user pick another, and every refusal is told.
#pragma once

#include <string>

// How the loading talks to the user: message shows a text in lines of width characters;
// chooseFile lets the user pick a file matching mask and returns its name ("" for none).
struct TableDialogs {
    void (*message)(const std::string& text, int width) = nullptr;
    std::string (*chooseFile)(const std::string& mask) = nullptr;
};

// The screen's: message boxes at the screen centre in the message colours, the file chooser
// there in the second-level colours.
TableDialogs ScreenTableDialogs();

// Loads the marker table from the file; a name without a folder that is not in the current
// folder is taken from the installed tables of an installed ZUBEN when they hold it. When it is
// missing (or a directory, or no regular file), lets the user pick another in the tables' folder
// (which then becomes that file's folder). On success the configuration's markerTableFile names the
// file read. Every failure is told and leaves an empty table.
void LoadMarkerTable(const std::string& fileName,
                     const TableDialogs& dialogs = ScreenTableDialogs());
// The same for the enzyme table and enzymeTableFile.
void LoadEnzymeTable(const std::string& fileName,
                     const TableDialogs& dialogs = ScreenTableDialogs());
