// Scripted sessions: input read from a text file of events instead of a window, delivered one
// event at a time when the program waits for the user (see platform/input.h).
//
// File format (ZUBEN_EVENTS=FILE), one event a line; blank lines and lines starting with "#"
// are skipped, leading blanks and a trailing carriage return are ignored:
//   move X Y                  pointer to framebuffer pixel (X, Y)
//   down left|right           press a button
//   up left|right             release it
//   click left|right [X Y]    a press, and a release at the next wait (moved first if X Y given)
//   key TEXT                  each character of TEXT (after the one blank behind "key") is one
//                             key press; {Name} is a named key: {Enter} {Esc} {Backspace} {Tab}
//                             {Del} {Ins} {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn}
//                             {F1}..{F10}, and {{} is the character "{". E.g. "key 12{Enter}".
//   keytest TEXT              keys as for "key", pressed while the program computes: the key
//                             test of a running computation (input::KeyTest, e.g. the
//                             optimisation's) takes the next one, one key each time, where
//                             plain "key" lines wait until the program waits for the user;
//                             a wait before any key test takes them as "key" lines
//   snapshot FILE.png         writes the framebuffer as it stands as a PNG (RGB); carried out
//                             when reached, then the next event is released at the same wait;
//                             a snapshot that cannot be written ends the program (status 2)
//   close                     the window-close request (display::RequestClose)
//   signal TERM|INT|HUP       the program receives that signal (as from kill) at this wait
// Snapshots, close requests and signals just before a "keytest" key are carried out at the key
// test that takes the key: the screen of a running computation, an end asked for while it runs.
// A key press of a "key" line and each half of a click are released separately.
// A bad line: one message naming the file and line, exit status 2. When the script is used up
// and the program waits again: "input script ended" on standard error, exit status 3.
#pragma once

#include <string>

#include "platform/problem.h"

namespace events {

// Parses a script; name labels messages. On success it replaces the current script (from its
// first event); a bad line gives Invalid "event script NAME, line N: ..." and keeps the current
// script.
Problem LoadText(const std::string& text, const std::string& name);
// Reads and parses the file: the reader's problem ("event script PATH: not found") when it
// cannot be read, or LoadText's.
Problem LoadFile(const std::string& path);
// Loads the script named by ZUBEN_EVENTS once (later calls do nothing); a script that cannot be
// loaded ends the program with its message and exit status 2.
void LoadFromEnvironment();
// True while a script is loaded (the session is headless).
bool Active();
// Forgets the script (back to no scripted session).
void Clear();
// Events not yet released (snapshots included).
int Remaining();

// Called when the program waits and the script (or the empty headless session) is used up.
// The default writes "input script ended" to standard error and exits with status 3. A handler
// that returns lets the waiting call go on: ReadKey then returns Esc (27). nullptr restores the
// default.
using EndHandler = void (*)();
void SetEndHandler(EndHandler handler);
// Carries out snapshots up to the next input event and releases it into the input queues;
// returns false (after the end handler returned) when there is none.
bool ReleaseNext();
// Releases the next event when it is a key of a "keytest" line; false (nothing released)
// otherwise.
bool ReleaseForKeyTest();

} // namespace events
