// The colours of the map's enzymes and monochrome mode (see colours.h).
#include "editor/colours.h"

#include "editor/program_state.h"
#include "platform/graphics.h"

namespace {
int ColourCount() {
    // GetMaxColor gives the highest colour number, counting from 0, so a highest of 15 makes 16
    // colours.
    return gfx::GetMaxColor() + 1;
}
} // namespace

void AssignMapColours() {
    if (zuben.settings.monochrome)
        AssignMonochromeColour(zuben.map.work, 0);
    else
        AssignEnzymeColours();
}

void AssignEnzymeColours() {
    // The three arguments select a different overload, so this is no recursion; the background
    // goes along to be left out.
    AssignEnzymeColours(zuben.map.work, zuben.settings.config.c_map.background, ColourCount());
}

void EnterMonochrome() {
    EnterMonochrome(zuben.settings, zuben.map.work, ColourCount());
}

void LeaveMonochrome() {
    LeaveMonochrome(zuben.settings, zuben.map.work, ColourCount());
}
