// The printer table and the four raster formats (see printer_raster.h), and their delivery to
// the print queue or a file.
#include "output/printer_raster.h"


#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/printing.h"

namespace {

const std::string Esc = "\x1b";

PrinterDefinition Epson(int pins, int magnification, bool landscape, int dots,
                        const std::string& setUp, const std::string& graphicsCommand) {
    PrinterDefinition d;
    d.kind = PrinterKindEpson;
    d.xMagnification = magnification;
    d.yMagnification = magnification;
    d.landscape = landscape;
    d.dotsPerLine = dots;
    d.pins = pins;
    d.init = Esc + "@";
    d.setUp = setUp;
    d.end = Esc + "@";
    d.graphicsCommand = graphicsCommand;
    d.lineEnd = "\r\n";
    return d;
}

PrinterDefinition Hp(int resolution, bool landscape, int dots) {
    PrinterDefinition d;
    d.kind = PrinterKindHp;
    d.landscape = landscape;
    d.dotsPerLine = dots;
    d.pins = 0;
    d.init = Esc + "E" + Esc + "*t" + std::to_string(resolution) + "R" + Esc + "&a5C";
    d.setUp = Esc + "*r1A";
    d.end = Esc + "*rB" + Esc + "E";
    d.graphicsCommand = Esc + "*b";
    return d;
}

// The dots of the screen, read in whole-screen coordinates.
struct DotReader {
    const PrintArea& area;
    bool operator()(int x, int y) const { return DotIsPrinted(x, y, area); }
};

// Column graphics. Portrait: a pass runs down the screen rows, its columns are the screen
// columns. Landscape: a pass runs over screen columns, its columns are the screen rows from
// the bottom up.
void EpsonBytes(const PrinterDefinition& d, const PrintArea& a, std::string& out) {
    DotReader dot{a};
    int xmag = d.xMagnification < 1 ? 1 : d.xMagnification;
    int ymag = d.yMagnification < 1 ? 1 : d.yMagnification;
    int across = d.landscape ? a.y2 - a.y1 + 1 : a.x2 - a.x1 + 1;
    if (across < 1) return;
    int n = across * xmag;
    std::string command = d.graphicsCommand;
    command += static_cast<char>(n % 256);
    command += static_cast<char>((n / 256) % 256);
    int q = d.pins >= 8 ? d.pins / 8 : 1; // bytes per column
    int r = 8 / ymag;                     // screen rows (or columns) per byte
    if (r < 1) r = 1;
    int start = d.landscape ? a.x1 : a.y1;
    int last = d.landscape ? a.x2 : a.y2;
    std::string pass;
    for (int first = start; first < last; first += r * q) {
        pass.clear();
        for (int j = 0; j < across; j++) {
            unsigned char column[3] = {0, 0, 0};
            for (int k = 0; k < q && k < 3; k++) {
                unsigned bits = 0;
                for (int l = 0; l < r; l++) {
                    int down = first + k * r + l;
                    bool printed = d.landscape ? dot(down, a.y2 - j) : dot(a.x1 + j, down);
                    if (!printed) continue;
                    for (int m = 0; m < ymag && l * ymag + m < 8; m++)
                        bits |= 128u >> (l * ymag + m);
                }
                column[k] = static_cast<unsigned char>(bits);
            }
            for (int rep = 0; rep < xmag; rep++)
                pass.append(reinterpret_cast<const char*>(column), static_cast<std::size_t>(q));
        }
        out += command;
        out += pass;
        out += d.lineEnd;
    }
}

// Raster rows. Portrait: a row is a screen row; landscape: a screen column from the bottom up.
// Two rows more than the area has are sent, and come out blank.
void HpBytes(const PrinterDefinition& d, const PrintArea& a, std::string& out) {
    DotReader dot{a};
    int xmag = d.xMagnification < 1 ? 1 : d.xMagnification;
    int ymag = d.yMagnification < 1 ? 1 : d.yMagnification;
    int across = d.landscape ? a.y2 - a.y1 + 1 : a.x2 - a.x1 + 1;
    int rows = d.landscape ? a.x2 - a.x1 + 1 : a.y2 - a.y1 + 1;
    if (across < 1 || rows < 1) return;
    int b = (across - 7) / 8 + 1;
    std::string command = d.graphicsCommand + std::to_string(xmag * b) + "W";
    std::string row;
    for (int i = 0; i <= rows + 1; i++) {
        row.assign(command);
        row.append(static_cast<std::size_t>(xmag * b), '\0');
        char* data = row.data() + command.size();
        for (int g = 0; g < b; g++) {
            for (int q = 0; q < 8; q++) {
                bool printed = d.landscape ? dot(a.x1 + i, a.y2 - q - 8 * g)
                                           : dot(a.x1 + 8 * g + q, a.y1 + i);
                if (!printed) continue;
                for (int m = 0; m < xmag; m++) {
                    int bit = (8 * g + q) * xmag + m;
                    data[bit / 8] = static_cast<char>(data[bit / 8] | (128 >> (bit % 8)));
                }
            }
        }
        for (int rep = 0; rep < ymag; rep++)
            out += row;
    }
    out += d.end;
}

// The print queue of port "1" or "2": the environment names it, else the default queue.
std::string QueueOf(const std::string& port) {
    const char* queue = std::getenv(port == "1" ? "ZUBEN_LPT1" : "ZUBEN_LPT2");
    return queue ? queue : "";
}

} // namespace

