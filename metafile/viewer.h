// The viewer: replays an ORVA metafile into the graphics framebuffer, record by record, with
// the recorded arguments and in the recorded graphics mode (used by orvaview and by tests).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace viewer {

enum class ReplayStatus {
    Done,          // the whole file was drawn (format errors, if any, were reported and skipped)
    OpenFailed,    // the file could not be opened; nothing was drawn, graphics not started
    Unreadable,    // a number could not be read; drawing stopped there
    OutOfRange,    // a number outside the range of its argument; drawing stopped there
    TooManyPoints, // a polygon with more than MAXPOLY points; drawing stopped there
    TooManyImages, // a capture beyond MAXBITMAP; drawing stopped there
    NoGraphics,    // a drawing record came while graphics had never been started
};

struct ReplayResult {
    ReplayStatus status = ReplayStatus::Done;
    std::string message; // one line saying what stopped the replay; empty for Done
    int images = 0;      // captures held at the end
};

// Replays the metafile at path into the framebuffer: graphics are started by its INIT
// record; format errors are written to messages (one line each; none when null) and the
// replay goes on. Stops at the end of the file or at the first fatal error (status and
// message say which). Graphics stay as the file left them; the caller ends them.
ReplayResult ViewerReplay(const std::string& path, std::FILE* messages);

// Memory the captures of one replay may take together, standing in for the free memory a
// capture needs: a capture that does not fit is skipped. Twenty full screens of the largest
// mode take 16 MB; a damaged file naming a huge rectangle must not take gigabytes.
inline constexpr std::size_t DefaultCaptureMemory = 64u << 20;
// Sets that limit (DefaultCaptureMemory unless set); for tests.
void SetCaptureMemoryLimit(std::size_t bytes);

// Chooses a known driver and mode whose screen has the given largest coordinates and colour
// number. True with driver and mode when there is one.
bool FindMatchingMode(int maxX, int maxY, int maxColor, int& driver, int& mode);

} // namespace viewer
