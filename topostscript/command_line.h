// The settings of ORVAtoPS and the parsing of its command line (switches in either case).
#pragma once

#include <string>
#include <vector>

namespace topostscript {

enum class ColourMode { Plain, RevBW, RevAll, Mono, RevMono, Gray, RevGray };

struct ConverterSettings {
    bool portraitPage = false; // "/PORT": portrait page instead of landscape
    bool epsOutput = false;    // "/EPS": encapsulated PostScript figure
    bool quiet = false;        // "/QUIET": messages go to the null device
    ColourMode colourMode = ColourMode::Plain;
    double threshold = 0.5; // "/THRESHOLD=": for MONO and REVMONO
    bool hasInput = false;  // "/IN=" was given: no prompt for the input name
    std::string inputName;  // as typed, case kept
    bool hasOutput = false; // "/OUT=" was given: no prompt for the output name
    std::string outputName; // as typed, case kept
};

inline constexpr std::size_t MaxCommandLine = 4096; // characters of the joined arguments
inline constexpr const char* DefaultOutputName = "ORVA.PS";

// Parses the program's arguments (without the program name). The arguments are joined
// without separators; switches are found in either case. A name after "/IN=" or "/OUT=" keeps
// its case and ends at a blank, at the end of its argument, or where a switch begins that is
// followed only by further switches up to the end of the argument ("a.orv/OUT=b.ps"), so
// "/" inside a path ("/home/me/gel.orv") stays in the name. Never fails.
ConverterSettings ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace topostscript