namespace {

PrinterTableType MakePrinterTable() {
    PrinterTableType t;
    const std::string epsonSetUp = Esc + "A" + "\x08";
    t.names[1] = "EPSON8/120dpi";
    t.definitions[1] = Epson(8, 1, false, 960, epsonSetUp, Esc + "L");
    t.names[2] = "EPSON24/180dpi/small";
    t.definitions[2] = Epson(24, 1, false, 1440, epsonSetUp, Esc + "*" + "\x27");
    t.names[3] = "EPSON24/180dpi/landsc";
    t.definitions[3] = Epson(24, 2, true, 1440, epsonSetUp + Esc + "l" + "\x0a", Esc + "*\x27");
    t.names[4] = "HP-PCL 90dpi";
    t.definitions[4] = Hp(90, false, 800);
    t.names[5] = "HP-PCL 150dpi";
    t.definitions[5] = Hp(150, false, 1275);
    t.names[6] = "HP-PCL 150dpi/landsc";
    t.definitions[6] = Hp(150, true, 1275);
    t.names[7] = "HP-PCL 90dpi/landsc";
    t.definitions[7] = Hp(90, true, 800);
    return t;
}

} // namespace

const PrinterTableType& PrinterTable() {
    static const PrinterTableType table = MakePrinterTable();
    return table;
}

PrinterDefinition GetPrinterDefinition(int number) {
    if (number < 1 || number > PrinterTypeCount) number = 1;
    return PrinterTable().definitions[number];
}

PrintArea WholeScreenArea() {
    PrintArea area;
    area.x1 = 0;
    area.x2 = gfx::GetMaxX();
    area.y1 = 0;
    area.y2 = gfx::GetMaxY();
    area.paperColourCount = 1;
    area.paperColours[1] = 0;
    return area;
}

bool DotIsPrinted(int x, int y, const PrintArea& area) {
    if (x < area.x1 || x > area.x2 || y < area.y1 || y > area.y2) return false;
    int colour = static_cast<int>(gfx::GetPixel(x, y));
    for (int k = 1; k <= area.paperColourCount && k <= MaxPaperColours; k++)
        if (area.paperColours[k] == colour) return false;
    return true;
}

void RasterBytes(const PrinterDefinition& definition, const PrintArea& area, std::string& bytes) {
    // GetPixel reads relative to the viewport: the whole screen is set for the dump and the
    // caller's viewport and position come back afterwards.
    gfx::ViewPortType view;
    gfx::GetViewSettings(view);
    int px = gfx::GetX(), py = gfx::GetY();
    gfx::SetViewPort(0, 0, gfx::GetMaxX(), gfx::GetMaxY(), view.clip);
    bytes += definition.init;
    bytes += definition.setUp;
    if (definition.kind == PrinterKindHp)
        HpBytes(definition, area, bytes);
    else
        EpsonBytes(definition, area, bytes);
    gfx::SetViewPort(view.left, view.top, view.right, view.bottom, view.clip);
    gfx::MoveTo(px, py);
}

Problem DumpScreen(const PrinterDefinition& definition, const PrintArea& area,
                   const std::string& outputName) {
    std::string bytes;
    RasterBytes(definition, area, bytes);
    if (outputName == "1" || outputName == "2") {
        Problem problem = printing::PrintRaw(bytes, QueueOf(outputName));
        if (problem)
            problem.reason = "the print queue did not take the hardcopy (" + problem.reason + ")";
        return problem;
    }
    // A printer device or a FIFO is written in place, a file replaced once complete.
    Problem problem = files::WriteFile(outputName, bytes);
    if (problem) problem.reason = outputName + " could not be written: " + problem.reason;
    return problem;
}
