// Printing: hands a text to the system's print queue with the standard `lp` command.
#pragma once

#include <string>

namespace printing {

// Runs `lp` (found along PATH, started directly with an argument vector, never through a shell)
// with text on its standard input. True when lp took the job (exit status 0); otherwise false
// with why in problem ("lp could not be started", "lp failed with status N", ...).
bool PrintText(const std::string& text, std::string& problem);

} // namespace printing
