// Mouse driver and keyboard as DOS programs see them, fed by the window or by an event script.
// Positions are framebuffer pixels; buttons: bit 0 left, bit 1 right.
//
// Waiting and scripted sessions. A program waits for the user when it keeps polling the mouse
// with nothing new (MouseGetState returns the same state as before and no key is pending) or
// when it blocks in ReadKey. Only then does anything new arrive from an event script
// (platform/event_script.h): after PollsBeforeRelease such polls in a row, or at once in a
// blocking ReadKey, one scripted event is released. KeyPressed never releases, so neither a
// loop that discards pending keys nor a poll of KeyPressed sees script events; the key test of
// a running computation (KeyTest) takes the keys of "keytest" lines only.
// Headless without a script behaves as an empty script: the first wait ends the program
// ("input script ended", exit status 3), so a test can never hang. With a window, a poll with
// nothing new sleeps until the next window event (at most 50 ms): waiting costs no CPU.
// A program that waits by polling KeyPressed alone is not waiting in this sense (it spins).
// While a close request stands (the close button, or an end signal: platform/display.h), every
// mouse poll that finds no key waiting queues an Esc, and ReadKey returns Esc instead of
// waiting: each dialog loop ends as if the user pressed Esc, and the program's main loop can
// end in order. A loop that only discards keys (KeyPressed and ReadKey) still ends.
#pragma once

#include <cstdint>

namespace input {

// Identical mouse polls in a row after which the next one releases a scripted event. More than
// one, so that a single incidental read (a cursor show, a release wait with no button down)
// does not take an event meant for the wait loop that follows.
inline constexpr int PollsBeforeRelease = 8;

// ---- Mouse driver interface (functions 0, 1, 2, 3, 7, 8, 12) -------------------------------

// True when there is a pointing device (a window, or headless / an event script).
bool MouseInstalled();
// Function 0: resets the driver (cursor hidden, counter -1, ranges = screen, handler removed);
// returns the number of buttons (2), 0 when no mouse is installed. The position stays.
int MouseReset();
// Functions 1 and 2: show and hide the driver's cursor (the system pointer over the window);
// calls nest through a counter: shown while the counter is 0, hide lowers it, show raises it
// up to 0.
void MouseShowCursor();
void MouseHideCursor();
// True while the driver's cursor is shown (its counter is 0).
bool MouseCursorVisible();
// Function 3: buttons and position now. Pumps the display's events first; a waiting poll may
// release a scripted event (see above). Inside the movement handler it only reads the state.
void MouseGetState(int& buttons, int& x, int& y);
// Functions 7 and 8: the ranges the position is held in (swapped when given reversed).
void MouseSetXRange(int minX, int maxX);
void MouseSetYRange(int minY, int maxY);
// Function 12: handler called on the program's own thread from the event pump whenever an event
// of the mask happens (bit 0 cursor moved, bit 1 left pressed, bit 2 left released, bit 3 right
// pressed, bit 4 right released). Mask 0 removes it. Never called from inside itself.
using MouseHandler = void (*)();
void MouseSetHandler(unsigned eventMask, MouseHandler handler);

// ---- Keyboard --------------------------------------------------------------------------------

// True when a key is waiting. Pumps the display's events first; never releases scripted events.
bool KeyPressed();
// The key test of a running computation (a press ends it; the key stays to be read): as
// KeyPressed, but in a scripted session the next event, when it is a key of a "keytest" line,
// is released here first, one key a test, as a user presses it during the run.
bool KeyTest();
// Drops the keys typed before the screen showed what it shows now: what a dialog or a run that
// opens drops, since those keys were not meant for it. With a window, the keys that came before
// the present that showed the framebuffer as it stands (NoteShown), or every key waiting while
// that present is still to come; headless and in text mode every key waiting. A key typed once
// the user could see the screen stays, however long the program takes to come here after the
// present (a loaded machine, a slow start).
void DiscardKeysTypedAhead();
// Codes of the keys that are no characters, as ReadKey returns them.
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyTab = 9;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyEsc = 27;

// Reads one key, waiting for it: characters as typed, KeyEnter, KeyEsc, KeyBackspace, KeyTab;
// an extended key arrives as 0 followed by its scan code on the next call. A close request
// queues an Esc, so a waiting ReadKey returns. Headless, with the script used up (or none), the
// program ends with status 3 instead of waiting forever. With no window shown (text mode) and
// not headless it reads standard input (line end = Enter; end of input ends the program as a
// used-up script does).
int ReadKey();

// ---- Feeding: how the window and the event script deliver input ---------------------------

// Scan codes of the extended keys.
inline constexpr int ScanF1 = 59; // F1..F10 are 59..68
inline constexpr int ScanHome = 71;
inline constexpr int ScanUp = 72;
inline constexpr int ScanPgUp = 73;
inline constexpr int ScanLeft = 75;
inline constexpr int ScanRight = 77;
inline constexpr int ScanEnd = 79;
inline constexpr int ScanDown = 80;
inline constexpr int ScanPgDn = 81;
inline constexpr int ScanIns = 82;
inline constexpr int ScanDel = 83;

// The screen the mouse works on (set by display::Open): ranges become the whole screen and the
// position is held inside it.
void SetScreen(int width, int height);
// Moves the pointer (framebuffer pixels, held in the ranges); calls the handler on a change.
void FeedMouseMove(int x, int y);
// Presses (down) or releases a button: 1 left, 2 right; calls the handler on a change. A change
// that comes before a mouse poll has returned the previous one is held back (and the moves
// after it), so that every press and release is seen by a poll, however quick the click.
void FeedMouseButton(int button, bool down);
// The window now shows the framebuffer of this version (gfx::FrameVersion): every key queued
// until now came before it could be seen. NoteGone: the window shows nothing any more.
void NoteShown(std::uint64_t frameVersion);
void NoteGone();
// Queues a typed character (1..255).
void FeedKey(int code);
// Queues an extended key: 0 followed by the scan code.
void FeedExtendedKey(int scanCode);
// Back to the state at program start: pointer at (0, 0), no buttons, no keys, counter -1,
// ranges = screen, no handler. For tests.
void ResetInput();

} // namespace input
