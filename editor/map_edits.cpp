// The arithmetic of the map commands and the choice of the cuts near a click.
#include "editor/map_edits.h"

#include <algorithm>
#include <cmath>

#include "mapping/digest.h"
#include "model/work_file.h"
#include "platform/number_text.h"

namespace {

// A whole turn more than this away from 0..1 is taken off at once rather than one by one.
constexpr double StepwiseTurns = 1e6;

std::string Kb(double value) {
    std::string text = FormatFixed(value, 0, 3);
    return text + " kB";
}

// NaN is refused like infinity; reason is written only on refusal.
bool Finite(double value, std::string& reason) {
    if (std::isfinite(value)) return true;
    reason = "that number is too large";
    return false;
}

// The size checks every transformation starts with.
bool SizeUsable(const Work& w, std::string& reason) {
    reason = SizeProblem(w);
    return reason.empty();
}

// The size of a map too large for the work file to save.
constexpr const char* SizeTooLarge = "the map cannot be made larger than 999999.999 kB";

// A size the map is left with must be one the work file can save.
bool SizeLeftUsable(double size, std::string& reason) {
    if (size < SmallestSize) {
        reason = "the map cannot be made smaller than 0.001 kB";
        return false;
    }
    if (SizeFitsWorkFile(size)) return true;
    reason = SizeTooLarge;
    return false;
}

// Keeps the cuts of every enzyme for which keep(position) holds, in their order, with their
// flags; the kept ones take the value transform(position).
template <typename Keep, typename Transform>
void RewriteCuts(Work& w, Keep keep, Transform transform) {
    // The cuts are compacted in place: kept never passes k, so no slot is overwritten before it
    // has been read. With the first and third of three cuts kept, the third's new position and its
    // flag land in slot 2 and cutCount becomes 2.
    for (int e = 1; e <= w.enzymeCount; ++e) {
        MapEnzyme& enzyme = w.enzymes[e];
        int kept = 0;
        for (int k = 1; k <= enzyme.cutCount; ++k) {
            double c = enzyme.cuts[k];
            if (!keep(c)) continue;
            ++kept;
            enzyme.cuts[kept] = transform(c);
            w.cutFree[e][kept] = w.cutFree[e][k];
        }
        enzyme.cutCount = kept;
    }
}

} // namespace

// A NaN size fails the first test and an infinite one the second, so both give the problem text;
// an empty text means the size can be divided by.
std::string SizeProblem(const Work& w) {
    if (w.sequenceSize > 0 && std::isfinite(w.sequenceSize)) return "";
    return "the sequence size is not above 0 kB: the map cannot be edited";
}

bool RescaleMap(Work& w, double newSize, std::string& reason) {
    // Nothing divides by the old size, so this is also how a size not above 0 is put right.
    if (!Finite(newSize, reason)) return false;
    if (newSize < SmallestSize) {
        reason = "the new size has to be at least 0.001 kB";
        return false;
    }
    if (!SizeFitsWorkFile(newSize)) {
        reason = SizeTooLarge;
        return false;
    }
    // Cuts are fractions of the map, so they need no rewriting: a cut at 0.25 goes from 2.5 kB to
    // 5 kB when the size goes from 10 to 20.
    w.sequenceSize = newSize;
    return true;
}

bool InsertAtPosition(Work& w, double d, std::string& reason) {
    // Every refusal comes before the cuts are rewritten, so false leaves the map untouched. The
    // sum is tested too, since two finite numbers can overflow.
    if (!SizeUsable(w, reason) || !Finite(d, reason) || !Finite(w.sequenceSize + d, reason))
        return false;
    const double S = w.sequenceSize, P = w.lastPosition;
    if (S + d <= 0) {
        reason = "cannot take away " + Kb(-d) + ": the map holds only " + Kb(S);
        return false;
    }
    if (!SizeLeftUsable(S + d, reason)) return false;
    // Each position becomes kB by the old size, is shifted by d from P on, then divided by the new
    // size. With S = 10, d = 2 and P = 0.5, a cut at 0.2 goes to 2/12 = 0.167 and one exactly at P
    // to 7/12 = 0.583.
    RewriteCuts(
        w, [](double) { return true; },
        [&](double c) { return c >= P ? (c * S + d) / (S + d) : (c * S) / (S + d); });
    w.sequenceSize = S + d;
    return true;
}

