// Scripted sessions of the real build/zuben where a file or another program could keep the
// program waiting: a FIFO named as the last work, as a work file to load, or as a table is
// refused at once; an end signal that comes while the program waits on a FIFO it writes or on
// the user's print command ends the program as always, with the work saved.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "editor/program_state.h"
#include "model/configuration.h"
#include "tests/editor/command_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// The global menu by key, then "toggle circular" answered yes: the work changes in memory.
const std::string MakeCircular = "key g\n" + Choose(global::ToggleCircular) + Yes;
const std::string CircularLine = "circular sequence : TRUE\r\n";

// The pointer where the boxes of commands chosen by key open.
const std::string PointerAtCentre = "move 320 240\n";

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A run that must not wait: one that waits on a FIFO waits for ever, and is ended as hung (a
// loaded machine with the sanitizers may take many seconds for a run that does not wait).
constexpr int NoWaitMs = testsupport::HangMs;

// The run folder with no work files but the last work, so that the file chooser lists ".",
// "..", then the names given in their order, then zuben.map.
void UseRunFolderWithOnlyTheLastWork(const ZubenSession& session) {
    session.UseRunFolder();
    for (const char* other :
         {"lambda-perturbed.map", "pbr322-perturbed.map", "pbr322.map", "lambda.map"})
        std::filesystem::remove(session.Path(other));
}

void MakeFifo(const ZubenSession& session, const std::string& name) {
    std::filesystem::remove(session.Path(name));
    ASSERT_EQ(mkfifo(session.Path(name).c_str(), 0600), 0);
}

// Whether the snapshot shows the message box text of width characters at (x, y).
::testing::AssertionResult ShowsMessageAt(const ZubenSession& session, const std::string& png,
                                          int x, int y, const std::string& text, int width) {
    return command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
        return command_test::ShowsMessage(session.Path(png), x, y, text, width,
                                          zuben.settings.config.c_message, why);
    });
}

// Waits until the process sleeps in the kernel function named (as /proc tells it), at most
// maxMs; false when it never did.
bool WaitUntilBlockedIn(pid_t pid, const std::string& function, int maxMs) {
    const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
    for (int waited = 0; waited < maxMs; waited += 10) {
        if (FileContent(wchan) == function) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits until the file exists, at most maxMs.
bool WaitForFile(const ZubenSession& session, const std::string& file, int maxMs) {
    for (int waited = 0; waited < maxMs; waited += 10) {
        if (session.Exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(WaitingSession, AWorkFileThatIsAFifoIsRefusedAtOnceAndTheWorkStays) {
    ZubenSession session("load_fifo");
    UseRunFolderWithOnlyTheLastWork(session);
    MakeFifo(session, "a_fifo.map");
    // "load saved work" over the changed work ("no" to saving it first), and the chooser's
    // third entry: a_fifo.map.
    const std::string script = PointerAtCentre + ResumeLastWork + MakeCircular +
                               Choose(global::LoadSavedWork) + Choose(save_first::No) + Choose(3) +
                               "snapshot told.png\nkey {Esc}\n" + ExitYes;
    ZubenRun run = session.Run(script, "", {}, {}, NoWaitMs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShowsMessageAt(session, "told.png", 320, 240,
                               "the work-file " + session.Path("a_fifo.map") +
                                   " cannot be read: not a regular file",
                               50));
    EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine)) << "the work in memory stays";
}

TEST(WaitingSession, ALastWorkThatIsAFifoIsRefusedAndKept) {
    ZubenSession session("resume_fifo");
    UseRunFolderWithOnlyTheLastWork(session);
    MakeFifo(session, "zuben.map");
    const std::string script = ResumeLastWork + "snapshot told.png\nkey {Esc}\n" + ExitYes;
    ZubenRun run = session.Run(script, "", {}, {}, NoWaitMs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShowsMessageAt(session, "told.png", 319, 239,
                               "the work-file zuben.map cannot be read: not a regular file", 50));
    struct stat info {};
    ASSERT_EQ(stat(session.Path("zuben.map").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the refused last work is not saved over";
}

TEST(WaitingSession, ATableThatIsAFifoIsRefusedAtStartUp) {
    ZubenSession session("table_fifo");
    session.UseRunFolder();
    MakeFifo(session, "zuben.mrk");
    // Told, then the chooser to pick another (Esc: none), then told that none is loaded.
    const std::string script = "snapshot told.png\nkey {Esc}\nkey {Esc}\nkey {Esc}\n" +
                               ResumeLastWork + MakeCircular + ExitYes;
    ZubenRun run = session.Run(script, "", {}, {}, NoWaitMs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShowsMessageAt(session, "told.png", 319, 239,
                               "marker-table: zuben.mrk not a regular file", 60));
    EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine));
}

TEST(WaitingSession, AnEndSignalWhileAFifoWaitsForItsReaderSavesTheWork) {
    ZubenSession session("save_into_fifo");
    session.UseRunFolder();
    MakeFifo(session, "pipe.map");
    // "save work" into the FIFO, which nobody reads: the open waits for a reader.
    pid_t pid = session.Start(ResumeLastWork + MakeCircular + Choose(global::SaveWork) +
                              "key pipe.map{Enter}\n");
    EXPECT_TRUE(WaitUntilBlockedIn(pid, "wait_for_partner", testsupport::HangMs));
    kill(pid, SIGTERM);
    ZubenRun run = session.Finish(pid, NoWaitMs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine));
}

TEST(WaitingSession, AnEndSignalWhileZuPrintRunsEndsItAndSavesTheWork) {
    ZubenSession session("signal_in_zu_print");
    session.UseRunFolder();
    // A print command that never ends by itself.
    session.Write("zu_print", "#!/bin/sh\n: > started\nexec sleep 60\n");
    chmod(session.Path("zu_print").c_str(), 0755);
    // The hardcopy menu's "special PRINT" with a printer name.
    pid_t pid = session.Start(ResumeLastWork + MakeCircular + Choose(global::HardcopyScreen) +
                              Choose(print::SpecialPrint) + "key lpt1{Enter}\n");
    EXPECT_TRUE(WaitForFile(session, "started", testsupport::HangMs));
    kill(pid, SIGTERM);
    ZubenRun run = session.Finish(pid, NoWaitMs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine));
}

} // namespace
