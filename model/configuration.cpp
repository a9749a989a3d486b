// The configuration file: writing, all-or-nothing reading, and the monochrome switch.
#include "model/configuration.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "model/work.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace {

// Turns a Configuration into its text and back, and switches three colour sets to black and white
// and back. Writer and parser go through the values in the same fixed order, the colour sets by
// one shared table, so a line's position and not its key decides which setting it fills; a change
// on one side needs the same change on the other. Reading fills a copy and hands it over only when
// everything was accepted. EnterMonochrome must run before LeaveMonochrome, which draws on the
// colours it kept in Settings.
const char* const FileMarker = "ZUBEN V1.0 ..";
constexpr std::size_t MarkerSearchLength = 80; // lines are searched for the marker this far

// The eleven colour sets in file order, with their keys.
struct ColourKey {
    const char* key;
    ColourSet Configuration::*set;
};
// Drives both FormatConfiguration and ParseConfiguration, so reordering the rows changes the file
// format: older files would then load their colours into the wrong sets.
const ColourKey ColourKeys[] = {
    {"c_screen :", &Configuration::c_screen},   {"c_gel :", &Configuration::c_gel},
    {"c_map :", &Configuration::c_map},         {"c_scan :", &Configuration::c_scan},
    {"c_globalm :", &Configuration::c_globalm}, {"c_mapm :", &Configuration::c_mapm},
    {"c_lanem :", &Configuration::c_lanem},     {"c_2_lev :", &Configuration::c_2_lev},
    {"c_3_lev :", &Configuration::c_3_lev},     {"c_message: ", &Configuration::c_message},
    {"c_yesno: ", &Configuration::c_yesno},
};

// Pads on the left: "c_gel :" has 7 characters and gets 13 blanks. A key longer than 20 would not
// be cut, and ValueOf would then return its tail as part of the value.
std::string KeyField(const char* key) {
    std::string field(key);
    if (field.size() < std::size_t(ConfigKeyWidth)) {
        field.insert(0, ConfigKeyWidth - field.size(), ' ');
    }
    return field;
}

void AddLine(std::string& out, const std::string& line) {
    out += line + "\r\n";
}

const char* BoolText(bool value) {
    return value ? "true" : "false";
}

// The value part of a line: everything after the 20 characters of the key.
std::string ValueOf(const std::string& line) {
    // The length test is needed because substr throws when its start lies beyond the end of a
    // short line.
    return line.size() > std::size_t(ConfigKeyWidth) ? line.substr(ConfigKeyWidth) : "";
}

// A name or path as stored: cut to its field length, DOS separators turned into "/".
std::string PathValue(const std::string& value, int length) {
    std::string result = value.substr(0, length);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads `count` 16-bit decimal integers separated by blanks or tabs; all of text must be used.
bool ReadIntegers(const std::string& text, int* values, int count) {
    // Each round skips blanks, then takes the run up to the next blank as one number. Values read
    // before a failure stay written in the array, so callers pass storage they drop on false.
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (!ParseInteger(std::string_view(text).substr(pos, end - pos), values[i], -32768, 32767))
            return false;
        pos = end;
    }
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    // Trailing blanks are accepted, but a further number or stray text makes the line invalid.
    return pos == text.size();
}

// Only these two spellings count as true; "True", an empty value or any other word reads as false
// and does not refuse the file.
bool ReadBoolean(const std::string& value) {
    std::string trimmed = TrimmedOfBlanks(value);
    return trimmed == "TRUE" || trimmed == "true";
}

bool ColourInRange(int colour, int colourCount) {
    return colour >= 0 && colour < colourCount;
}

} // namespace

std::string FormatConfiguration(const Configuration& config) {
    std::string out;
    AddLine(out, "This is the ZUBEN configuration file");
    AddLine(out, FileMarker);
    char number[16];
    for (const ColourKey& entry : ColourKeys) {
        const ColourSet& set = config.*entry.set;
        std::string line = KeyField(entry.key);
        // This order must match the member order of ColourSet, because the parser rebuilds the set
        // from the four numbers by position.
        for (int colour : {set.background, set.border, set.highlight, set.standard}) {
            std::snprintf(number, sizeof number, "%10d", colour);
            line += number;
        }
        AddLine(out, line);
    }
    AddLine(out, KeyField("default workfile: ") + config.defaultWorkFile);
    AddLine(out, KeyField("marker table: ") + config.markerTableFile);
    AddLine(out, KeyField("enzyme table: ") + config.enzymeTableFile);
    AddLine(out, KeyField("default BGI path: ") + config.bgiPath);
    AddLine(out, KeyField("svgaflag: ") + BoolText(config.svgaflag));
    AddLine(out, KeyField("svgadriver: ") + config.svgadriver);
    std::snprintf(number, sizeof number, "%2d", config.svgaGmode);
    AddLine(out, KeyField("svgaGmode: ") + number);
    AddLine(out, KeyField("workfile path: ") + config.workFilePath);
    AddLine(out, KeyField("workfile ext. : ") + config.workFileExtension);
    AddLine(out, KeyField("fraglinemode: ") + BoolText(config.fraglinemode));
    AddLine(out, KeyField("use keyboard: ") + BoolText(config.useKeyboard));
    std::snprintf(number, sizeof number, "%d", config.printerType);
    AddLine(out, KeyField("printer type: ") + number);
    return out;
}