bool DeleteAtPosition(Work& w, double d, std::string& reason) {
    if (!SizeUsable(w, reason) || !Finite(d, reason) || !Finite(w.sequenceSize - d, reason))
        return false;
    const double S = w.sequenceSize, P = w.lastPosition;
    if (d >= S) {
        reason = "cannot delete " + Kb(d) + ": the map holds only " + Kb(S);
        return false;
    }
    if (!SizeLeftUsable(S - d, reason)) return false;
    // The deleted stretch runs from P to end, and cuts strictly inside it are dropped. With S =
    // 10, d = 2 and P = 0.3, end is 0.5: a cut at 0.4 goes, 0.2 becomes 2/8 = 0.25 and 0.7 becomes
    // 5/8 = 0.625.
    const double end = P + d / S;
    RewriteCuts(
        w, [&](double c) { return c <= P || c >= end; },
        [&](double c) { return c <= P ? (c * S) / (S - d) : (c * S - d) / (S - d); });
    w.sequenceSize = S - d;
    return true;
}

// Only positions are mirrored; the slots keep their order, so cuts stored ascending come out
// descending.
void InvertMap(Work& w) {
    RewriteCuts(
        w, [](double) { return true; }, [](double c) { return 1 - c; });
}

bool RotateMap(Work& w, double d, std::string& reason) {
    if (!SizeUsable(w, reason) || !Finite(d, reason) || !Finite(d / w.sequenceSize, reason))
        return false;
    const double shift = d / w.sequenceSize;
    RewriteCuts(
        w, [](double) { return true; },
        [&](double c) {
            c = c + shift;
            // fmod keeps the sign, so a negative remainder is still lifted by the second loop
            // below. A shift of 0.3 takes 0.9 to 1.2 and then 0.2, while a result of exactly 1
            // stays 1.
            if (std::fabs(c) > StepwiseTurns) c = std::fmod(c, 1.0);
            while (c > 1)
                c = c - 1;
            while (c < 0)
                c = c + 1;
            return c;
        });
    return true;
}

bool AppendCut(Work& w, int e, double p) {
    MapEnzyme& enzyme = w.enzymes[e];
    if (enzyme.cutCount >= MaxCutsPerEnzyme) return false;
    ++enzyme.cutCount;
    enzyme.cuts[enzyme.cutCount] = p;
    w.cutFree[e][enzyme.cutCount] = true;
    return true;
}

void DeleteCut(Work& w, int e, int k) {
    MapEnzyme& enzyme = w.enzymes[e];
    if (k < 1 || k > enzyme.cutCount) return;
    for (int j = k; j < enzyme.cutCount; ++j) {
        enzyme.cuts[j] = enzyme.cuts[j + 1];
        w.cutFree[e][j] = w.cutFree[e][j + 1];
    }
    // The slot given up is marked free again, so no fixed flag lingers behind the last cut.
    w.cutFree[e][enzyme.cutCount] = true;
    --enzyme.cutCount;
}

void ClearMap(Work& w) {
    for (int e = 1; e <= MaxMapEnzymes; ++e) {
        // Counts are reset only for enzymes in use, but the flags of all enzyme slots are set
        // free.
        if (e <= w.enzymeCount) w.enzymes[e].cutCount = 0;
        for (int k = 1; k <= MaxCutsPerEnzyme; ++k)
            w.cutFree[e][k] = true;
    }
}

double ShownCutPosition(const Work& w, double p) {
    return NormalisePosition(p, w.circular);
}

int CutCandidates(const Work& w, double q, CutRef found[MaxCutCandidates + 1], int most) {
    // The clamp keeps the result within found, whose slot 0 stays unused.
    most = std::clamp(most, 1, MaxCutCandidates);
    struct Near {
        CutRef ref;
        double distance;
        int order;
    };
    Near near[MaxMapEnzymes * MaxCutsPerEnzyme];
    int count = 0;
    for (int e = 1; e <= w.enzymeCount; ++e)
        for (int k = 1; k <= w.enzymes[e].cutCount; ++k) {
            double distance = std::fabs(ShownCutPosition(w, w.enzymes[e].cuts[k]) - q);
            if (distance < CutSelectTolerance) {
                near[count] = {{e, k}, distance, count};
                ++count;
            }
        }
    if (count > most) {
        // Too many hits are cut down to the nearest, then put back in enzyme and cut order. With
        // most = 2 and hits at distances 3, 1, 2 (in any unit), the second and third remain, in
        // that order; on a tie the earlier hit wins.
        std::stable_sort(near, near + count,
                         [](const Near& a, const Near& b) { return a.distance < b.distance; });
        count = most;
        std::sort(near, near + count,
                  [](const Near& a, const Near& b) { return a.order < b.order; });
    }
    for (int i = 0; i < count; ++i)
        found[i + 1] = near[i].ref;
    return count;
}
