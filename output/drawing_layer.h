// The drawing layer: the picture of gel and map is drawn through it, and while a recording is
// on every operation also appends its record to an ORVA metafile (format: metafile/orva_writer.h).
// Each drawing operation first calls the graphics operation of the same name with the same
// arguments, so the screen looks the same whether or not a recording is on.
#pragma once

#include <string>

#include "platform/graphics.h"
#include "platform/problem.h"

namespace drawing {

// Longest driver directory remembered for the INIT record.
inline constexpr int MaxDriverPathLength = 255;

// ---- Recording control ---------------------------------------------------------------------

// Creates the metafile (an existing file is replaced once the recording completes), turns
// recording on and writes INIT and the snapshot of the current drawing state. Returns false
// when the file cannot be created; recording is on all the same (the screen is drawn, the
// records are lost) and StopRecording then gives the same problem. A recording still open is
// stopped first.
Problem StartRecording(const std::string& fileName);
// As StartRecording, but the records are appended to text (which must outlive the recording):
// a picture kept in memory, for figures drawn from it.
void StartRecordingToText(std::string& text);
// Ends a recording: closes the file and turns recording off. No problem when the whole
// recording was written; the writer's when the file could not be created or written. Without
// a recording it does nothing.
Problem StopRecording();
// True between StartRecording and StopRecording.
bool Recording();

// ---- Graphics start-up ---------------------------------------------------------------------

// Starts graphics (driver and mode may be replaced, as with detection). While recording it
// writes an INIT record with the values returned; otherwise it remembers them for the INIT
// record of later recordings.
void InitGraph(int& driver, int& mode, const char* driverDirectory);
// Forgets the remembered start-up values (0, 0, empty), as at program start; for tests.
void ResetStartupValues();

// ---- Drawing and settings, recorded while recording is on ---------------------------------

void Bar(int x1, int y1, int x2, int y2);
void ClearViewPort();
void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);
void LineRel(int dx, int dy);
void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
// Draws text at the current position; the record is followed by a MOVT with the position
// after drawing.
void OutText(const std::string& text);
void OutTextXY(int x, int y, const std::string& text);
void Rectangle(int x1, int y1, int x2, int y2);
void RestoreCrtMode();
void SetAllPalette(const gfx::PaletteType& palette);
void SetBkColor(int color);
void SetColor(int color);
void SetGraphMode(int mode);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetTextJustify(int horizontal, int vertical);
// The record also carries the width and height of "W" in the new style.
void SetTextStyle(int font, int direction, int charsize);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void SetWriteMode(int mode);
void SetFillStyle(int pattern, int color);
void SetFillPattern(const gfx::FillPatternType pattern, int color);

} // namespace drawing
