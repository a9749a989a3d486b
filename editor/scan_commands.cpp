// The scanned-gel procedure: the TIF image (or a gel photo, dithered) on a cleared screen, two
// reference lines drawn with a rubber line, the marker bands clicked for the calibration, then
// the fragments of every lane.
// The reference lines and the calibration stay in memory until the next scanned gel.
#include "editor/marker_menu.h"
#include "editor/scan_commands.h"

#include <cmath>
#include <string>

#include "editor/program_state.h"
#include "image/image_reader.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/graphics.h"
#include "platform/number_text.h"
#include "scan/calibration.h"
#include "scan/photo_display.h"
#include "scan/tif_display.h"
#include "toolkit/dialogs.h"
#include "toolkit/mouse.h"
#include "toolkit/window_stack.h"

namespace {

constexpr int BandArm = 5; // a band mark and the cross-hair reach 5 pixels from their centre
constexpr int TooFewBandsWidth = 50;

// Opens a prompt at the prompt point with the cursor hidden, then shows the cursor and waits for
// the release. Its handle, or 0 when it could not be opened (the pending error then shown).
int OpenPrompt(const std::string& text, int lineWidth, const ColourSet& colours) {
    const ProgramState::Scan& scan = zuben.scan;
    HideMouseCursor();
    int handle = OpenTextItem(scan.layout.promptX, scan.layout.promptY, text, lineWidth, colours);
    ShowMouseCursor();
    WaitMouseRelease();
    if (ShowPendingError(scan.layout.promptX, scan.layout.promptY)) return 0;
    return handle;
}

void RemovePrompt(int handle) {
    HideMouseCursor();
    RemoveItem(handle);
    ShowMouseCursor();
    WaitMouseRelease();
}

void SolidLines(int colour) {
    gfx::SetLineStyle(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
    gfx::SetColor(colour);
}

// One line from (x1, y1) to (x2, y2) in exclusive-or, the cursor hidden around it.
void ToggleLine(int x1, int y1, int x2, int y2) {
    HideMouseCursor();
    gfx::Line(x1, y1, x2, y2);
    ShowMouseCursor();
}

// The cross-hair, in exclusive-or; it stands in for the mouse cursor, which stays hidden.
void ToggleCross(int x, int y) {
    gfx::Line(x - BandArm, y, x + BandArm, y);
    gfx::Line(x, y - BandArm, x, y + BandArm);
}

// A rubber line dragged with the left button; its end points as drawn.
ReferenceLine DrawRubberLine() {
    const Configuration& config = zuben.settings.config;
    gfx::SetWriteMode(gfx::XORPUT);
    SolidLines(config.c_scan.standard);
    int buttons = 0, x = 0, y = 0;
    do {
        ReadMouse(buttons, x, y);
    } while (buttons != LeftButton);
    ReferenceLine line{x, y, x, y};
    ToggleLine(line.x1, line.y1, line.x2, line.y2);
    while (buttons & LeftButton) {
        ReadMouse(buttons, x, y);
        if (x == line.x2 && y == line.y2) continue;
        ToggleLine(line.x1, line.y1, line.x2, line.y2);
        line.x2 = x;
        line.y2 = y;
        ToggleLine(line.x1, line.y1, line.x2, line.y2);
    }
    gfx::SetWriteMode(gfx::COPYPUT);
    SolidLines(config.c_scan.highlight);
    HideMouseCursor();
    gfx::Line(line.x1, line.y1, line.x2, line.y2);
    ShowMouseCursor();
    WaitMouseRelease();
    return line;
}

// Asks with the prompt for a line more horizontal than vertical until one is drawn. False when
// the prompt could not be opened (the error has been shown).
bool AskReferenceLine(const char* prompt, ReferenceLine& line) {
    int handle = OpenPrompt(prompt, 60, zuben.settings.config.c_message);
    if (handle == 0) return false;
    do {
        line = DrawRubberLine();
    } while (!MakeReferenceLine(line));
    RemovePrompt(handle);
    return true;
}

// The top line and the lower line. True when a pending error was shown (the lines are then not
// all drawn).
bool DrawReferenceLines() {
    ProgramState::Scan& scan = zuben.scan;
    if (!AskReferenceLine("draw a horizontal line at the top of the gel", scan.lines.top))
        return true;
    if (ShowPendingError(scan.layout.promptX, scan.layout.promptY)) return true;
    if (!AskReferenceLine("draw a horizontal line within the lower half of the gel",
                          scan.lines.bottom))
        return true;
    return ShowPendingError(scan.layout.promptX, scan.layout.promptY);
}

// A cross-hair in colour follows the mouse until a button is pressed; the buttons and the
// position read with them.
void CrossHair(int colour, int& buttons, int& x, int& y) {
    HideMouseCursor();
    WaitMouseRelease();
    SolidLines(colour);
    gfx::SetWriteMode(gfx::XORPUT);
    int cx = 0, cy = 0;
    ReadMouse(buttons, cx, cy);
    ToggleCross(cx, cy);
    for (;;) {
        ReadMouse(buttons, x, y);
        if (buttons != 0) break;
        if ((x != cx || y != cy) && x > BandArm && y > BandArm) {
            ToggleCross(cx, cy);
            cx = x;
            cy = y;
            ToggleCross(cx, cy);
        }
    }
    ToggleCross(cx, cy);
    ShowMouseCursor();
    WaitMouseRelease();
    gfx::SetWriteMode(gfx::COPYPUT);
}

void MarkBand(int x, int y) {
    SolidLines(zuben.settings.config.c_scan.highlight);
    gfx::Rectangle(x - BandArm, y - 1, x + BandArm, y + 1);
}

// A left click (with its relative distance) or a right click; clicks of both buttons, and left
// clicks where the reference lines meet (which have no distance; the bell rings), are asked
// for again.
int ClickOnGel(int& x, int& y, double& distance) {
    for (;;) {
        int buttons = 0;
        CrossHair(zuben.settings.config.c_scan.highlight, buttons, x, y);
        if (buttons == RightButton) return buttons;
        if (buttons != LeftButton) continue;
        if (RelativeDistance(zuben.scan.lines, x, y, distance)) return buttons;
        RingBell();
    }
}

enum class CalibrationResult { Calibrated, TooFewBands, Interrupted };

// The marker bands, from the marker's last band to its first, and the spline through those
// accepted. A pending error shown while a prompt opens ends it without a spline.
CalibrationResult CalibrateWithMarker() {
    ProgramState::Scan& scan = zuben.scan;
    ChooseMarker(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2);
    scan.calibration = Calibration{};
    double last = NoBandYet;
    for (int k = zuben.tables.marker.bandCount; k >= 1; --k) {
        const double size = zuben.tables.marker.bands[k];
        int handle = OpenPrompt("click on " + FormatFixed(size, 6, 2) +
                                    " kB-Fragment or RIGHT button if not present",
                                70, zuben.settings.config.c_message);
        if (handle == 0) return CalibrationResult::Interrupted;
        int x = 0, y = 0;
        double distance = 0;
        int buttons = ClickOnGel(x, y, distance);
        HideMouseCursor();
        if (buttons == LeftButton) MarkBand(x, y);
        RemoveItem(handle);
        ShowMouseCursor();
        WaitMouseRelease();
        ShowPendingError(scan.layout.promptX, scan.layout.promptY);
        if (buttons == LeftButton) AcceptMarkerBand(scan.calibration, distance, size, last);
    }
    if (scan.calibration.n < MinCalibrationBands) return CalibrationResult::TooFewBands;
    SplineSetup(scan.calibration);
    return CalibrationResult::Calibrated;
}

// The fragments of one lane, clicked and appended to those it has, at most MaxFragments.
void PickLaneFragments(Lane& lane) {
    int handle =
        OpenPrompt("Click on fragments in lane " + lane.name + ". Click right button to finish", 75,
                   zuben.settings.config.c_scan);
    if (handle == 0) return;
    int i = lane.observedCount;
    int buttons = 0;
    do {
        int x = 0, y = 0;
        double distance = 0;
        buttons = ClickOnGel(x, y, distance);
        if (buttons != LeftButton || i >= MaxFragments) continue;
        double size = CalibratedSize(distance, zuben.scan.calibration);
        // Far outside the marker the curve can run out of the numbers, or leave the sizes the
        // work file saves: such a click gives no size and is asked for again.
        if (!SizeFitsWorkFile(size) || size < SmallestSize) {
            RingBell();
            continue;
        }
        HideMouseCursor();
        MarkBand(x, y);
        ShowMouseCursor();
        WaitMouseRelease();
        lane.observed[++i] = size;
    } while (buttons != RightButton && i < MaxFragments);
    lane.observedCount = i;
    RemovePrompt(handle);
}

} // namespace

bool ScanGel(Work& work, const std::string& fileName, std::string& message) {
    const Configuration& config = zuben.settings.config;
    ProgramState::Scan& scan = zuben.scan;
    scan.layout = CurrentScanLayout();
    const ScanLayout& s = scan.layout;
    const ColourSet& colours = config.c_scan;
    HideMouseCursor();
    gfx::SetViewPort(s.x1, s.y1, s.x2, s.y2, false);
    gfx::ClearViewPort();
    gfx::SetFillStyle(gfx::SOLIDFILL, colours.background);
    gfx::Bar(0, 0, s.x2 - s.x1, s.y2 - s.y1);
    SolidLines(colours.border);
    gfx::Rectangle(0, 0, s.x2 - s.x1, s.y2 - s.y1);
    TifFile file;
    Problem status = OpenTif(fileName, file);
    const bool bilevel = !status;
    if (bilevel) status = ShowTifImage(file, s, colours.standard, colours.border);
    CloseTif(file);
    // A file the bilevel TIF reader refuses may be a gel photo: a greyscale, colour or
    // compressed TIFF, a PNG or a JPEG. It is shown dithered; when it cannot be read either, a
    // TIFF keeps the TIF reader's message and the others get the photo reader's own.
    if (!bilevel && (status.code == ProblemCode::Unsupported || status.code == ProblemCode::Invalid ||
                     status.code == ProblemCode::NoHeader)) {
        GreyImage photo;
        ImageFormat format = ImageFormat::None;
        Problem read = ReadImage(fileName, photo, {}, &format);
        if (!read) {
            ShowPhoto(photo, s, colours.standard, colours.border);
            status = {};
        } else if (format == ImageFormat::Png || format == ImageFormat::Jpeg) {
            status = read;
        }
    }
    ShowMouseCursor();
    WaitMouseRelease();
    if (status) {
        message = status.reason;
        return true;
    }
    if (DrawReferenceLines()) return false;
    switch (CalibrateWithMarker()) {
    case CalibrationResult::Calibrated:
        for (int lane = 1; lane <= work.laneCount; ++lane)
            PickLaneFragments(work.lanes[lane]);
        MessageBox(s.promptX, s.promptY, "click into this box to return", 32, config.c_message);
        break;
    case CalibrationResult::TooFewBands:
        // No curve to size the fragments with: the lanes stay as they are.
        MessageBox(s.promptX, s.promptY, "at least two marker bands are needed", TooFewBandsWidth,
                   config.c_message);
        break;
    case CalibrationResult::Interrupted:
        break;
    }
    return false;
}
