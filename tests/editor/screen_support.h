// Helpers of the editor's screen tests: a headless 640 x 480 screen with colours that tell every
// element apart, the Work of the worked example, and pixel probes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screen_test {

// Colours of the test screen: each element of gel, map and screen its own number.
inline constexpr int ScreenBackground = 8, ScreenBorder = 9, ScreenStandard = 11;
inline constexpr int GelBackground = 1, GelBorder = 2, GelHighlight = 3, GelStandard = 4;
inline constexpr int MapBackground = 5, MapBorder = 6, MapHighlight = 12, MapStandard = 13;

// Enters VGA 640 x 480 (or the given mode), empties the window stack, forgets any script, sets
// the test colours, fraglinemode on, and computes the screen layout.
void StartEditorScreen(int driver = 9, int mode = 2);

// The Work of the worked example: 16 empty lanes named "1".."16", a marker of bands 20, 10, 5,
// 2, 1 and 0.5 kB, linear map of 10 kB, no enzymes; the cut list empty.
void ExampleWork();

// Colour number of screen pixel (x, y).
int Pixel(int x, int y);
// Every pixel of the screen, row after row.
std::vector<std::uint8_t> Screen();
// Columns x1..x2 of row y that have colour c.
int CountInRow(int y, int x1, int x2, int c);

} // namespace screen_test
