// Everything ZUBEN keeps for its whole run, in one struct nested by concern, and its one
// instance. The editor reads and changes it in place; the layers below get the parts they act
// on as arguments. A test starts from a fresh program with `zuben = ProgramState{}`.
#pragma once

#include <string>

#include "editor/screen.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "scan/calibration.h"
#include "scan/tif_display.h"
#include "toolkit/graphics_startup.h"

struct ProgramState {
    // The map being edited with its lanes, and the cut list of its map (rebuilt whenever the
    // cuts change; a drag moves one node of it).
    struct Map {
        Work work = DefaultWork();
        CutList cuts;
    } map;

    // The configuration, the file it was read from, monochrome mode.
    Settings settings;

    // The enzyme and marker tables, the marker drawn beside the gel, the tables' folder.
    Tables tables;

    // The screen: its layout and measures, how graphics were started (the mode comes back
    // after the shell), and the gel rows of recent sizes.
    struct Screen {
        ScreenLayoutType layout;
        GraphicsStartup graphics;
        RowCache rows;
    } screen;

    // The last scanned gel: its layout, reference lines and calibration stay until the next.
    struct Scan {
        ScanLayout layout;
        ReferenceLines lines;
        Calibration calibration;
    } scan;

    // What the run has seen and decided so far.
    struct Session {
        // The start-up question is answered: until then the work in memory is only the
        // defaults, which a close request must not save over the last session's work.
        bool started = false;
        // The confirmed exit of the global menu. The close button and the end signals do not
        // come through here: they save the work and end the program at once (program.cpp).
        bool exitRequested = false;
        // The last work as it was refused at start-up, and the work the refusal left: while the
        // work is still that, the way out does not save it over the file.
        std::string refusedLastWork;
        std::string workLeftByRefusal;
        // The hardcopy file name offered next time: the one last typed.
        std::string hardcopyFileName;
        // The work file the work was last loaded from or saved to ("resume last work", "load
        // saved work", "save work"): like the exit's zuben.map, no other command writes it.
        std::string workFile;
        // The work as it was last loaded, saved or started with (SavedForm): a work that differs
        // has changes not saved.
        std::string savedForm;
        // A ZUBEN_MAX_EVALS that is no number has been reported (it is reported once).
        bool budgetReported = false;
        // For each lane, the fragments beyond MaxFragments its digest was last told to leave
        // out (0: none, or not told).
        int toldLeftOut[MaxLanes + 1] = {};
    } session;
};

// The program's one state.
extern ProgramState zuben;
