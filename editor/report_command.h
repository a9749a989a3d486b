// "report results": asks where the report of the map (and, on request, of every lane) goes,
// then prints it through the system's print queue or writes it to a file.
#pragma once

#include <string>

#include "platform/problem.h"
#include "toolkit/window_stack.h"

// The destination menu's entries, as its table gives them.
MenuDefinition DestinationMenu();
// The whole command, its menus centred on (x, y). A report that cannot be printed or written is
// told to the user in a message box; nothing else changes then.
void ReportResults(int x, int y);

// The texts the user is told when the report does not get out: why the print queue did not
// take it, and the problem of the failed write.
std::string PrintFailedMessage(const std::string& problem);
std::string WriteFailedMessage(const std::string& fileName, const Problem& problem);
