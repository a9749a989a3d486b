// Pictures and metafiles for the drawing-layer and editor tests: a test picture drawn through
// the layer, the framebuffer as it stands, and the lines of a metafile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testpic {

// Every pixel of the visual page followed by the RGB of every colour number.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> rgb;
};
Frame CurrentFrame();

// Draws a picture through every drawing operation of the layer (no mode changes). With
// direct set, the same calls go straight to the graphics layer instead.
void DrawPicture(bool direct = false);

// Puts the graphics into a state far from the defaults (colours, fill, line, text, viewport),
// through the layer, without drawing anything.
void SetUnusualState();

// The lines of a file, split at CR LF (the line ends are not part of the lines).
std::vector<std::string> FileLines(const std::string& path);
// The whole file as it stands.
std::string FileText(const std::string& path);

} // namespace testpic
