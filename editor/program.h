// ZUBEN's start-up, main loop and end: the configuration search in text mode, the first-run
// prompt, the defaults, the start question (start_menu.h), the loop that turns clicks and keys
// into the three menus, and the save of the work on every way out.
#pragma once

#include <cstdio>
#include <string>

#include "model/work.h"

inline constexpr const char* ZubenVersion = "1.0";

// The configuration name from the command line: the one argument, else "zuben"; ".cfg" is
// added to a name without a dot.
std::string ConfigurationName(int argc, const char* const* argv);

// Where the configuration is: name as given when it holds a "/", else the first of the current
// directory, the directories of PATH and the user's configuration folder (UserConfiguration-
// Folder(), ~/.config/zuben/) that holds it. The full path; when there is none, the full path
// the name has in the current directory (where "save configuration" then writes).
std::string SearchConfiguration(const std::string& name);

// Searches, reads and, when there is no usable file, writes the first-run text to out and
// reads the BGI path as one line from in (end of input: an empty answer). A rejected file is
// told on out as "invalid configuration file: NAME". When there was no file at all, an
// installed ZUBEN then makes the user's configuration (MakeUserConfiguration), says where on
// out, and it becomes the configuration path that start-up reads.
void FindConfiguration(const std::string& name, std::FILE* in, std::FILE* out);

// The first-run explanation, each line ended by "\n", ending in the prompt "PATH : ".
const std::string& FirstRunText();

// The program-start defaults of the configuration, the layout, the work and the cut list.
void InitDefaults();

// Runs until the confirmed exit of the global menu.
void MainLoop();

// The file every way out saves the work to: workFilePath + "zuben.map".
std::string ExitWorkFile();
// True when the configuration names a work-file folder that is not there.
bool WorkFolderMissing();

// Saves the work to name; a failure is told in a message box at (x, y) naming the file and the
// reason. True when saved.
bool SaveWorkTold(int x, int y, const std::string& name);

// Whether a command other than "save work" (a hardcopy, a metafile, the report, the
// configuration) may write a file of the typed name: never the work file (ExitWorkFile(), or the
// file the work was last loaded from or saved to), which is told at (x, y); an existing file
// only once the user answers yes to "NAME exists: replace it?" (no is offered).
bool MayWriteOutput(int x, int y, const std::string& name);

// Saves the work to ExitWorkFile() on the way out, a failure told at (x, y). A last work that
// was refused at start-up is left as it is (it may be mended by hand) as long as the work is
// still what the refusal left; true then too.
bool SaveWorkOnExit(int x, int y);

// Loads name into the work; a refused file is told at the screen centre ("invalid work-file",
// where and why on a second line) and leaves the work unchanged, a file that cannot be read at
// (x, y). In every case the enzymes are coloured and the cut list rebuilt.
void LoadWorkTold(int x, int y, const std::string& name);

// "save work": the name asked ("save work in *.MAP", offered first; ".map" added to a name
// without a dot), the work saved there and where said in one line. True when it was saved.
bool AskAndSaveWork(int x, int y, const std::string& offered);

// The work as its file holds it, the observed fragments in the order a redraw sorts them: the
// work has changes not saved while this differs from what it was at the last load or save.
std::string SavedForm(const Work& w);
// Notes the work in memory as the one saved (or loaded, or the start-up defaults).
void NoteWorkSaved();
bool WorkChangedSinceSaved();

// The whole program; returns its exit status.
int RunZuben(int argc, const char* const* argv);
