// Raster hardcopy: every printer's bytes are decoded back into dots and compared with the
// screen (orientation, magnification, paper colours), plus the exact sizes of known dumps, the
// byte 26 sent as it is and the delivery to files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/printer_raster.h"
#include "platform/graphics.h"
#include "tests/support/picture.h"
#include "tests/support/safe_writing_cases.h"
#include "tests/support/files.h"

namespace {

// Printed dots, row after row, as they land on the paper.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> dots;
    bool At(int r, int c) const { return dots[static_cast<std::size_t>(r) * width + c] != 0; }
    void Set(int r, int c, bool on) { dots[static_cast<std::size_t>(r) * width + c] = on; }
    void Resize(int w, int h) {
        width = w;
        height = h;
        dots.assign(static_cast<std::size_t>(w) * h, 0);
    }
};

// Reads the printer's byte stream back the way a printer would; error says what did not fit.
struct Decoder {
    const std::string& bytes;
    std::size_t pos = 0;
    std::string error;

    bool Expect(const std::string& text, const char* what) {
        if (bytes.compare(pos, text.size(), text) != 0) {
            error = std::string("expected ") + what + " at byte " + std::to_string(pos);
            return false;
        }
        pos += text.size();
        return true;
    }
    unsigned Byte() { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : 0; }
};

// EPSON: passes of 8 x (pins / 8) dot rows; every column its bytes top first, MSB on top.
bool DecodeEpson(const std::string& bytes, const PrinterDefinition& d, Bitmap& out,
                 std::string& error) {
    Decoder in{bytes, 0, {}};
    if (!in.Expect(d.init, "init") || !in.Expect(d.setUp, "set-up")) {
        error = in.error;
        return false;
    }
    int q = d.pins / 8;
    std::vector<std::vector<std::uint8_t>> passes;
    int n = -1;
    while (in.pos < bytes.size()) {
        if (!in.Expect(d.graphicsCommand, "graphics command")) break;
        int count = static_cast<int>(in.Byte());
        count += 256 * static_cast<int>(in.Byte());
        if (n >= 0 && count != n) {
            error = "passes of different widths";
            return false;
        }
        n = count;
        std::size_t length = static_cast<std::size_t>(n) * q;
        if (in.pos + length > bytes.size()) {
            error = "pass cut short";
            return false;
        }
        passes.emplace_back(bytes.begin() + static_cast<long>(in.pos),
                            bytes.begin() + static_cast<long>(in.pos + length));
        in.pos += length;
        if (!in.Expect(d.lineEnd, "line end")) break;
    }
    if (!in.error.empty()) {
        error = in.error;
        return false;
    }
    out.Resize(n < 0 ? 0 : n, static_cast<int>(passes.size()) * 8 * q);
    for (std::size_t p = 0; p < passes.size(); p++)
        for (int c = 0; c < n; c++)
            for (int k = 0; k < q; k++)
                for (int bit = 0; bit < 8; bit++)
                    out.Set(static_cast<int>(p) * 8 * q + 8 * k + bit, c,
                            (passes[p][static_cast<std::size_t>(c) * q + k] >> (7 - bit)) & 1);
    return true;
}

// HP: raster rows "ESC *b <count> W" and the bytes, MSB on the left; the end string closes.
bool DecodeHp(const std::string& bytes, const PrinterDefinition& d, Bitmap& out,
              std::string& error) {
    Decoder in{bytes, 0, {}};
    if (!in.Expect(d.init, "init") || !in.Expect(d.setUp, "set-up")) {
        error = in.error;
        return false;
    }
    std::vector<std::string> rows;
    while (bytes.compare(in.pos, std::string::npos, d.end) != 0) {
        if (!in.Expect(d.graphicsCommand, "row command")) {
            error = in.error;
            return false;
        }
        std::string digits;
        while (in.pos < bytes.size() && bytes[in.pos] >= '0' && bytes[in.pos] <= '9')
            digits += bytes[in.pos++];
        if (digits.empty() || digits.size() > 3 || !in.Expect("W", "W")) {
            error = "bad row count at byte " + std::to_string(in.pos);
            return false;
        }
        std::size_t count = std::stoul(digits);
        if (in.pos + count > bytes.size()) {
            error = "row cut short";
            return false;
        }
        rows.push_back(bytes.substr(in.pos, count));
        in.pos += count;
        if (!rows.empty() && rows.back().size() != rows.front().size()) {
            error = "rows of different widths";
            return false;
        }
    }
    int width = rows.empty() ? 0 : static_cast<int>(rows.front().size()) * 8;
    out.Resize(width, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); r++)
        for (int c = 0; c < width; c++)
            out.Set(static_cast<int>(r), c,
                    (static_cast<unsigned char>(rows[r][static_cast<std::size_t>(c) / 8]) >>
                     (7 - c % 8)) & 1);
    return true;
}

