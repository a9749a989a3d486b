// Helpers of the example tests: reading the bundled files and running the batch tool.
#include "tests/support/examples_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

std::string ExamplePath(const std::string& name) {
    return std::string(ZUBEN_SOURCE_DIR) + "/examples/" + name;
}

// One argument for the shell, in single quotes.
static std::string Quoted(const std::string& word) {
    std::string result = "'";
    for (char c : word)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

ToolRun RunBatchTool(const std::vector<std::string>& arguments) {
    std::string command = Quoted(std::string(ZUBEN_BINARY_DIR) + "/zuben-batch");
    for (const std::string& word : arguments)
        command += " " + Quoted(word);
    command += " </dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<NamedValues> ParseNamedLines(const std::string& output, char separator) {
    std::vector<NamedValues> result;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t at = line.find(separator);
        if (at == std::string::npos || at == 0) continue;
        NamedValues entry{line.substr(0, at), {}};
        std::istringstream numbers(line.substr(at + 1));
        double value;
        while (numbers >> value)
            entry.values.push_back(value);
        if (numbers.eof()) result.push_back(entry);
    }
    return result;
}
