// The screen and the paper agree: a metafile replayed by the viewer into the framebuffer and
// its PostScript rendered by Ghostscript at the same size put ink in the same places (within
// a pixel), for lines, rectangles, bars, polygons, a circle and a pixel.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metafile/viewer.h"
#include "platform/graphics.h"
#include "tests/support/files.h"
#include "tests/topostscript/postscript_support.h"

namespace {

constexpr int Width = 640, Height = 480;

// Black screen, everything drawn in white, partly inside a shifted viewport.
std::string Picture() {
    std::string m = pstest::Init(Width - 1, Height - 1, 15);
    m += "SBKC 0\r\nSCOL 15\r\nSFST 1 15\r\nSTLS 0 65535 1\r\nSTVP 0 0 639 479 1\r\n";
    m += "LINE 10 10 300 10\r\nLINE 10 20 10 200\r\nLINE 20 30 200 150\r\nRECT 320 20 420 120\r\n";
    m += "BAR  440 20 500 80\r\nMOVT 30 300\r\nLINT 130 300\r\nLINR 0 60\r\n";
    m += "DPOL 4\r\n*    200 250\r\n*    260 250\r\n*    260 300\r\n*    230 330\r\n";
    m += "FPOL 3\r\n*    300 250\r\n*    380 250\r\n*    340 320\r\n";
    m += "CIRC 500 300 40\r\nPIXL 600 200 15\r\n";
    m += "STVP 100 380 600 470 0\r\nLINE 0 0 200 50\r\nRECT 250 10 350 60\r\n";
    return m;
}

using Mask = std::vector<bool>;

bool Near(const Mask& mask, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < Width && py < Height && mask[py * Width + px])
                return true;
        }
    }
    return false;
}

// Pixels of `a` with no pixel of `b` within one pixel, as "(x,y)" for the first few.
std::string Unmatched(const Mask& a, const Mask& b, int& count) {
    std::string where;
    count = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (!a[y * Width + x] || Near(b, x, y)) continue;
            if (++count <= 10) where += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
        }
    }
    return where;
}

TEST(CrossCheck, ViewerAndPostScriptPutInkInTheSamePlaces) {
    if (!pstest::HaveGhostscript()) GTEST_SKIP() << "gs is not installed";
    std::string folder = pstest::ScratchFolder("crosscheck");
    std::string metafile = folder + "/picture.orv";
    pstest::WriteFile(metafile, Picture());

    // The screen.
    gfx::CloseGraph();
    ASSERT_EQ(viewer::ViewerReplay(metafile, nullptr).status, viewer::ReplayStatus::Done);
    gfx::FrameView frame;
    gfx::GetVisualFrame(frame);
    ASSERT_EQ(frame.width, Width);
    ASSERT_EQ(frame.height, Height);
    Mask screen(Width * Height);
    for (int i = 0; i < Width * Height; ++i)
        screen[i] = frame.pixels[i] != 0;
    gfx::CloseGraph();

    // The paper: the EPS figure (no page clipping, no initgraphics), in reversed black and
    // white so that the ink is black on white; a prefix undoes the page placement the figure
    // writes, so that one screen pixel is one device pixel and coordinates fall on centres.
    topostscript::ConverterSettings settings;
    settings.epsOutput = true;
    settings.colourMode = topostscript::ColourMode::RevBW;
    std::string ps = pstest::Convert(Picture(), settings);
    std::size_t scaleEnd = ps.find(" scale\n");
    ASSERT_NE(scaleEnd, std::string::npos);
    std::size_t scaleStart = ps.rfind('\n', scaleEnd) + 1;
    std::string factors = ps.substr(scaleStart, scaleEnd - scaleStart);
    double sx = 0, sy = 0;
    ASSERT_EQ(std::sscanf(factors.c_str(), "%lf %lf", &sx, &sy), 2);
    std::string prefix = "0.5 0.5 translate " + std::to_string(1 / sx) + " " +
                         std::to_string(1 / sy) + " scale -90 rotate -540 -40 translate\n";
    std::string image = folder + "/picture.pgm";
    pstest::GhostscriptRun run =
        pstest::RunGhostscript(prefix + ps,
                               "-r72 -dDEVICEWIDTHPOINTS=640 -dDEVICEHEIGHTPOINTS=480 -dFIXEDMEDIA "
                               "-dGraphicsAlphaBits=1 -sDEVICE=pgmraw -sOutputFile='" +
                                   image + "'",
                               false);
    ASSERT_EQ(run.status, 0) << run.output;
    std::string pgm = testsupport::ReadFile(image);
    // A binary PGM of 8-bit grey: its header (with a comment line) and then the pixels.
    ASSERT_EQ(pgm.substr(0, 3), "P5\n");
    ASSERT_NE(pgm.find("\n640 480\n255\n"), std::string::npos);
    ASSERT_GT(pgm.size(), static_cast<std::size_t>(Width * Height));
    std::size_t data = pgm.size() - static_cast<std::size_t>(Width * Height);
    Mask paper(Width * Height);
    for (int i = 0; i < Width * Height; ++i)
        paper[i] = static_cast<unsigned char>(pgm[data + i]) < 128;

    int inkOnScreen = 0, inkOnPaper = 0;
    for (int i = 0; i < Width * Height; ++i)
        inkOnScreen += screen[i], inkOnPaper += paper[i];
    EXPECT_GT(inkOnScreen, 5000);
    EXPECT_GT(inkOnPaper, 5000);
    int missing = 0, extra = 0;
    std::string missingAt = Unmatched(screen, paper, missing);
    std::string extraAt = Unmatched(paper, screen, extra);
    EXPECT_EQ(missing, 0) << "screen ink without paper ink near it: " << missingAt;
    EXPECT_EQ(extra, 0) << "paper ink without screen ink near it: " << extraAt;
}

} // namespace