// What the printer must put on paper, worked out from the framebuffer itself: a pixel prints
// unless its colour is a paper colour; landscape turns the screen 90 degrees clockwise.
Bitmap ExpectedDots(const PrinterDefinition& d, const PrintArea& a) {
    testpic::Frame frame = testpic::CurrentFrame();
    auto printed = [&](int x, int y) {
        if (x < a.x1 || x > a.x2 || y < a.y1 || y > a.y2) return false;
        int colour = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
        for (int k = 1; k <= a.paperColourCount; k++)
            if (a.paperColours[k] == colour) return false;
        return true;
    };
    int columns = a.x2 - a.x1 + 1, rows = a.y2 - a.y1 + 1;
    int across = d.landscape ? rows : columns; // screen pixels along a printed line
    int down = d.landscape ? columns : rows;   // screen pixels down the page
    Bitmap out;
    if (d.kind == PrinterKindEpson) {
        int passRows = (8 / d.yMagnification) * (d.pins / 8);
        int passes = 0;
        for (int first = 0; first < down - 1; first += passRows)
            passes++;
        out.Resize(across * d.xMagnification, passes * d.pins);
    } else {
        int b = (across - 7) / 8 + 1;
        out.Resize(b * 8 * d.xMagnification, (down + 2) * d.yMagnification);
    }
    for (int r = 0; r < out.height; r++)
        for (int c = 0; c < out.width; c++) {
            int along = c / d.xMagnification, step = r / d.yMagnification;
            if (along >= across || step >= down) continue;
            out.Set(r, c,
                    d.landscape ? printed(a.x1 + step, a.y2 - along)
                                : printed(a.x1 + along, a.y1 + step));
        }
    return out;
}

int CountDots(const Bitmap& b) {
    int n = 0;
    for (auto d : b.dots)
        n += d;
    return n;
}

// A screen with shapes, text and every colour; colour 7 is the paper.
void DrawKnownScreen() {
    gfx::SetViewPort(0, 0, gfx::GetMaxX(), gfx::GetMaxY(), true);
    gfx::SetFillStyle(gfx::SOLIDFILL, 7);
    gfx::Bar(0, 0, gfx::GetMaxX(), gfx::GetMaxY());
    for (int c = 0; c <= gfx::GetMaxColor(); c++) {
        gfx::SetFillStyle(gfx::SOLIDFILL, c);
        gfx::Bar(20 + 30 * c, 20, 40 + 30 * c, 60);
        gfx::SetColor(c);
        gfx::Line(0, 70 + 3 * c, gfx::GetMaxX(), 120 + 5 * c);
    }
    gfx::SetColor(1);
    gfx::Rectangle(0, 0, gfx::GetMaxX(), gfx::GetMaxY()); // the edges show a cut-off dot
    gfx::Circle(320, 300, 90);
    gfx::SetColor(4);
    gfx::SetTextStyle(gfx::DEFAULTFONT, gfx::HORIZDIR, 2);
    gfx::OutTextXY(100, 400, "EcoRI 4.36 kB");
    gfx::SetFillStyle(gfx::HATCHFILL, 2);
    gfx::Bar(500, 150, 600, 250);
    gfx::PutPixel(639, 479, 0); // the bottom-right corner is ink
}

class PrinterRasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int driver = gfx::VGA, mode = gfx::VGAHI;
        gfx::InitGraph(driver, mode, "");
        ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
        gfx::GraphDefaults();
        gfx::ClearDevice();
    }
    void TearDown() override { gfx::CloseGraph(); }

    // Decodes the bytes of printer number p for area and compares them with the screen.
    void CheckDecodes(int p, const PrintArea& area) {
        PrinterDefinition d = GetPrinterDefinition(p);
        std::string bytes;
        RasterBytes(d, area, bytes);
        Bitmap decoded;
        std::string error;
        bool ok = d.kind == PrinterKindEpson ? DecodeEpson(bytes, d, decoded, error)
                                             : DecodeHp(bytes, d, decoded, error);
        ASSERT_TRUE(ok) << PrinterTable().names[p] << ": " << error;
        Bitmap expected = ExpectedDots(d, area);
        ASSERT_EQ(decoded.width, expected.width) << PrinterTable().names[p];
        ASSERT_EQ(decoded.height, expected.height) << PrinterTable().names[p];
        int wrong = 0, firstRow = -1, firstColumn = -1;
        for (int r = 0; r < expected.height; r++)
            for (int c = 0; c < expected.width; c++)
                if (decoded.At(r, c) != expected.At(r, c) && wrong++ == 0) {
                    firstRow = r;
                    firstColumn = c;
                }
        EXPECT_EQ(wrong, 0) << PrinterTable().names[p] << ": first wrong dot at row " << firstRow
                            << ", column " << firstColumn;
        EXPECT_GT(CountDots(decoded), 1000) << PrinterTable().names[p];
    }
};

TEST_F(PrinterRasterTest, TableHoldsTheSevenPrinters) {
    const char* names[] = {"EPSON8/120dpi",        "EPSON24/180dpi/small", "EPSON24/180dpi/landsc",
                           "HP-PCL 90dpi",         "HP-PCL 150dpi",        "HP-PCL 150dpi/landsc",
                           "HP-PCL 90dpi/landsc"};
    for (int p = 1; p <= PrinterTypeCount; p++)
        EXPECT_EQ(PrinterTable().names[p], names[p - 1]);
    PrinterDefinition landsc = GetPrinterDefinition(3);
    EXPECT_EQ(landsc.setUp, "\x1b" "A\x08\x1bl\x0a");
    EXPECT_EQ(landsc.graphicsCommand, "\x1b*'");
    EXPECT_EQ(landsc.xMagnification, 2);
    EXPECT_TRUE(landsc.landscape);
    PrinterDefinition hp = GetPrinterDefinition(6);
    EXPECT_EQ(hp.init, "\x1b" "E\x1b*t150R\x1b&a5C");
    EXPECT_EQ(hp.end, "\x1b*rB\x1b" "E");
    EXPECT_TRUE(hp.landscape);
    // A number outside the table falls back to the first printer.
    EXPECT_EQ(GetPrinterDefinition(0).graphicsCommand, "\x1bL");
}

TEST_F(PrinterRasterTest, EveryPrinterPrintsExactlyTheInkOfTheScreen) {
    DrawKnownScreen();
    PrintArea area = WholeScreenArea();
    area.paperColours[1] = 7;
    for (int p = 1; p <= PrinterTypeCount; p++)
        CheckDecodes(p, area);
}

TEST_F(PrinterRasterTest, PartOfTheScreenAndSeveralPaperColours) {
    DrawKnownScreen();
    PrintArea area = WholeScreenArea();
    area.x1 = 13;
    area.x2 = 402;
    area.y1 = 9;
    area.y2 = 317;
    area.paperColourCount = 3;
    area.paperColours[1] = 7;
    area.paperColours[2] = -1; // matches nothing
    area.paperColours[3] = 1;
    for (int p = 1; p <= PrinterTypeCount; p++)
        CheckDecodes(p, area);
}

TEST_F(PrinterRasterTest, WholeScreenAreaLeavesOnlyColourZeroBlank) {
    PrintArea area = WholeScreenArea();
    EXPECT_EQ(area.x2, 639);
    EXPECT_EQ(area.y2, 479);
    gfx::PutPixel(5, 6, 15);
    gfx::PutPixel(7, 6, 8);
    EXPECT_TRUE(DotIsPrinted(5, 6, area));
    EXPECT_TRUE(DotIsPrinted(7, 6, area));
    EXPECT_FALSE(DotIsPrinted(6, 6, area));
    EXPECT_FALSE(DotIsPrinted(640, 6, area));
    EXPECT_FALSE(DotIsPrinted(-1, 6, area));
}

