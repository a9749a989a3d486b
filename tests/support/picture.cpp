// Helpers of the drawing-layer tests: test picture, framebuffer copy, metafile lines.
#include "tests/support/picture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "output/drawing_layer.h"
#include "platform/graphics.h"
#include "tests/support/files.h"

namespace testpic {

Frame CurrentFrame() {
    gfx::FrameView view;
    gfx::GetVisualFrame(view);
    Frame frame;
    frame.width = view.width;
    frame.height = view.height;
    if (view.pixels != nullptr)
        frame.pixels.assign(view.pixels,
                            view.pixels + static_cast<size_t>(view.width) * view.height);
    frame.rgb.assign(view.rgb, view.rgb + 256);
    return frame;
}

namespace {

// The operations of the picture, through the layer or straight to the graphics layer.
struct Ops {
    bool direct;
    void Bar(int a, int b, int c, int d) const {
        direct ? gfx::Bar(a, b, c, d) : drawing::Bar(a, b, c, d);
    }
    void ClearViewPort() const { direct ? gfx::ClearViewPort() : drawing::ClearViewPort(); }
    void Line(int a, int b, int c, int d) const {
        direct ? gfx::Line(a, b, c, d) : drawing::Line(a, b, c, d);
    }
    void LineTo(int x, int y) const { direct ? gfx::LineTo(x, y) : drawing::LineTo(x, y); }
    void LineRel(int x, int y) const { direct ? gfx::LineRel(x, y) : drawing::LineRel(x, y); }
    void MoveTo(int x, int y) const { direct ? gfx::MoveTo(x, y) : drawing::MoveTo(x, y); }
    void MoveRel(int x, int y) const { direct ? gfx::MoveRel(x, y) : drawing::MoveRel(x, y); }
    void OutText(const char* t) const { direct ? gfx::OutText(t) : drawing::OutText(t); }
    void OutTextXY(int x, int y, const char* t) const {
        direct ? gfx::OutTextXY(x, y, t) : drawing::OutTextXY(x, y, t);
    }
    void Rectangle(int a, int b, int c, int d) const {
        direct ? gfx::Rectangle(a, b, c, d) : drawing::Rectangle(a, b, c, d);
    }
    void SetColor(int c) const { direct ? gfx::SetColor(c) : drawing::SetColor(c); }
    void SetBkColor(int c) const { direct ? gfx::SetBkColor(c) : drawing::SetBkColor(c); }
    void SetAllPalette(const gfx::PaletteType& p) const {
        direct ? gfx::SetAllPalette(p) : drawing::SetAllPalette(p);
    }
    void SetLineStyle(int s, unsigned p, int t) const {
        direct ? gfx::SetLineStyle(s, p, t) : drawing::SetLineStyle(s, p, t);
    }
    void SetTextJustify(int h, int v) const {
        direct ? gfx::SetTextJustify(h, v) : drawing::SetTextJustify(h, v);
    }
    void SetTextStyle(int f, int d, int s) const {
        direct ? gfx::SetTextStyle(f, d, s) : drawing::SetTextStyle(f, d, s);
    }
    void SetViewPort(int a, int b, int c, int d, bool clip) const {
        direct ? gfx::SetViewPort(a, b, c, d, clip) : drawing::SetViewPort(a, b, c, d, clip);
    }
    void SetWriteMode(int m) const { direct ? gfx::SetWriteMode(m) : drawing::SetWriteMode(m); }
    void SetFillStyle(int p, int c) const {
        direct ? gfx::SetFillStyle(p, c) : drawing::SetFillStyle(p, c);
    }
    void SetFillPattern(const gfx::FillPatternType p, int c) const {
        direct ? gfx::SetFillPattern(p, c) : drawing::SetFillPattern(p, c);
    }
};

} // namespace

void DrawPicture(bool direct) {
    Ops ops{direct};
    int maxX = gfx::GetMaxX(), maxY = gfx::GetMaxY();
    ops.SetBkColor(gfx::BLUE);
    ops.ClearViewPort();
    ops.SetColor(gfx::YELLOW);
    ops.Rectangle(5, 5, maxX / 2, maxY / 2);
    ops.SetFillStyle(gfx::SOLIDFILL, gfx::RED);
    ops.Bar(10, 10, 60, 40);
    ops.SetFillStyle(gfx::HATCHFILL, gfx::GREEN);
    ops.Bar(70, 10, 130, 40);
    const gfx::FillPatternType checker = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    ops.SetFillPattern(checker, gfx::LIGHTCYAN);
    ops.Bar(140, 10, 200, 40);
    ops.SetLineStyle(gfx::DASHEDLN, 0, gfx::THICKWIDTH);
    ops.Line(-20, 50, maxX + 20, 60); // runs off both sides of the screen
    ops.SetLineStyle(gfx::USERBITLN, 0xF0F0, gfx::NORMWIDTH);
    ops.MoveTo(20, 80);
    ops.LineTo(120, 120);
    ops.LineRel(50, -30);
    ops.MoveRel(-10, 40);
    ops.LineRel(-60, 0);
    ops.SetLineStyle(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
    ops.SetWriteMode(gfx::XORPUT);
    ops.SetColor(gfx::WHITE);
    ops.Line(10, 25, 200, 25); // crosses the bars in XOR
    ops.SetWriteMode(gfx::COPYPUT);
    ops.SetTextStyle(gfx::DEFAULTFONT, gfx::HORIZDIR, 1);
    ops.SetTextJustify(gfx::LEFTTEXT, gfx::TOPTEXT);
    ops.MoveTo(20, 150);
    ops.OutText("EcoRI ");
    ops.OutText("12.5 kB"); // goes on where the first text ended
    ops.OutText("");
    ops.SetTextJustify(gfx::CENTERTEXT, gfx::CENTERTEXT);
    ops.SetTextStyle(gfx::DEFAULTFONT, gfx::VERTDIR, 2);
    ops.OutTextXY(300, 200, "lane 3");
    ops.SetTextStyle(gfx::TRIPLEXFONT, gfx::HORIZDIR, 4);
    ops.SetTextJustify(gfx::RIGHTTEXT, gfx::BOTTOMTEXT);
    ops.OutTextXY(maxX - 10, maxY - 10, "Map of pBR322");
    // A clipping viewport: what falls outside it is not drawn.
    ops.SetViewPort(maxX / 2, maxY / 2, maxX - 40, maxY - 40, true);
    ops.SetColor(gfx::LIGHTMAGENTA);
    ops.Line(-30, -30, 400, 300);
    ops.SetFillStyle(gfx::SOLIDFILL, gfx::BROWN);
    ops.Bar(-10, 20, 30, 50);
    ops.SetViewPort(0, 0, maxX, maxY, false);
    ops.SetColor(gfx::LIGHTGREEN);
    ops.Rectangle(-5, maxY - 30, 40, maxY + 5);
    gfx::PaletteType palette{};
    gfx::GetPalette(palette);
    palette.colors[gfx::BROWN] = 6; // the usual brown, set explicitly
    palette.colors[gfx::LIGHTGRAY] = 0x2A;
    ops.SetAllPalette(palette);
}

void SetUnusualState() {
    drawing::SetColor(gfx::LIGHTRED);
    drawing::SetBkColor(gfx::DARKGRAY);
    drawing::SetFillStyle(gfx::SLASHFILL, gfx::CYAN);
    drawing::SetLineStyle(gfx::DOTTEDLN, 0, gfx::THICKWIDTH);
    drawing::SetTextStyle(gfx::SANSSERIFFONT, gfx::HORIZDIR, 3);
    drawing::SetTextJustify(gfx::CENTERTEXT, gfx::BOTTOMTEXT);
    drawing::SetViewPort(20, 30, gfx::GetMaxX() - 20, gfx::GetMaxY() - 30, true);
    drawing::MoveTo(7, 9);
}

std::string FileText(const std::string& path) {
    return testsupport::ReadFile(path);
}

std::vector<std::string> FileLines(const std::string& path) {
    std::string text = FileText(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace testpic
