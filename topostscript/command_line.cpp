// Parsing of the ORVAtoPS command line: switches found in the joined arguments, in either case.
#include "topostscript/command_line.h"

#include <string_view>

#include "metafile/orva_reader.h"

namespace topostscript {

namespace {

enum class SwitchKind { Flag, Colour, Threshold, Name };

struct Switch {
    std::string_view text; // in capitals
    SwitchKind kind;
};

constexpr Switch Switches[] = {
    {"/PORT", SwitchKind::Flag},          {"/EPS", SwitchKind::Flag},
    {"/QUIET", SwitchKind::Flag},         {"/COL=REVBW", SwitchKind::Colour},
    {"/COL=REVALL", SwitchKind::Colour},  {"/COL=MONO", SwitchKind::Colour},
    {"/COL=REVMONO", SwitchKind::Colour}, {"/COL=GRAY", SwitchKind::Colour},
    {"/COL=REVGRAY", SwitchKind::Colour}, {"/THRESHOLD=", SwitchKind::Threshold},
    {"/IN=", SwitchKind::Name},           {"/OUT=", SwitchKind::Name},
};
constexpr int SwitchCount = sizeof(Switches) / sizeof(Switches[0]);

// Colour switches in the order in which they are tested when several are given.
constexpr ColourMode ColourModes[] = {ColourMode::RevBW,   ColourMode::RevAll, ColourMode::Mono,
                                      ColourMode::RevMono, ColourMode::Gray,   ColourMode::RevGray};

// The joined command line, its capitals, and where each argument begins.
struct CommandLine {
    std::string text;
    std::string upper;
    std::vector<bool> argumentStart;    // true where an argument (after the first) begins
    std::vector<signed char> switchRun; // memo of StartsSwitchRun: -1 unknown, 0 no, 1 yes
};

// The switch that begins at `at`, or -1.
int SwitchAt(const CommandLine& line, std::size_t at) {
    for (int i = 0; i < SwitchCount; ++i) {
        if (line.upper.compare(at, Switches[i].text.size(), Switches[i].text) == 0) return i;
    }
    return -1;
}

bool ArgumentEnds(const CommandLine& line, std::size_t at) {
    return at >= line.text.size() || line.argumentStart[at];
}

std::size_t NameEnd(CommandLine& line, std::size_t from);

// Where a threshold value ends: at the next "/" or the end of the joined arguments, so
// "/THRESHOLD=" "0.4" reads as "/THRESHOLD=0.4" (only names end with their argument).
std::size_t ThresholdEnd(const CommandLine& line, std::size_t from) {
    std::size_t at = from;
    while (at < line.text.size() && line.text[at] != '/')
        ++at;
    return at;
}

// True if the text from `at` to the next blank or the end of its argument is made of
// switches only: then a name that runs into it ends at `at`.
bool StartsSwitchRun(CommandLine& line, std::size_t at) {
    if (line.switchRun[at] >= 0) return line.switchRun[at] == 1;
    bool result = false;
    std::size_t p = at;
    for (;;) {
        int found = SwitchAt(line, p);
        if (found < 0) break;
        p += Switches[found].text.size();
        if (Switches[found].kind == SwitchKind::Name) {
            result = true; // the name runs to its own end, which is always a valid one
            break;
        }
        if (Switches[found].kind == SwitchKind::Threshold) p = ThresholdEnd(line, p);
        if (ArgumentEnds(line, p) || line.text[p] == ' ') {
            result = true;
            break;
        }
    }
    line.switchRun[at] = result ? 1 : 0;
    return result;
}

// Where a name that starts at `from` ends (the first character not in it).
std::size_t NameEnd(CommandLine& line, std::size_t from) {
    std::size_t at = from;
    while (!ArgumentEnds(line, at) && line.text[at] != ' ') {
        if (at > from && line.text[at] == '/' && StartsSwitchRun(line, at)) break;
        ++at;
    }
    return at;
}

double ThresholdValue(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double value = 0;
    if (!orva::ParseRealText(text, value)) return 0; // not a number: threshold 0, no message
    return value;
}

} // namespace

ConverterSettings ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (line.text.size() + argument.size() > MaxCommandLine) break;
        std::size_t start = line.text.size();
        line.text += argument;
        line.argumentStart.resize(line.text.size(), false);
        if (start > 0 && start < line.text.size()) line.argumentStart[start] = true;
    }
    line.upper = line.text;
    for (char& c : line.upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    line.switchRun.assign(line.text.size() + 1, -1);

    ConverterSettings settings;
    bool colourGiven[6] = {};
    bool thresholdGiven = false;
    std::size_t at = 0;
    while (at < line.text.size()) {
        int found = SwitchAt(line, at);
        if (found < 0) {
            ++at; // text that is no switch is passed over
            continue;
        }
        const Switch& given = Switches[found];
        std::size_t value = at + given.text.size();
        at = value;
        switch (given.kind) {
        case SwitchKind::Flag:
            if (given.text == "/PORT") settings.portraitPage = true;
            if (given.text == "/EPS") settings.epsOutput = true;
            if (given.text == "/QUIET") settings.quiet = true;
            break;
        case SwitchKind::Colour:
            colourGiven[found - 3] = true;
            break;
        case SwitchKind::Threshold:
            at = ThresholdEnd(line, value);
            if (!thresholdGiven) {
                settings.threshold =
                    ThresholdValue(std::string_view(line.text).substr(value, at - value));
            }
            thresholdGiven = true;
            break;
        case SwitchKind::Name: {
            at = NameEnd(line, value);
            bool input = given.text == "/IN=";
            bool& has = input ? settings.hasInput : settings.hasOutput;
            if (!has)
                (input ? settings.inputName : settings.outputName) =
                    line.text.substr(value, at - value);
            has = true;
            break;
        }
        }
    }
    for (int i = 0; i < 6; ++i) {
        if (colourGiven[i]) {
            settings.colourMode = ColourModes[i];
            break;
        }
    }
    return settings;
}

} // namespace topostscript
