// Mouse driver and keyboard as DOS programs see them, fed by the window or by an event script.
// Positions are framebuffer pixels; buttons: bit 0 left, bit 1 right.
#pragma once

namespace input {

// ---- Mouse driver interface (functions 0, 1, 2, 3, 7, 8, 12) -------------------------------

// True when there is a pointing device (a window, or an event script).
bool MouseInstalled();
// Function 0: resets the driver (cursor hidden, counter -1, ranges = screen, handler removed);
// returns the number of buttons, 0 when no mouse is installed.
int MouseReset();
// Functions 1 and 2: show and hide the driver's cursor; calls nest through a counter.
void MouseShowCursor();
void MouseHideCursor();
// Function 3: buttons and position now. Pumps the display's events first.
void MouseGetState(int& buttons, int& x, int& y);
// Functions 7 and 8: the ranges the position is held in.
void MouseSetXRange(int minX, int maxX);
void MouseSetYRange(int minY, int maxY);
// Function 12: handler called on the program's own thread from the event pump whenever an event
// of the mask happens (bit 0: cursor moved). Mask 0 removes it.
using MouseHandler = void (*)();
void MouseSetHandler(unsigned eventMask, MouseHandler handler);

// ---- Keyboard --------------------------------------------------------------------------------

// True when a key is waiting. Pumps the display's events first.
bool KeyPressed();
// Reads one key, waiting for it: characters as typed, Enter 13, Esc 27, Backspace 8, Tab 9;
// an extended key arrives as 0 followed by its scan code on the next call.
int ReadKey();

} // namespace input
