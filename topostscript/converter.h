// The ORVAtoPS driver: command line, prompts, message output, the conversion loop over the
// metafile and the output file, which is replaced only by a completed conversion.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "metafile/orva_reader.h"
#include "topostscript/command_line.h"

namespace topostscript {

// Runs the program with its arguments (without the program name): prompts go to `out` and
// answers come from `in`; messages go to `out`, or to the null device with "/QUIET"; failures
// (input or output that cannot be opened, an unreadable number) are one line on `errors`.
// Returns the exit code: 0 after a completed conversion, 1 otherwise.
int RunOrvaToPs(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out,
                std::FILE* errors);

// The conversion loop: converts every record of an opened reader and appends the trailer,
// writing the PostScript to `output` as it goes. False if a number could not be read
// (reader.failed) or writing failed; the output is then incomplete.
bool ConvertMetafile(orva::OrvaReader& reader, const ConverterSettings& settings,
                     const std::string& inputName, std::FILE* output, std::FILE* messages);

} // namespace topostscript
