// The display: shows the framebuffer of platform/graphics.h in a window, or nothing (headless).
// The window only shows; the framebuffer stays the truth.
#pragma once

namespace display {

// True when no window is wanted: ZUBEN_HEADLESS=1 or a scripted session (ZUBEN_EVENTS).
bool Headless();
// Opens (or resizes) the window for a width x height framebuffer. Headless: succeeds, opens
// nothing. Returns false when no display can be had.
bool Open(int width, int height);
// Hides the window (text mode) and shows it again (graphics mode).
void Hide();
void Show();
// Closes the window; a later Open makes a new one.
void Close();
// Presents the framebuffer when it changed (at most once per refresh) and takes the window's
// events into the input queues. Called by every mouse and keyboard poll.
void Pump();

// The window manager's close button is the user asking the program to end. The handler runs on
// the program's own thread from Pump; each program answers in its own way. With no handler set
// the request is only remembered.
using CloseHandler = void (*)();
void SetCloseHandler(CloseHandler handler);
// True once a close request arrived (and stays true).
bool CloseRequested();

} // namespace display
