// The drawing layer: graphics operations that also write their ORVA records while recording.
#include "output/drawing_layer.h"

#include <algorithm>

#include "metafile/orva_reader.h"
#include "metafile/orva_writer.h"

namespace drawing {

namespace {

using orva::OrvaRecord;

// All state of the layer, for the whole run of the program.
struct LayerState {
    bool recording = false;
    orva::OrvaWriter writer;
    // Start-up values of the last InitGraph made while not recording.
    int driver = 0;
    int mode = 0;
    std::string driverDirectory;
};

LayerState state;

std::string BoundedPath(const char* path) {
    std::string text = path == nullptr ? "" : path;
    if (text.size() > static_cast<size_t>(MaxDriverPathLength)) text.resize(MaxDriverPathLength);
    return text;
}

void WriteInit(int driver, int mode, const std::string& directory) {
    orva::WriteRecord(state.writer, OrvaRecord::INIT,
                      {gfx::GetMaxX(), gfx::GetMaxY(), gfx::GetMaxColor()});
    orva::WriteContinuation(state.writer, OrvaRecord::INIT,
                            {driver, mode, static_cast<long>(directory.size())});
    orva::WriteContinuationText(state.writer, directory);
}

// Text records carry at most MaxTextLength characters; readers take no more.
std::string_view RecordedText(const std::string& text) {
    return std::string_view(text).substr(0, orva::MaxTextLength);
}

long TextLength(std::string_view text) {
    return static_cast<long>(text.size());
}

} // namespace

bool Recording() {
    return state.recording;
}

namespace {

// Turns recording on with the writer just opened: INIT and the snapshot of the drawing state.
void BeginRecording() {
    state.recording = true;
    WriteInit(state.driver, state.mode, state.driverDirectory);

    // The snapshot: each call re-applies the current value and writes its record.
    drawing::SetBkColor(gfx::GetBkColor());
    drawing::SetColor(gfx::GetColor());
    gfx::PaletteType palette{};
    gfx::GetPalette(palette);
    drawing::SetAllPalette(palette);
    gfx::FillSettingsType fill{};
    gfx::GetFillSettings(fill);
    gfx::FillPatternType pattern{};
    gfx::GetFillPattern(pattern);
    drawing::SetFillPattern(pattern, fill.color);
    drawing::SetFillStyle(fill.pattern, fill.color);
    gfx::LineSettingsType line{};
    gfx::GetLineSettings(line);
    drawing::SetLineStyle(line.linestyle, line.upattern, line.thickness);
    gfx::TextSettingsType text{};
    gfx::GetTextSettings(text);
    drawing::SetTextJustify(text.horiz, text.vert);
    drawing::SetTextStyle(text.font, text.direction, text.charsize);
    gfx::ViewPortType view{};
    gfx::GetViewSettings(view);
    drawing::SetViewPort(view.left, view.top, view.right, view.bottom, view.clip);
    drawing::MoveTo(gfx::GetX(), gfx::GetY());
}

} // namespace

Problem StartRecording(const std::string& fileName) {
    // A recording still open is finished first, so that its file is not left half written.
    if (state.recording) static_cast<void>(StopRecording());
    Problem created = orva::OpenWriter(state.writer, fileName);
    BeginRecording();
    return created;
}

void StartRecordingToText(std::string& text) {
    if (state.recording) static_cast<void>(StopRecording());
    orva::OpenWriterOnText(state.writer, text);
    BeginRecording();
}

Problem StopRecording() {
    if (!state.recording) return {};
    state.recording = false;
    return orva::CloseWriter(state.writer);
}

void InitGraph(int& driver, int& mode, const char* driverDirectory) {
    gfx::InitGraph(driver, mode, driverDirectory);
    if (state.recording) {
        WriteInit(driver, mode, BoundedPath(driverDirectory));
    } else {
        state.driver = driver;
        state.mode = mode;
        state.driverDirectory = BoundedPath(driverDirectory);
    }
}

void ResetStartupValues() {
    state.driver = 0;
    state.mode = 0;
    state.driverDirectory.clear();
}

void Bar(int x1, int y1, int x2, int y2) {
    gfx::Bar(x1, y1, x2, y2);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::BAR, {x1, y1, x2, y2});
}

