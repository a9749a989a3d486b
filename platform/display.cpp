// The display without a window: every operation succeeds and shows nothing.
// (Replaced by the SDL window when one is available.)
#include "platform/display.h"

namespace display {

namespace {
CloseHandler closeHandler = nullptr;
bool closeRequested = false;
} // namespace

bool Headless() { return true; }
bool Open(int, int) { return true; }
void Hide() {}
void Show() {}
void Close() {}
void Pump() {}
void SetCloseHandler(CloseHandler handler) { closeHandler = handler; }
bool CloseRequested() { return closeRequested; }

} // namespace display
