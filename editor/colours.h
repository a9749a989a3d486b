// The colours of the map's enzymes and monochrome mode, on the program's settings and map.
#pragma once

// Gives the map enzymes their colours: the single colour 0 in monochrome mode, else the colours
// of the mode that are not the map background.
void AssignMapColours();
// Gives the map enzymes the colours of the mode that are not the map background.
void AssignEnzymeColours();
// Keeps the colours of screen, gel and map in memory and switches them to black and white.
void EnterMonochrome();
// Gives screen, gel and map the colours kept back (a set changed meanwhile stays as it is).
void LeaveMonochrome();
