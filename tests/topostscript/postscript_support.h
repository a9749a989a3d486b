// Helpers of the converter tests: converting metafile text in memory, capturing messages,
// scratch folders, and running Ghostscript on the PostScript that comes out.
#pragma once

#include <cstdio>
#include <string>

#include "topostscript/command_line.h"

namespace pstest {

// Collects what is written to a FILE* (open_memstream).
struct Capture {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* file;
    Capture();
    ~Capture();
    std::string Read();
};

// The INIT record of a screen of (maxX + 1) x (maxY + 1) pixels, driver 9 mode 2.
std::string Init(int maxX = 639, int maxY = 479, int maxColour = 15);

// Converts metafile text; messages (notes, format errors) go to *messages if given. Checks
// that every line of the PostScript ends with CR LF and returns it with LF line ends.
std::string Convert(const std::string& metafile, const topostscript::ConverterSettings& settings,
                    std::string* messages = nullptr);
std::string Convert(const std::string& metafile);

// The text that Convert gave back with its line ends as written to the file: CR LF.
std::string AsWritten(const std::string& postscript);

// What the records after the first INIT wrote: the output between the prologue's closing
// "%" line and the trailer.
std::string Body(const std::string& postscript);

// A fresh, empty folder for one test.
std::string ScratchFolder(const std::string& name);
void WriteFile(const std::string& path, const std::string& contents);

// Ghostscript, if installed.
bool HaveGhostscript();
struct GhostscriptRun {
    int status = -1;    // exit status of gs
    std::string output; // its standard output and error
};
// Runs gs -dBATCH -dNOPAUSE -dSAFER on the PostScript text with the given device options;
// when checkStack is set, a line after the program reports "STACK NOT EMPTY" if operands
// are left over.
GhostscriptRun RunGhostscript(const std::string& postscript, const std::string& options,
                              bool checkStack);

} // namespace pstest