void ClearViewPort() {
    gfx::ClearViewPort();
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::CLRV, {});
}

void Line(int x1, int y1, int x2, int y2) {
    gfx::Line(x1, y1, x2, y2);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::LINE, {x1, y1, x2, y2});
}

void LineTo(int x, int y) {
    gfx::LineTo(x, y);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::LINT, {x, y});
}

void LineRel(int dx, int dy) {
    gfx::LineRel(dx, dy);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::LINR, {dx, dy});
}

void MoveTo(int x, int y) {
    gfx::MoveTo(x, y);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::MOVT, {x, y});
}

void MoveRel(int dx, int dy) {
    gfx::MoveRel(dx, dy);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::MOVR, {dx, dy});
}

void OutText(const std::string& text) {
    gfx::OutText(text.c_str());
    if (!state.recording) return;
    std::string_view recorded = RecordedText(text);
    orva::WriteRecord(state.writer, OrvaRecord::TEXT, {TextLength(recorded)});
    orva::WriteContinuationText(state.writer, recorded);
    orva::WriteRecord(state.writer, OrvaRecord::MOVT, {gfx::GetX(), gfx::GetY()});
}

void OutTextXY(int x, int y, const std::string& text) {
    gfx::OutTextXY(x, y, text.c_str());
    if (!state.recording) return;
    std::string_view recorded = RecordedText(text);
    orva::WriteRecord(state.writer, OrvaRecord::TEXY, {x, y, TextLength(recorded)});
    orva::WriteContinuationText(state.writer, recorded);
}

void Rectangle(int x1, int y1, int x2, int y2) {
    gfx::Rectangle(x1, y1, x2, y2);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::RECT, {x1, y1, x2, y2});
}

void RestoreCrtMode() {
    gfx::RestoreCrtMode();
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::RCRM, {});
}

void SetAllPalette(const gfx::PaletteType& palette) {
    gfx::SetAllPalette(palette);
    if (!state.recording) return;
    int size = std::clamp(palette.size, 0, 16);
    orva::WriteRecord(state.writer, OrvaRecord::SAPA, {size});
    for (int entry = 0; entry < size; ++entry)
        orva::WriteContinuation(state.writer, OrvaRecord::SAPA, {palette.colors[entry]});
}

void SetBkColor(int color) {
    gfx::SetBkColor(color);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::SBKC, {color});
}

void SetColor(int color) {
    gfx::SetColor(color);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::SCOL, {color});
}

void SetGraphMode(int mode) {
    gfx::SetGraphMode(mode);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::SGMO, {mode});
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
    gfx::SetLineStyle(style, pattern, thickness);
    if (state.recording)
        orva::WriteRecord(state.writer, OrvaRecord::STLS,
                          {style, static_cast<long>(pattern), thickness});
}

void SetTextJustify(int horizontal, int vertical) {
    gfx::SetTextJustify(horizontal, vertical);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::STJU, {horizontal, vertical});
}

void SetTextStyle(int font, int direction, int charsize) {
    gfx::SetTextStyle(font, direction, charsize);
    if (state.recording)
        orva::WriteRecord(state.writer, OrvaRecord::STST,
                          {font, direction, charsize, gfx::TextWidth("W"), gfx::TextHeight("W")});
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    gfx::SetViewPort(x1, y1, x2, y2, clip);
    if (state.recording)
        orva::WriteRecord(state.writer, OrvaRecord::STVP, {x1, y1, x2, y2, clip ? 1L : 0L});
}

void SetWriteMode(int mode) {
    gfx::SetWriteMode(mode);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::SWMO, {mode});
}

void SetFillStyle(int pattern, int color) {
    gfx::SetFillStyle(pattern, color);
    if (state.recording) orva::WriteRecord(state.writer, OrvaRecord::SFST, {pattern, color});
}

void SetFillPattern(const gfx::FillPatternType pattern, int color) {
    gfx::SetFillPattern(pattern, color);
    if (!state.recording) return;
    orva::WriteRecord(state.writer, OrvaRecord::SFPA, {color});
    for (int byte = 0; byte < 8; ++byte)
        orva::WriteContinuation(state.writer, OrvaRecord::SFPA, {pattern[byte]});
}

} // namespace drawing
