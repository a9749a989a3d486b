// The reset of the program for the editor's tests.
#include "tests/support/editor_state.h"

#include "editor/program_state.h"
#include "platform/event_script.h"
#include "platform/input.h"
#include "toolkit/mouse.h"
#include "toolkit/window_stack.h"

namespace testsupport {

void ResetProgram() {
    // The devices: keyboard queue and event script, the window stack, the mouse cursor.
    events::Clear();
    input::ResetInput();
    ResetWindowStack();
    SetItemMemoryLimit(-1);
    ResetMouse();
    // The program's own state.
    zuben = ProgramState{};
}

} // namespace testsupport
