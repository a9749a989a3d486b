// The grid search that puts an optimised map on the work file's grid (see file_grid.h).
#include "mapping/file_grid.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "mapping/digest.h"
#include "mapping/score.h"
#include "model/work.h"
#include "model/work_file.h"

namespace {

// Passes over all values; each moves a value by single grid steps while that helps, so a pass
// costs about 2 trial maps a value when nothing moves.
constexpr int MaxGridPasses = 20;
constexpr int MaxStepsPerValue = 50; // steps one value may take in one pass

constexpr long long Turn = 10000; // grid steps of a whole circle

// One value the search moves: where it lives and its grid.
struct GridValue {
    double* value;
    double scale;
    bool wraps;    // a cut of a circle: kept within one turn, as the file writes it
    bool positive; // the size: kept above 0
};

std::vector<GridValue> FreeValues(Work& w) {
    std::vector<GridValue> values;
    for (int e = 1; e <= w.enzymeCount; ++e)
        for (int k = 1; k <= w.enzymes[e].cutCount; ++k)
            if (w.cutFree[e][k])
                values.push_back({&w.enzymes[e].cuts[k], CutGridScale, w.circular, false});
    if (!w.sizeFixed) values.push_back({&w.sequenceSize, SizeGridScale, false, true});
    return values;
}

// Grid point `step` of a value, as the file reads it back: the division of two whole numbers
// gives the same double as reading the decimal text.
bool SetGridPoint(const GridValue& g, long long step) {
    if (g.wraps) step = ((step % Turn) + Turn) % Turn;
    if (g.positive && step < 1) return false;
    *g.value = static_cast<double>(step) / g.scale;
    return true;
}

} // namespace

double ScoreAsShown(Work& w, CutList& list) {
    RebuildCutList(list, w);
    SortAllLaneFragments(w, list);
    return TotalScore(w);
}

bool RoundToFileGrid(Work& w) {
    Work read = w;
    if (ParseWork(FormatWork(w), read)) return false;
    std::memcpy(read.laneWeights, w.laneWeights, sizeof read.laneWeights);
    std::memcpy(read.cutFree, w.cutFree, sizeof read.cutFree);
    read.sizeFixed = w.sizeFixed;
    w = read;
    return true;
}

GridOutcome SettleOnFileGrid(Work& w, CutList& list, const Work& start) {
    GridOutcome outcome;
    Work saved = start;
    RoundToFileGrid(saved);
    // The start with this run's weights and fixed values: the same question, asked of it.
    std::memcpy(saved.laneWeights, w.laneWeights, sizeof saved.laneWeights);
    std::memcpy(saved.cutFree, w.cutFree, sizeof saved.cutFree);
    saved.sizeFixed = w.sizeFixed;
    outcome.start = ScoreAsShown(saved, list);

    RoundToFileGrid(w);
    double best = ScoreAsShown(w, list);
    const std::vector<GridValue> values = FreeValues(w);
    for (int pass = 0; pass < MaxGridPasses; ++pass) {
        bool moved = false;
        for (const GridValue& g : values) {
            const long long at = std::llround(*g.value * g.scale);
            long long step = at;
            for (int direction : {1, -1}) {
                for (int taken = 0; taken < MaxStepsPerValue; ++taken) {
                    const double kept = *g.value;
                    if (!SetGridPoint(g, step + direction)) break;
                    const double score = ScoreAsShown(w, list);
                    ++outcome.evaluations;
                    if (!(score < best)) {
                        *g.value = kept;
                        break;
                    }
                    best = score;
                    step += direction;
                }
                if (step != at) break; // it moved up: no need to look down
            }
            moved = moved || step != at;
        }
        if (!moved) break;
    }
    if (!(best < outcome.start)) {
        w = saved;
        best = outcome.start;
        outcome.keptStart = true;
    }
    outcome.score = ScoreAsShown(w, list);
    return outcome;
}
