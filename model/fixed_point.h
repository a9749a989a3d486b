// Fixed-point number text used by every file and report of the suite: a width, a number of
// decimals, exact halves rounded away from zero.
#pragma once

#include <string>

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
