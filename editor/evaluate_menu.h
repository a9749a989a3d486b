// DUDOVOR, the evaluate-map menu: lane scores, lane weights, fixed cuts, the fixed size and the
// optimisation with its score box.
#pragma once

#include "mapping/optimise.h"
#include "model/work.h"
#include "toolkit/window_stack.h"

// The environment variable that gives every optimisation an evaluation budget, as
// `zuben-batch optimise --max-evals N` does: the run ends as a key press would end it.
inline constexpr const char* MaxEvaluationsVariable = "ZUBEN_MAX_EVALS";

// The budget ZUBEN_MAX_EVALS sets (a whole number above 0), or 0 for none. A value that is no
// such number is reported once on standard error and gives no budget.
long EvaluationBudget();

// DUDOVOR: the evaluate-map menu at (x, y).
void EvaluateMap(int x, int y);

// The evaluate-map menu's entries, as its table gives them.
MenuDefinition EvaluateMenuDefinition();
// The menus built from the Work as they stand.
// "Scores for lanes": names then "total", scores then their plain (unweighted) sum.
MenuDefinition LaneScoresDefinition();
// "Weight of lanes": names then an empty entry, weights then "* quit *".
MenuDefinition LaneWeightsDefinition();
// "fix/unfix cuts": a column per enzyme, its letter then its cuts in kB ("*" when fixed), as
// many rows as the most cuts of an enzyme plus 2; the very last entry is "* done *". A map
// whose columns do not all fit into one menu is shown in pages of whole columns from enzyme
// `first` on: a page before the last ends in "* more *" and has "* done *" at the foot of its
// first column.
struct FixCutsPage {
    int first = 1, last = 0; // the enzymes shown
    int rows = 2;
    bool more = false; // enzymes follow on another page
};
FixCutsPage FixCutsPageFrom(const Work& w, int first);
MenuDefinition FixCutsDefinition(const FixCutsPage& page);

// What entry k of a fix/unfix page does to w: the letter turns every cut of its enzyme to the
// opposite of its first cut, a cut entry toggles that cut.
enum class FixChoice { Stay, Done, NextPage };
FixChoice ApplyFixChoice(Work& w, const FixCutsPage& page, int k);

// The optimisation at (x, y) with its "actual score" box; more than MaxParameters free values
// are refused with a message box and nothing changes. A key press, or the budget of
// ZUBEN_MAX_EVALS, ends it early.
OptimiseOutcome RunOptimisation(int x, int y);
