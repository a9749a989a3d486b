// Helpers of the example tests: reading the bundled files and running the batch tool.
#pragma once

#include <string>
#include <vector>

// The path of a file of the examples folder of the source tree.
std::string ExamplePath(const std::string& name);


// What a run of the batch tool gave.
struct ToolRun {
    int exitCode = -1;  // the tool's exit status; -1 when it could not be started
    std::string output; // its standard output
};

// Runs build/zuben-batch with the arguments (each passed as one word) and collects its output.
ToolRun RunBatchTool(const std::vector<std::string>& arguments);

// A lane's name and its numbers from a line "name: v1 v2 ..." or "name<TAB>v".
struct NamedValues {
    std::string name;
    std::vector<double> values;
};

// The lines of the tool's output that hold a name, a separator (":" or a tab) and numbers.
std::vector<NamedValues> ParseNamedLines(const std::string& output, char separator);
