// The one reset of every global the editor tests touch, so each test starts from the state of a
// fresh program whatever the test before it left.
#pragma once

namespace testsupport {

// Configuration (and its path and the monochrome flag), the Work and its cut list, the enzyme
// and marker tables with the chosen marker and their folder, the fixed menus, the window stack
// with its pending error, the mouse, the keyboard queue and any event script, and the
// end request. Graphics (and the drawing layer's start-up values, which a test may set before)
// are left as they are.
void ResetEditorGlobals();

} // namespace testsupport
