// Scripted sessions of the real build/zuben running DUDOVOR's "start optimization" with no
// budget and no key: the run ends by itself once it can no longer change the map as the work
// file holds it, saving what zuben-batch optimise saves, and its box says that any key stops it.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// DUDOVOR, its "start optimization" and "* quit menu *".
const std::string Optimise =
    "key g\n" + Choose(global::Dudovor) + Choose(evaluate::StartOptimisation);
const std::string QuitDudovor = Choose(evaluate::Quit);

TEST(OptimiserSession, TheRunEndsByItselfAndSavesWhatTheBatchToolSaves) {
    for (const char* example : {"pbr322-perturbed.map", "lambda-perturbed.map"}) {
        SCOPED_TRACE(example);
        ZubenSession session("optimiser_ends");
        session.CopyExample(example, "zuben.map");
        session.UseRunFolder(); // keeps that zuben.map
        // Without the end of its own the run would go on until the session is killed.
        ZubenRun run = session.Run(ResumeLastWork + Optimise + QuitDudovor + ExitYes, "", {},
                                   {"ZUBEN_MAX_EVALS"}, 15000);
        ASSERT_EQ(run.status, 0) << run.err;
        process::Options quiet;
        quiet.quiet = true;
        process::Outcome batch =
            process::Run({std::string(ZUBEN_BINARY_DIR) + "/zuben-batch", "optimise",
                          ExampleFile(example), session.Path("batch.map")},
                         quiet);
        ASSERT_EQ(process::Problem("zuben-batch", batch), "");
        const std::string saved = session.Read("zuben.map");
        EXPECT_NE(saved, FileContent(ExampleFile(example))) << "the map was optimised";
        EXPECT_EQ(saved, session.Read("batch.map"));
    }
}

TEST(OptimiserSession, TheScoreBoxSaysThatAnyKeyStopsTheRun) {
    ZubenSession session("optimiser_box");
    session.CopyExample("lambda-perturbed.map", "zuben.map");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + Optimise + "snapshot running.png\nkeytest x\n" +
                               QuitDudovor + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture running = session.Snapshot("running.png");
    ASSERT_TRUE(running.Loaded()) << "taken while the optimisation ran";
    EXPECT_TRUE(running.Shows("actual score"));
    EXPECT_TRUE(running.Shows("any key stops"));
}

} // namespace
