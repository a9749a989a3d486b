// Text helpers shared by the readers of the suite's text files.
#pragma once

#include <string>
#include <vector>

// The lines of a text file's contents, without their line ends (CR LF or LF).
std::vector<std::string> SplitTextLines(const std::string& text);

// text without the blanks (character 32) at both ends; tabs and other characters stay.
std::string TrimmedOfBlanks(const std::string& text);
