// The one reset of the program for the editor tests, so each test starts from the state of a
// fresh program whatever the test before it left.
#pragma once

namespace testsupport {

// The program state (zuben = ProgramState{}) and the devices it drives: the
// window stack with its pending error, the mouse cursor, the keyboard queue and any event
// script. Graphics (and the drawing layer's start-up values, which a test may set before) are
// left as they are.
void ResetProgram();

} // namespace testsupport
