// Mouse driver and keyboard: the one input state, fed by the window and the event script, and
// the polls that tell when the program waits.
#include "platform/input.h"

#include <cerrno>
#include <cstdio>
#include <deque>

#include "platform/display.h"
#include "platform/end_signals.h"
#include "platform/event_script.h"
#include "platform/graphics.h"

namespace input {

namespace {

constexpr int DefaultScreenW = 640;
constexpr int DefaultScreenH = 480;
constexpr int IdleWaitMs = 50;    // longest sleep of a poll that found nothing new (a window
                                  // event ends it at once)
constexpr size_t MaxPending = 64; // pointer events held back for polls that have not come

// A pointer event held back until a poll has seen the button change before it.
struct PendingPointer {
    bool isButton = false;
    int button = 0;
    bool down = false;
    int x = 0, y = 0;
};

struct InputState {
    int screenW = DefaultScreenW, screenH = DefaultScreenH;
    int x = 0, y = 0, buttons = 0;
    int minX = 0, maxX = DefaultScreenW - 1, minY = 0, maxY = DefaultScreenH - 1;
    int cursorCount = -1; // the driver's show/hide counter: shown at 0
    unsigned handlerMask = 0;
    MouseHandler handler = nullptr;
    bool inHandler = false;
    std::deque<int> keys;
    // Keys queued and taken since the start (an extended key counts two): the front key is
    // number keysTaken. keysBeforeShown: those queued before the last present, of the frame
    // version shownVersion (when shown).
    std::uint64_t keysQueued = 0, keysTaken = 0, keysBeforeShown = 0;
    bool shown = false;
    std::uint64_t shownVersion = 0;
    // A button change stays until a mouse poll has returned it; what follows meanwhile waits.
    bool buttonsUnseen = false;
    std::deque<PendingPointer> pending;
    // What the previous poll returned (and how many keys were waiting then), and how many
    // polls in a row returned it.
    bool havePrevious = false;
    int prevButtons = 0, prevX = 0, prevY = 0;
    size_t prevKeyCount = 0;
    int samePolls = 0;
};

InputState state;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

void CallHandler(unsigned event) {
    if (state.handler == nullptr || (state.handlerMask & event) == 0 || state.inHandler) return;
    state.inHandler = true;
    state.handler();
    state.inHandler = false;
}

void HoldInRange() {
    state.x = Clamp(state.x, state.minX, state.maxX);
    state.y = Clamp(state.y, state.minY, state.maxY);
}

void ApplyMove(int x, int y) {
    int oldX = state.x, oldY = state.y;
    state.x = x;
    state.y = y;
    HoldInRange();
    if (state.x != oldX || state.y != oldY) CallHandler(1u);
}

void ApplyButton(int button, bool down) {
    int old = state.buttons;
    state.buttons = down ? (state.buttons | button) : (state.buttons & ~button);
    if (state.buttons == old) return;
    state.buttonsUnseen = true;
    // Mask bits: left pressed 2, left released 4, right pressed 8, right released 16.
    CallHandler(button == 1 ? (down ? 2u : 4u) : (down ? 8u : 16u));
}

void ApplyPending(const PendingPointer& p) {
    if (p.isButton)
        ApplyButton(p.button, p.down);
    else
        ApplyMove(p.x, p.y);
}

// Once the last button change has been seen: the held-back events up to the next button change.
void TakePending() {
    while (!state.buttonsUnseen && !state.pending.empty()) {
        PendingPointer p = state.pending.front();
        state.pending.pop_front();
        ApplyPending(p);
    }
}

void HoldBack(const PendingPointer& p) {
    if (state.pending.size() >= MaxPending) { // nobody polls: the oldest goes through
        ApplyPending(state.pending.front());
        state.pending.pop_front();
    }
    state.pending.push_back(p);
}

void QueueKey(int code) {
    state.keys.push_back(code);
    ++state.keysQueued;
}

int TakeKey() {
    int key = state.keys.front();
    state.keys.pop_front();
    ++state.keysTaken;
    state.samePolls = 0;
    return key;
}

// Headless (scripted or not): new input comes only from the script.
bool Scripted() {
    return display::Headless();
}

// The terminal in text mode: a line end is Enter; end of input is the end of all input. -1 when
// an end signal cut the wait short: the caller's next pump turns it into a close request.
int ReadTerminalKey() {
    int c = std::getchar();
    while (c == '\r')
        c = std::getchar();
    if (c == EOF && std::ferror(stdin) && endsignals::Interrupted(errno)) {
        std::clearerr(stdin);
        return -1;
    }
    if (c == EOF) {
        events::ReleaseNext(); // not headless, so no script: the end handler runs
        return KeyEsc;
    }
    return c == '\n' ? KeyEnter : (c & 0xFF);
}

} // namespace

bool MouseInstalled() {
    events::LoadFromEnvironment();
    return display::Headless() || display::WindowOpen();
}

int MouseReset() {
    events::LoadFromEnvironment();
    state.cursorCount = -1;
    display::ShowPointer(false);
    state.minX = 0;
    state.maxX = state.screenW - 1;
    state.minY = 0;
    state.maxY = state.screenH - 1;
    HoldInRange();
    state.handlerMask = 0;
    state.handler = nullptr;
    return MouseInstalled() ? 2 : 0;
}

void MouseShowCursor() {
    if (state.cursorCount < 0 && ++state.cursorCount == 0) display::ShowPointer(true);
}

void MouseHideCursor() {
    if (state.cursorCount-- == 0) display::ShowPointer(false);
}

bool MouseCursorVisible() {
    return state.cursorCount == 0;
}

void MouseGetState(int& buttons, int& x, int& y) {
    if (!state.inHandler) {
        events::LoadFromEnvironment();
        display::Pump();
        TakePending();
        if (display::CloseStanding() && state.keys.empty()) QueueKey(KeyEsc);
        // A key that came, or was read, since the last poll is news; keys left waiting by a
        // loop that reads only the mouse are not, or that loop would never wait (nor a script
        // go on) until its click.
        bool same = state.havePrevious && state.buttons == state.prevButtons &&
                    state.x == state.prevX && state.y == state.prevY &&
                    state.keys.size() == state.prevKeyCount;
        if (!same || !state.pending.empty()) {
            state.samePolls = 0;
        } else if (Scripted()) {
            if (++state.samePolls >= PollsBeforeRelease) {
                state.samePolls = 0;
                events::ReleaseNext();
            }
        } else {
            display::WaitForEvents(IdleWaitMs);
            display::Pump();
            TakePending();
        }
        state.buttonsUnseen = false;
        state.havePrevious = true;
        state.prevButtons = state.buttons;
        state.prevX = state.x;
        state.prevY = state.y;
        state.prevKeyCount = state.keys.size();
    }
    buttons = state.buttons;
    x = state.x;
    y = state.y;
}

void MouseSetXRange(int minX, int maxX) {
    state.minX = minX < maxX ? minX : maxX;
    state.maxX = minX < maxX ? maxX : minX;
    HoldInRange();
}

void MouseSetYRange(int minY, int maxY) {
    state.minY = minY < maxY ? minY : maxY;
    state.maxY = minY < maxY ? maxY : minY;
    HoldInRange();
}

void MouseSetHandler(unsigned eventMask, MouseHandler handler) {
    state.handlerMask = handler == nullptr ? 0 : eventMask;
    state.handler = eventMask == 0 ? nullptr : handler;
}

bool KeyPressed() {
    events::LoadFromEnvironment();
    display::Pump();
    return !state.keys.empty();
}

bool KeyTest() {
    if (KeyPressed()) return true;
    if (Scripted() && events::ReleaseForKeyTest()) state.samePolls = 0;
    return !state.keys.empty();
}

int ReadKey() {
    events::LoadFromEnvironment();
    for (;;) {
        display::Pump();
        if (!state.keys.empty()) return TakeKey();
        if (display::CloseStanding()) return KeyEsc; // nothing more is waited for
        if (Scripted()) {
            if (!events::ReleaseNext()) return KeyEsc;
        } else if (!display::WindowShown()) {
            int key = ReadTerminalKey();
            if (key >= 0) return key;
        } else {
            display::WaitForEvents(IdleWaitMs);
        }
    }
}

void DiscardKeysTypedAhead() {
    while (KeyPressed()) { // pumps: the present of what was drawn may come now
        const bool current = state.shown && state.shownVersion == gfx::FrameVersion();
        if (current && state.keysTaken >= state.keysBeforeShown) return;
        TakeKey();
    }
}

void NoteShown(std::uint64_t frameVersion) {
    state.shown = true;
    state.shownVersion = frameVersion;
    state.keysBeforeShown = state.keysQueued;
}

void NoteGone() {
    state.shown = false;
}

void SetScreen(int width, int height) {
    state.screenW = width > 0 ? width : DefaultScreenW;
    state.screenH = height > 0 ? height : DefaultScreenH;
    state.minX = 0;
    state.maxX = state.screenW - 1;
    state.minY = 0;
    state.maxY = state.screenH - 1;
    HoldInRange();
}

void FeedMouseMove(int x, int y) {
    if (state.pending.empty()) {
        ApplyMove(x, y);
    } else if (!state.pending.back().isButton) {
        state.pending.back().x = x; // moves in a row: only the last counts
        state.pending.back().y = y;
    } else {
        HoldBack(PendingPointer{false, 0, false, x, y});
    }
}

void FeedMouseButton(int button, bool down) {
    if (button != 1 && button != 2) return;
    if (state.buttonsUnseen || !state.pending.empty())
        HoldBack(PendingPointer{true, button, down});
    else
        ApplyButton(button, down);
}

void FeedKey(int code) {
    if (code > 0 && code < 256) QueueKey(code);
}

void FeedExtendedKey(int scanCode) {
    QueueKey(0);
    QueueKey(scanCode & 0xFF);
}

void ResetInput() {
    int w = state.screenW, h = state.screenH;
    state = InputState{};
    SetScreen(w, h);
}

} // namespace input