bool ParseConfiguration(const std::string& text, const Configuration& base, int colourCount,
                        Configuration& result) {
    std::vector<std::string> lines = SplitTextLines(text);
    std::size_t next = 0;
    while (next < lines.size() &&
           lines[next].substr(0, MarkerSearchLength).find(FileMarker) == std::string::npos) {
        ++next;
    }
    // Without a marker next was lines.size() and now exceeds it. The test for that below has to
    // come first, as the unsigned subtraction would otherwise wrap to a huge count.
    ++next; // the first line after the marker
    // Eleven colour lines plus twelve single settings. Checking the count once lets every
    // lines[next++] below go without a bounds test; lines after these are ignored.
    constexpr std::size_t ValueLines = 23;
    if (next > lines.size() || lines.size() - next < ValueLines) {
        return false; // no marker, or the file is cut short
    }
    // Working on a copy keeps result untouched on every early return, and lets base and result be
    // the same object, as in ReadConfiguration.
    Configuration config = base;
    for (const ColourKey& entry : ColourKeys) {
        int c[4];
        if (!ReadIntegers(ValueOf(lines[next++]), c, 4)) {
            return false;
        }
        for (int colour : c) {
            if (!ColourInRange(colour, colourCount)) {
                return false;
            }
        }
        config.*entry.set = ColourSet{c[0], c[1], c[2], c[3]};
    }
    config.defaultWorkFile = PathValue(ValueOf(lines[next++]), ConfigNameLength);
    config.markerTableFile = PathValue(ValueOf(lines[next++]), ConfigNameLength);
    config.enzymeTableFile = PathValue(ValueOf(lines[next++]), ConfigNameLength);
    std::string bgiPath = PathValue(ValueOf(lines[next++]), BgiPathReadLength);
    // PathValue has already turned "\" into "/", so a DOS path such as C:\BGI passes this test.
    if (bgiPath.find('/') != std::string::npos) {
        config.bgiPath = bgiPath; // a value naming no directory keeps the old path
    }
    config.svgaflag = ReadBoolean(ValueOf(lines[next++]));
    config.svgadriver = ValueOf(lines[next++]).substr(0, SvgaDriverLength);
    if (!ReadIntegers(ValueOf(lines[next++]), &config.svgaGmode, 1)) {
        return false;
    }
    config.workFilePath = PathValue(ValueOf(lines[next++]), ConfigPathLength);
    config.workFileExtension = ValueOf(lines[next++]).substr(0, WorkExtensionLength);
    config.fraglinemode = ReadBoolean(ValueOf(lines[next++]));
    config.useKeyboard = ReadBoolean(ValueOf(lines[next++]));
    if (!ReadIntegers(ValueOf(lines[next++]), &config.printerType, 1) || config.printerType < 1 ||
        config.printerType > PrinterTypeCount) {
        return false;
    }
    result = config;
    return true;
}

Problem WriteConfiguration(const Configuration& config, const std::string& name) {
    return files::WriteFile(name, FormatConfiguration(config));
}

Problem ReadConfiguration(Settings& settings, const std::string& name, int colourCount) {
    std::string text;
    // Parsing runs only when the file could be read; both kinds of failure end in the same
    // message.
    if (files::ReadWholeFile(name, text, MaxConfigurationBytes) ||
        !ParseConfiguration(text, settings.config, colourCount, settings.config))
        return Fail(ProblemCode::Invalid, "invalid configuration file");
    settings.path = name;
    return {};
}

int WhiteColour(int colourCount) {
    // For example, 2 colours give 1, 16 give 15 and 256 still give 15.
    return colourCount - 1 < 15 ? colourCount - 1 : 15;
}

namespace {
ColourSet BlackAndWhite(int colourCount) {
    ColourSet set;
    set.background = WhiteColour(colourCount);
    return set;
}
} // namespace

void EnterMonochrome(Settings& settings, Work& w, int colourCount) {
    for (int k = 0; k < MonochromeSetCount; ++k) {
        ColourSet& set = settings.config.*MonochromeSets[k];
        // The set must be kept before it is overwritten. A second call without LeaveMonochrome
        // between would keep black and white in place of the user's colours.
        settings.keptColours[k] = set;
        set = BlackAndWhite(colourCount);
    }
    AssignMonochromeColour(w, 0);
}

void LeaveMonochrome(Settings& settings, Work& w, int colourCount) {
    for (int k = 0; k < MonochromeSetCount; ++k) {
        ColourSet& set = settings.config.*MonochromeSets[k];
        // A set counts as unchanged when it equals the black and white one for this colourCount,
        // so the count must give the same white as on entering: 16 gives background 15, 2 gives 1,
        // and the two would not match.
        if (set == BlackAndWhite(colourCount)) set = settings.keptColours[k];
    }
    // Comes after the loop because it needs the map background already given back.
    AssignEnzymeColours(w, settings.config.c_map.background, colourCount);
}
