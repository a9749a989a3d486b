// Loading the work file of a command, and the warnings about what it holds.
#include "batch/work_loading.h"

#include "batch/batch.h"
#include "batch/messages.h"
#include "mapping/digest.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/number_text.h"

namespace batch {

namespace {

void WarnImplausible(BatchRun& run, const std::string& path) {
    const Work& w = run.work;
    if (!(w.sequenceSize > 0))
        Warn(run, path + ": the sequence size is " + FormatFixed(w.sequenceSize, 0, 3) +
                      " kB; it must be above 0");
    if (w.circular) return;
    for (int e = 1; e <= w.enzymeCount; ++e)
        for (int k = 1; k <= w.enzymes[e].cutCount; ++k) {
            const double cut = w.enzymes[e].cuts[k];
            if (cut < 0 || cut > 1)
                Warn(run, path + ": cut " + std::to_string(k) + " of " + w.enzymes[e].name +
                              " at " + FormatFixed(cut, 0, 4) +
                              " lies outside the linear sequence (0..1)");
        }
}

} // namespace

int LoadWorkFile(BatchRun& run, const std::string& path) {
    if (Problem problem = LoadWork(run.work, path)) {
        if (IsInvalidWorkFile(problem))
            return Fail(run, path + ": " + InvalidWorkFileMessage + ": " + problem.reason);
        return Fail(run, "cannot read work file " + path + ": " + problem.reason);
    }
    WarnImplausible(run, path);
    RebuildCutList(run.cutList, run.work);
    SortAllLaneFragments(run.work, run.cutList);
    return 0;
}

int LoadOnlyWorkFile(BatchRun& run, const Words& files) {
    const std::string name = run.command->name;
    if (files.empty()) return UsageError(run, name + " needs a work file");
    if (files.size() > 1) return UsageError(run, "unexpected argument " + files[1]);
    return LoadWorkFile(run, files[0]);
}

void WarnTruncated(BatchRun& run) {
    const Work& w = run.work;
    for (int i = 1; i <= w.laneCount; ++i)
        if (w.lanes[i].calculatedLeftOut > 0)
            Warn(run, "lane " + w.lanes[i].name + ": the digest gives more than " +
                          std::to_string(MaxFragments) + " fragments; only the first " +
                          std::to_string(MaxFragments) + " are used");
}

} // namespace batch
