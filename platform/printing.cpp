// Printing through `lp`: the data go down a pipe into lp's standard input; lp's own output is
// discarded so that it cannot disturb the screen.
#include "platform/printing.h"

#include <vector>

#include "platform/process.h"

namespace printing {

namespace {

Problem Submit(const std::vector<std::string>& arguments, const std::string& data) {
    process::Options options;
    options.input = &data;
    options.quiet = true;
    std::string why = process::Problem("lp", process::Run(arguments, options));
    if (why.empty()) return {};
    return Fail(ProblemCode::CannotWrite, why);
}

} // namespace

Problem PrintText(const std::string& text) {
    return Submit({"lp"}, text);
}

Problem PrintRaw(const std::string& bytes, const std::string& queue) {
    std::vector<std::string> arguments = {"lp", "-o", "raw"};
    if (!queue.empty()) {
        arguments.push_back("-d");
        arguments.push_back(queue);
    }
    return Submit(arguments, bytes);
}

} // namespace printing