// The sizes of a 640 x 480 dump, piece by piece.
TEST_F(PrinterRasterTest, SizesOfA640By480Screen) {
    DrawKnownScreen();
    PrintArea area = WholeScreenArea();
    std::string bytes;
    RasterBytes(GetPrinterDefinition(1), area, bytes); // 60 passes of ESC L 128 2, 640 bytes, CR LF
    EXPECT_EQ(bytes.size(), 2u + 3u + 60u * (4u + 640u + 2u));
    EXPECT_EQ(bytes.substr(5, 4), "\x1bL\x80\x02");
    EXPECT_EQ(bytes.substr(5 + 644, 2), "\r\n");
    bytes.clear();
    // 54 passes of 12 screen columns, 960 printed columns (480 rows x 2) of 3 bytes.
    RasterBytes(GetPrinterDefinition(3), area, bytes);
    EXPECT_EQ(bytes.size(), 2u + 6u + 54u * (5u + 960u * 3u + 2u));
    EXPECT_EQ(bytes.substr(8, 5), std::string("\x1b*'\xc0\x03"));
    bytes.clear();
    // 482 rows of ESC *b 80 W and 80 bytes, the last two blank, then ESC *rB ESC E.
    RasterBytes(GetPrinterDefinition(4), area, bytes);
    EXPECT_EQ(bytes.size(), 13u + 5u + 482u * (6u + 80u) + 6u);
    std::string blank = "\x1b*b80W" + std::string(80, '\0');
    std::size_t endOfRows = bytes.size() - 6;
    EXPECT_EQ(bytes.substr(endOfRows - 2 * 86, 2 * 86), blank + blank);
    EXPECT_EQ(bytes.substr(endOfRows), "\x1b*rB\x1b" "E");
}

TEST_F(PrinterRasterTest, ByteTwentySixIsSentUnchangedToEveryPrinter) {
    // Dots 3, 4 and 6 of the first pass's first column: the byte 26 (0001 1010).
    for (int y : {3, 4, 6})
        gfx::PutPixel(0, y, 15);
    // The same dots across the first HP row: x 3, 4, 6.
    for (int x : {3, 4, 6})
        gfx::PutPixel(x, 0, 15);
    PrintArea area = WholeScreenArea();
    std::string epson;
    RasterBytes(GetPrinterDefinition(1), area, epson);
    EXPECT_EQ(static_cast<unsigned char>(epson[5 + 4]), 26);
    std::string hp;
    RasterBytes(GetPrinterDefinition(4), area, hp);
    EXPECT_EQ(static_cast<unsigned char>(hp[13 + 5 + 6]), 26);
}

TEST_F(PrinterRasterTest, ViewportOfTheCallerNeitherShiftsTheDumpNorIsLost) {
    DrawKnownScreen();
    PrintArea area = WholeScreenArea();
    area.paperColours[1] = 7;
    std::string whole, shifted;
    RasterBytes(GetPrinterDefinition(4), area, whole);
    gfx::SetViewPort(100, 50, 400, 300, true);
    gfx::MoveTo(12, 34);
    RasterBytes(GetPrinterDefinition(4), area, shifted);
    EXPECT_EQ(shifted, whole);
    gfx::ViewPortType view;
    gfx::GetViewSettings(view);
    EXPECT_EQ(view.left, 100);
    EXPECT_EQ(view.bottom, 300);
    EXPECT_EQ(gfx::GetX(), 12);
    EXPECT_EQ(gfx::GetY(), 34);
}

class DumpFileTest : public PrinterRasterTest {
  protected:
    void SetUp() override {
        PrinterRasterTest::SetUp();
        dir = testsupport::FreshFolder("zuben");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        PrinterRasterTest::TearDown();
    }
    std::string dir;
};

TEST_F(DumpFileTest, FileHoldsExactlyThePrinterBytes) {
    DrawKnownScreen();
    PrintArea area = WholeScreenArea();
    std::string name = dir + "/screen.prn";
    Problem problem;
    ASSERT_EQ((problem = DumpScreen(GetPrinterDefinition(2), area, name)).reason, "");
    std::string bytes;
    RasterBytes(GetPrinterDefinition(2), area, bytes);
    EXPECT_EQ(testpic::FileText(name), bytes);
}

