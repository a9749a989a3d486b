// ColourSet: the four colours every pop-up, the gel and map pictures and the scanned-gel screen
// are drawn in.
#pragma once

struct ColourSet {
    int background = 0;
    int border = 0;
    int highlight = 0;
    int standard = 0;
};
