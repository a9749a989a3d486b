// "Do you want to", the question ZUBEN opens with: resume the last work or start new work.
#pragma once

#include "toolkit/window_stack.h"

// The question's entries, as its table gives them.
MenuDefinition StartMenu();
// Asks the question centred at (x, y) and does what is chosen. Esc starts new work (the last
// entry); a question that cannot be shown goes on with the work there is.
void ResumeOrStartNew(int x, int y);
