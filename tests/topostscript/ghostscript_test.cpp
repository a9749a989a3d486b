// Ghostscript runs the converted metafiles: pages and EPS figures, portrait and landscape, in
// every colour mode, without a PostScript error and without operands left on the stack; the
// ink of an EPS figure lies inside its declared bounding box.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/topostscript/postscript_support.h"

using topostscript::ColourMode;
using topostscript::ConverterSettings;

namespace {

// A picture that uses every record the converter draws, with texts that need escapes,
// vertical and justified texts, open and filled polygons, clipping viewports and the
// unsupported records in between. Everything stays inside the 640 x 480 screen.
std::string Picture() {
    std::string m = pstest::Init();
    m += "SBKC 0\r\nSCOL 15\r\nSAPA 16\r\n";
    for (int i = 0; i < 16; ++i)
        m += "*    " + std::to_string(i) + "\r\n";
    m += "SFPA 15\r\n";
    for (int i = 0; i < 8; ++i)
        m += "*    255\r\n";
    m += "SFST 1 15\r\nSTLS 0 65535 1\r\nSTJU 0 2\r\nSTST 0 0 1 8 8\r\nSTVP 0 0 639 479 1\r\n"
         "MOVT 0 0\r\n";
    m += "CLRD \r\nRECT 0 0 639 479\r\nSTVP 20 20 619 459 1\r\nCLRV \r\n";
    m += "SCOL 14\r\nLINE 0 0 599 439\r\nMOVT 10 10\r\nLINT 100 10\r\nLINR 0 50\r\nMOVR 5 5\r\n";
    m += "SFST 1 4\r\nBAR  200 100 260 160\r\nBAR3 270 100 300 160 10 1\r\n";
    m += "SCOL 2\r\nARC  300 300 0 270 40\r\nCIRC 400 300 30\r\nPIXL 500 300 15\r\n";
    m += "DPOL 4\r\n*    10 200\r\n*    60 200\r\n*    60 250\r\n*    10 250\r\n";
    m += "FPOL 3\r\n*    100 200\r\n*    150 200\r\n*    125 250\r\n";
    m += "STLS 1 0 3\r\nLINE 10 400 200 400\r\nSTLS 2 0 1\r\nLINE 10 410 200 410\r\n"
         "STLS 3 0 1\r\nLINE 10 420 200 420\r\nSTLS 0 0 1\r\n";
    m += "SCOL 15\r\nTEXY 300 50 14\r\n*    a\\b(c)d %x\xe9\x01z\r\n";
    m += "MOVT 300 80\r\nTEXT 5\r\n*    after\r\nTEXT 4\r\n*    more\r\n";
    m += "STJU 1 1\r\nSTST 1 1 2 16 16\r\nTEXY 560 200 8\r\n*    vertical\r\n";
    m += "STJU 2 0\r\nSTST 3 0 1 10 12\r\nTEXY 580 400 5\r\n*    right\r\n";
    m += "SUCS 2 1 3 1\r\nSTST 4 0 1 8 8\r\nSTST 2 0 1 8 8\r\nTEXY 400 420 6\r\n*    narrow\r\n";
    m += "ELLI 1 2 3 4 5 6\r\nFELL 1 2 3 4\r\nFLOD 1 2 3\r\nGETI 1 2 3 4 5 6\r\nPUTI 1 2 5 6 0\r\n"
         "PIES 1 2 3 4 5\r\nSECT 1 2 3 4 5 6\r\nSPAL 1 2\r\nSRGB 1 2 3 4\r\nSVPA 0\r\nSWMO 0\r\n"
         "SACP 0\r\nSASR 1 1\r\nSGMO 2\r\nGDEF \r\n;   comment\r\nWHAT 1 2\r\n";
    m += "STVP 0 0 639 479 0\r\nSCOL 9\r\nTEXY 200 470 4\r\n*    done\r\nRCRM \r\n";
    return m;
}

ConverterSettings Settings(bool portrait, bool eps, ColourMode mode) {
    ConverterSettings s;
    s.portraitPage = portrait;
    s.epsOutput = eps;
    s.colourMode = mode;
    return s;
}

// The four numbers after "%%BoundingBox:" in text, or false.
bool BoundingBox(const std::string& text, int box[4]) {
    std::size_t at = text.find("%%BoundingBox:");
    if (at == std::string::npos) return false;
    return std::sscanf(text.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &box[0], &box[1], &box[2],
                       &box[3]) == 4;
}

TEST(Ghostscript, EveryLayoutAndColourModeRunsCleanly) {
    if (!pstest::HaveGhostscript()) GTEST_SKIP() << "gs is not installed";
    const ColourMode modes[] = {ColourMode::Plain,  ColourMode::RevBW,   ColourMode::RevAll,
                                ColourMode::Mono,   ColourMode::RevMono, ColourMode::Gray,
                                ColourMode::RevGray};
    std::string picture = Picture();
    for (bool eps : {false, true}) {
        for (bool portrait : {false, true}) {
            for (ColourMode mode : modes) {
                // Ghostscript reads the file as written, with its CR LF line ends.
                std::string ps =
                    pstest::AsWritten(pstest::Convert(picture, Settings(portrait, eps, mode)));
                std::string label = std::string(eps ? "eps" : "page") +
                                    (portrait ? " portrait" : " landscape") + " mode " +
                                    std::to_string(static_cast<int>(mode));
                pstest::GhostscriptRun run = pstest::RunGhostscript(ps, "-sDEVICE=nullpage", true);
                EXPECT_EQ(run.status, 0) << label << "\n" << run.output;
                EXPECT_EQ(run.output, "") << label;
                if (!eps || mode != ColourMode::Plain) continue;
                int declared[4], inked[4];
                ASSERT_TRUE(BoundingBox(ps, declared)) << label;
                run = pstest::RunGhostscript(ps, "-sDEVICE=bbox", false);
                ASSERT_TRUE(BoundingBox(run.output, inked)) << label << "\n" << run.output;
                EXPECT_GE(inked[0], declared[0]) << label;
                EXPECT_GE(inked[1], declared[1]) << label;
                EXPECT_LE(inked[2], declared[2]) << label;
                EXPECT_LE(inked[3], declared[3]) << label;
                // The picture fills its place: the ink reaches far into the box.
                EXPECT_GT(inked[2] - inked[0], (declared[2] - declared[0]) * 3 / 4) << label;
                EXPECT_GT(inked[3] - inked[1], (declared[3] - declared[1]) * 3 / 4) << label;
            }
        }
    }
}

TEST(Ghostscript, TheCheckSeesErrorsAndLeftovers) {
    if (!pstest::HaveGhostscript()) GTEST_SKIP() << "gs is not installed";
    pstest::GhostscriptRun run = pstest::RunGhostscript("1 2 3\n", "-sDEVICE=nullpage", true);
    EXPECT_NE(run.output.find("STACK NOT EMPTY"), std::string::npos);
    run = pstest::RunGhostscript("restore showpage\n", "-sDEVICE=nullpage", true);
    EXPECT_NE(run.status, 0);
}

} // namespace
