// New work entry (see new_work.h): the map's name, size and enzymes, its lanes' digests, and
// the observed fragments of a lane.
#include "editor/new_work.h"

#include <string>

#include "editor/command_menu.h"
#include "editor/enzyme_menus.h"
#include "editor/program_state.h"
#include "model/configuration.h"
#include "model/work.h"
#include "toolkit/dialogs.h"

namespace {

constexpr int MessageWidth = 50;

// The new map's number of enzymes. Every lane (also those not yet asked for) at once drops the
// enzymes the map no longer has, so that the work stays one a work file can hold.
void SetMapEnzymeCount(Work& work, int n) {
    work.enzymeCount = n;
    for (int i = 1; i <= MaxLanes; i++)
        KeepMapEnzymes(work.lanes[i], n);
}

} // namespace

bool EnterNewWork(Work& work, int x, int y) {
    const Configuration& config = zuben.settings.config;
    work.mapName = InputText(x, y, work.mapName, MapNameLength, " name/comment of map (60 chars) ",
                             config.c_globalm);
    for (;;) {
        double size =
            AskSize(x, y, work.sequenceSize, " estimated sequence size (in kB) ", config.c_globalm);
        if (size >= SmallestSize) {
            work.sequenceSize = size;
            break;
        }
        RefuseAnswer(x, y, "the sequence size has to be at least 0.001 kB", MessageWidth);
    }
    for (;;) {
        int n = AskInteger(x, y, work.enzymeCount, " how many enzymes have been mapped ",
                           config.c_globalm);
        if (n >= 1 && n <= MaxMapEnzymes) {
            SetMapEnzymeCount(work, n);
            break;
        }
        RefuseAnswer(x, y, "value has to be between 1 and " + std::to_string(MaxMapEnzymes),
                     MessageWidth);
    }
    EnzymeChoice enzymes;
    while ((enzymes = ChooseMapEnzymes(work, x, y)) == EnzymeChoice::Restart) {
    }
    if (enzymes == EnzymeChoice::Abandoned) return false;
    for (;;) {
        int n =
            AskInteger(x, y, work.laneCount, " how many lanes (without marker) ", config.c_globalm);
        if (n >= 0 && n <= MaxLanes) {
            work.laneCount = n;
            break;
        }
        RefuseAnswer(x, y, "value has to be between 0 and " + std::to_string(MaxLanes),
                     MessageWidth);
    }
    for (int i = 1; i <= work.laneCount; i++) {
        EnzymeChoice digest;
        while ((digest = EnterLaneEnzymes(work, x, y, i)) == EnzymeChoice::Restart) {
        }
        if (digest == EnzymeChoice::Abandoned) return false;
        work.laneWeights[i] = 1.0;
    }
    return true;
}

void EnterLaneFragments(Work& work, int x, int y, int lane) {
    Lane& l = work.lanes[lane];
    const std::string prompt = " " + l.name + " fragments in kB, 0=end ";
    int d = 0;
    double answer = 0;
    do {
        d++;
        if (d > l.observedCount) l.observed[d] = 0;
        for (;;) {
            answer = AskSize(x, y, l.observed[d], prompt, zuben.settings.config.c_globalm);
            if (answer == 0 || answer >= SmallestSize) break;
            RefuseAnswer(x, y, "a fragment size has to be at least 0.001 kB (0 ends the list)",
                         MessageWidth);
        }
        l.observed[d] = answer;
    } while (answer != 0 && d < MaxFragments);
    l.observedCount = answer == 0 ? d - 1 : d;
}
