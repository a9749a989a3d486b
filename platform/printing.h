// Printing: hands a text or a printer's own bytes to the system's print queue with the standard
// `lp` command.
#pragma once

#include <string>

namespace printing {

// Runs `lp` (found along PATH, started directly with an argument vector, never through a shell)
// with text on its standard input. True when lp took the job (exit status 0); otherwise false
// with why in problem ("lp could not be started", "lp failed with status N", ...).
bool PrintText(const std::string& text, std::string& problem);

// The same for bytes meant for the printer as they stand (dot graphics): `lp -o raw`, on the
// named queue ("lp -d QUEUE") or the default queue when queue is empty.
bool PrintRaw(const std::string& bytes, const std::string& queue, std::string& problem);

} // namespace printing