TEST_F(DumpFileTest, FileThatCannotBeWrittenIsToldAndTheOldOneStays) {
    std::string name = dir + "/old.prn";
    {
        Problem problem;
        ASSERT_EQ((problem = DumpScreen(GetPrinterDefinition(1), WholeScreenArea(), name)).reason,
                  "");
    }
    std::string before = testpic::FileText(name);
    chmod(name.c_str(), 0444);
    chmod(dir.c_str(), 0777); // the unprivileged writer reaches the file
    auto refused = [&] {
        Problem problem;
        bool written = !(problem = DumpScreen(GetPrinterDefinition(4), WholeScreenArea(), name));
        return !written && problem.reason == name + " could not be written: permission denied" ? 1
                                                                                               : 0;
    };
    EXPECT_EQ(safe_writing_test::AsUnprivileged(refused), 1);
    EXPECT_EQ(testpic::FileText(name), before);
    Problem problem;
    EXPECT_TRUE(
        (problem = DumpScreen(GetPrinterDefinition(1), WholeScreenArea(), dir + "/no/such.prn")));
    EXPECT_NE(problem.reason.find("could not be written"), std::string::npos) << problem.reason;
    EXPECT_FALSE(std::filesystem::exists(dir + "/no"));
}

TEST_F(DumpFileTest, DumpFilesPassTheCasesOfEveryWriter) {
    DrawKnownScreen();
    safe_writing_test::ExpectSafeWriting(
        [](const std::string& name) {
            return !DumpScreen(GetPrinterDefinition(4), WholeScreenArea(), name);
        },
        dir);
}

// The ports "1" and "2" go to the print queue: a fake lp, alone on PATH, keeps its arguments
// (one a line) and the bytes it was given, and ends with the status asked for.
class DumpPortTest : public DumpFileTest {
  protected:
    void SetUp() override {
        DumpFileTest::SetUp();
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        unsetenv("ZUBEN_LPT1");
        unsetenv("ZUBEN_LPT2");
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("ZUBEN_LPT1");
        unsetenv("ZUBEN_LPT2");
        DumpFileTest::TearDown();
    }
    void FakeLp(int status) {
        std::string bin = dir + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/lp")
            << "#!/bin/sh\n"
            << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir
            << "/lp.args'\n/bin/cat > '" << dir << "/lp.data'\nexit " << status << "\n";
        chmod((bin + "/lp").c_str(), 0755);
        setenv("PATH", bin.c_str(), 1);
    }
    std::string savedPath;
};

TEST_F(DumpPortTest, PortsSendTheRawBytesToTheirQueue) {
    DrawKnownScreen();
    PrintArea area = WholeScreenArea();
    std::string bytes;
    RasterBytes(GetPrinterDefinition(4), area, bytes);
    FakeLp(0);
    struct Case {
        const char* port;
        const char* lpt1;
        std::string arguments;
    } cases[] = {
        {"1", nullptr, "-o\nraw\n"},
        {"2", nullptr, "-o\nraw\n"},
        {"1", "lab laser", "-o\nraw\n-d\nlab laser\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        if (c.lpt1) setenv("ZUBEN_LPT1", c.lpt1, 1);
        Problem problem;
        EXPECT_EQ((problem = DumpScreen(GetPrinterDefinition(4), area, c.port)).reason, "")
            << problem.reason;
        EXPECT_EQ(testpic::FileText(dir + "/lp.args"), c.arguments);
        EXPECT_TRUE(testpic::FileText(dir + "/lp.data") == bytes) << "lp got other bytes";
    }
    setenv("ZUBEN_LPT2", "second", 1);
    Problem problem;
    EXPECT_EQ((problem = DumpScreen(GetPrinterDefinition(1), area, "2")).reason, "")
        << problem.reason;
    EXPECT_EQ(testpic::FileText(dir + "/lp.args"), "-o\nraw\n-d\nsecond\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/1")); // a port is never a file
}

TEST_F(DumpPortTest, QueueThatRefusesTheJobIsTold) {
    FakeLp(1);
    Problem problem;
    EXPECT_TRUE((problem = DumpScreen(GetPrinterDefinition(1), WholeScreenArea(), "1")));
    EXPECT_EQ(problem.reason,
              "the print queue did not take the hardcopy (lp failed with status 1)");
    setenv("PATH", (dir + "/nothing").c_str(), 1); // no lp at all
    EXPECT_TRUE((problem = DumpScreen(GetPrinterDefinition(1), WholeScreenArea(), "2")));
    EXPECT_EQ(problem.reason,
              "the print queue did not take the hardcopy (lp could not be started)");
}

} // namespace
