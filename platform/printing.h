// Printing: hands a text or a printer's own bytes to the system's print queue with the standard
// `lp` command.
#pragma once

#include <string>

#include "platform/problem.h"

namespace printing {

// Runs `lp` (found along PATH, started directly with an argument vector, never through a shell)
// with text on its standard input. No problem when lp took the job (exit status 0); otherwise
// CannotWrite with why ("lp could not be started", "lp failed with status N", ...).
Problem PrintText(const std::string& text);

// The same for bytes meant for the printer as they stand (dot graphics): `lp -o raw`, on the
// named queue ("lp -d QUEUE") or the default queue when queue is empty.
Problem PrintRaw(const std::string& bytes, const std::string& queue);

} // namespace printing
