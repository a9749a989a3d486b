// Number text for every file, report and typed value of the suite: the fixed-point formatter
// (a width, a number of decimals, exact halves rounded away from zero) and the strict reader.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

// Text of value with exactly `decimals` digits after the point (none and no point when
// decimals is 0), rounded to nearest; a value exactly halfway (in the decimal value the double
// really holds) is rounded away from zero, so 0.125 gives "0.13" but 2.675 (held as
// 2.67499999...) gives "2.67". A minus sign only when the rounded value is not zero.
// Right-aligned with leading blanks to `width`, wider when the number needs more room.
std::string FormatFixed(double value, int width, int decimals);

// Appends FormatFixed(value, width, decimals) to out; used by writers that build long texts.
void AppendFixed(std::string& out, double value, int width, int decimals);

// Text of an integer right-aligned in width (wider when needed); width 0 gives its shortest form.
std::string FormatInteger(long value, int width = 0);

// Writes FormatInteger(value) at `at`, which has room for IntegerTextRoom characters, and
// returns the end of what it wrote; for writers of millions of numbers.
inline constexpr std::size_t IntegerTextRoom = 20;
char* WriteInteger(char* at, long value);

// The strict reader. A number is the whole text, with no blanks around it (callers trim what
// their format allows): an optional sign and decimal digits, for a real also an optional point
// with digits on either side and an optional exponent ("12", "-3.5", ".5", "1e3"). No "inf",
// "nan", hexadecimal or digits grouped by commas. Each caller decides what a refused text
// means in its format. True with the value; false leaves value unchanged.

// A decimal integer within min..max.
bool ParseInteger(std::string_view text, long& value, long min = LONG_MIN, long max = LONG_MAX);
// As ParseInteger, for an int.
bool ParseInteger(std::string_view text, int& value, int min = INT_MIN, int max = INT_MAX);
// A finite real number; a text beyond the range of a double is refused.
bool ParseReal(std::string_view text, double& value);
// True when text has the form of a real number (as ParseReal takes it), whatever its size.
bool IsRealText(std::string_view text);
