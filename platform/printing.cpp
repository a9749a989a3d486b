// Printing through `lp`: the text goes down a pipe into lp's standard input; lp's own output is
// discarded so that it cannot disturb the screen.
#include "platform/printing.h"

#include "platform/process.h"

namespace printing {

bool PrintText(const std::string& text, std::string& problem) {
    process::Options options;
    options.input = &text;
    options.quiet = true;
    problem = process::Problem("lp", process::Run({"lp"}, options));
    return problem.empty();
}

} // namespace printing
