// Printing through `lp`: the data go down a pipe into lp's standard input; lp's own output is
// discarded so that it cannot disturb the screen.
#include "platform/printing.h"

#include <vector>

#include "platform/process.h"

namespace printing {

namespace {

bool Submit(const std::vector<std::string>& arguments, const std::string& data,
            std::string& problem) {
    process::Options options;
    options.input = &data;
    options.quiet = true;
    problem = process::Problem("lp", process::Run(arguments, options));
    return problem.empty();
}

} // namespace

bool PrintText(const std::string& text, std::string& problem) {
    return Submit({"lp"}, text, problem);
}

bool PrintRaw(const std::string& bytes, const std::string& queue, std::string& problem) {
    std::vector<std::string> arguments = {"lp", "-o", "raw"};
    if (!queue.empty()) {
        arguments.push_back("-d");
        arguments.push_back(queue);
    }
    return Submit(arguments, bytes, problem);
}

} // namespace printing
