// libFuzzer entry point: any bytes as a work file. A file is either refused with the Work
// untouched or read within every capacity; what is read then digests, scores, reports and
// saves, and the saved text reads back. Nothing may crash, hang or overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mapping/digest.h"
#include "mapping/report.h"
#include "mapping/score.h"
#include "model/work.h"
#include "model/work_file.h"

namespace {
Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SetDefaultWork(work);
    const std::string before = FormatWork(work);
    if (ParseWork(text, work)) {
        if (FormatWork(work) != before) std::abort();
        return 0;
    }
    if (work.laneCount > MaxLanes || work.enzymeCount > MaxMapEnzymes) std::abort();
    for (int i = 1; i <= work.laneCount; ++i)
        for (int k = 1; k <= work.lanes[i].enzymeCount; ++k)
            if (work.lanes[i].enzymeIndexes[k] < 1 || work.lanes[i].enzymeIndexes[k] > work.enzymeCount)
                std::abort();
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    volatile double total = TotalScore(work);
    (void)total;
    std::string report = FormatReport(work, true);
    Work again;
    if (ParseWork(FormatWork(work), again)) std::abort();
    return 0;
}
