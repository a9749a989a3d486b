// Where an installed program finds what was installed with it, and where a Linux user's
// settings live: the data folder beside the program (share/zuben under the install prefix,
// found from the program's own place, so an unpacked package works wherever it lies) and the
// XDG configuration folder.
#pragma once

#include <string>

namespace installed {

// The folder of the running program (from /proc/self/exe), ending in "/"; "" when unknown.
std::string ProgramFolder();

// The installed data folder (tables, examples, the default configuration) of the running
// program, ending in "/": the share/zuben that the install put beside its bin folder. "" when
// the program is not installed (a build tree has none).
std::string DataFolder();

// ZUBEN's user guide: the one installed with the running program (share/doc/zuben/docs/
// zuben.md beside its bin folder), else the one of the source tree it was built from; "" when
// neither is there.
std::string GuideFile();

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config; ending in "/", ""
// when neither is set. The folder need not exist.
std::string ConfigHome();
// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; ending in "/", "" when
// neither is set.
std::string DataHome();

} // namespace installed
