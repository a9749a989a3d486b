// The Configuration: colours of the eleven screen elements, default file names, graphics-driver
// settings, work-file directory, fragment display, keyboard use and printer; its text file.
//
// File format (text, lines end in CR LF; LF alone is accepted on reading), 25 lines:
//   1  "This is the ZUBEN configuration file"
//   2  "ZUBEN V1.0 .."  (the reader skips every line up to the first one containing this marker)
//   3-13  the colour sets c_screen, c_gel, c_map, c_scan, c_globalm, c_mapm, c_lanem, c_2_lev,
//         c_3_lev, c_message, c_yesno: key, then background, border, highlight and standard,
//         each an integer right-aligned in width 10
//   14 "default workfile: " name     15 "marker table: " name     16 "enzyme table: " name
//   17 "default BGI path: " path     18 "svgaflag: " true|false   19 "svgadriver: " name
//   20 "svgaGmode: " integer in width 2                          21 "workfile path: " path
//   22 "workfile ext. : " extension  23 "fraglinemode: " true|false
//   24 "use keyboard: " true|false   25 "printer type: " integer in its shortest form
// Every key is right-aligned in a field of 20 characters; the reader skips the first 20
// characters of each line unread. Directory separators are written as "/"; a "\" read from a
// file written on DOS is taken as "/".
#pragma once

#include <string>
#include <vector>

#include "model/capacities.h"
#include "model/text_lines.h"
#include "platform/problem.h"

struct Work;

// Four colour numbers; every pop-up, the gel and map pictures and the scanned gel use one.
struct ColourSet {
    int background = 0;
    int border = 0;
    int highlight = 0;
    int standard = 0;
    bool operator==(const ColourSet&) const = default;
};

// Names and folders are read back as long as they were written (up to FileNameLength), so
// saving a configuration and reading it back gives the same settings.
inline constexpr int ConfigNameLength = FileNameLength;  // the three table and work file names
inline constexpr int ConfigPathLength = FileNameLength;  // bgiPath and workFilePath
inline constexpr int BgiPathReadLength = FileNameLength; // a BGI path as read
inline constexpr int SvgaDriverLength = 8;               // svgadriver
inline constexpr int WorkExtensionLength = 4;            // workFileExtension
inline constexpr int PrinterTypeCount = 7;               // printerType is 1..7
inline constexpr int ConfigKeyWidth = 20;                // keys are right-aligned in this width

struct Configuration {
    ColourSet c_screen, c_gel, c_map, c_scan, c_globalm, c_mapm, c_lanem, c_2_lev, c_3_lev,
        c_message, c_yesno;
    std::string defaultWorkFile = "zuben.map";
    std::string markerTableFile = "zuben.mrk";
    std::string enzymeTableFile = "zuben.enz";
    std::string bgiPath;
    bool svgaflag = false;
    std::string svgadriver;
    int svgaGmode = 0;
    std::string workFilePath; // empty: the current directory; otherwise ends in "/"
    std::string workFileExtension = ".map";
    bool fraglinemode = true;
    bool useKeyboard = true; // key "use keyboard: "
    int printerType = 1;
    bool operator==(const Configuration&) const = default;
};

// The eleven colour sets in the order of the file.
inline constexpr ColourSet Configuration::*ColourSetMembers[] = {
    &Configuration::c_screen,  &Configuration::c_gel,     &Configuration::c_map,
    &Configuration::c_scan,    &Configuration::c_globalm, &Configuration::c_mapm,
    &Configuration::c_lanem,   &Configuration::c_2_lev,   &Configuration::c_3_lev,
    &Configuration::c_message, &Configuration::c_yesno,
};

// The colour sets monochrome mode switches to black and white.
inline constexpr ColourSet Configuration::*MonochromeSets[] = {
    &Configuration::c_screen, &Configuration::c_gel, &Configuration::c_map};
inline constexpr int MonochromeSetCount = sizeof MonochromeSets / sizeof MonochromeSets[0];

// The settings of a run: the configuration, where it was last read from, and monochrome mode.
struct Settings {
    Configuration config;
    std::string path;        // the file last read; the default of "save configuration"
    bool monochrome = false; // not saved
    // The MonochromeSets as EnterMonochrome found them, given back by LeaveMonochrome.
    ColourSet keptColours[MonochromeSetCount];
};

// The text of the configuration file for the given settings (lines end in CR LF).
std::string FormatConfiguration(const Configuration& config);
// Parses a configuration file's text over a copy of base. Returns false, with result
// untouched, when the marker line is missing, a line is missing, a number is not a number,
// a colour lies outside 0..colourCount-1 or the printer type outside 1..7.
bool ParseConfiguration(const std::string& text, const Configuration& base, int colourCount,
                        Configuration& result);

// Writes config to the file, replacing the old one only once the new one is complete. The
// writer's CannotWrite when it could not be written; the old file is then as it was.
Problem WriteConfiguration(const Configuration& config, const std::string& name);
// Colour numbers a file may hold before graphics start: those of the largest mode.
inline constexpr int ColoursBeforeGraphics = 256;

// Reads the file into settings.config; colourCount is the number of colours of the current
// mode (ColoursBeforeGraphics before graphics start). A refused file leaves every setting as it
// was and gives the problem "invalid configuration file", the text the user is shown; on
// success settings.path := name.
Problem ReadConfiguration(Settings& settings, const std::string& name, int colourCount);

// White among the colourCount colours of a mode: the last one, at most 15.
int WhiteColour(int colourCount);
// Keeps the colours of screen, gel and map in settings and switches them to black and white
// (white background, black border, highlight and standard); the map enzymes of w get colour 0.
// colourCount is the number of colours of the current mode. No file is written and
// settings.path stays.
void EnterMonochrome(Settings& settings, Work& w, int colourCount);
// Gives screen, gel and map the colours EnterMonochrome kept, except a set changed meanwhile
// (edited or loaded), which stays as it is; every other setting stays as it is too. The enzyme
// colours of w are assigned afresh among the colourCount colours of the mode.
void LeaveMonochrome(Settings& settings, Work& w, int colourCount);
