// The "report results" command driven by scripted input: to a file (short and full, names
// trimmed, a failed write told to the user), to the print queue through a fake lp on PATH, quit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/command_menu.h"
#include "editor/program_state.h"
#include "editor/report_command.h"
#include "mapping/report.h"
#include "model/work.h"
#include "platform/event_script.h"
#include "tests/editor/command_support.h"
#include "toolkit/dialogs.h"
#include "tests/support/safe_writing_cases.h"
#include "tests/support/scripted_screen.h"
#include "tests/support/files.h"
#include "tests/support/menu_entries.h"

using namespace stack_test;
namespace fs = std::filesystem;

namespace {

// "report results": where the report goes, and the yes of its questions (whose default is no).
const std::string ToPrinter = zubentest::EntryKey(zubentest::report::ToPrinter),
                  ToFile = zubentest::EntryKey(zubentest::report::ToFile),
                  QuitReport = zubentest::EntryKey(zubentest::report::Quit);
using zubentest::Yes;

class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartScreen();
        // The messages in colours of their own, so that a snapshot tells them apart.
        DefaultColourSet(zuben.settings.config.c_message, 16);
        dir = fs::current_path() /
              ("report_fixture_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        SetDefaultWork(zuben.map.work);
        zuben.map.work.mapName = "test plasmid";
        zuben.map.work.sequenceSize = 2.69;
        zuben.map.work.enzymeCount = 1;
        zuben.map.work.enzymes[1].name = "EcoRI";
        zuben.map.work.enzymes[1].letter = 'E';
        zuben.map.work.enzymes[1].cutCount = 1;
        zuben.map.work.enzymes[1].cuts[1] = 0.4 / 2.69;
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        home = fs::current_path();
        fs::current_path(dir); // file names typed are short and relative (at most 30 characters)
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::current_path(home);
        EXPECT_EQ(CurrentWindowStack().count, 0);
        EXPECT_EQ(events::Remaining(), 0) << "the command did not ask what the script answers";
    }
    // A fake lp in its own folder, which becomes the whole PATH.
    void FakeLp(const std::string& body) {
        fs::path bin = dir / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "lp") << "#!/bin/sh\n" << body << "\n";
        chmod((bin / "lp").c_str(), 0755);
        setenv("PATH", bin.c_str(), 1);
    }
    fs::path dir, home;
    std::string savedPath;
};

// Whether the snapshot shows "saved to" and the full name of the file, in one line where the
// report was asked for (320, 240).
::testing::AssertionResult ToldSaved(const std::string& snapshot, const std::string& name) {
    const std::string text = SavedMessage(name);
    std::string why;
    if (command_test::ShowsMessage(snapshot, 320, 240, text,
                                   std::min(static_cast<int>(text.size()), WidestMessageLine),
                                   zuben.settings.config.c_message, why))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

TEST_F(ReportTest, ShortReportToFile) {
    std::string name = "short.out";
    const std::string snapshot = (dir / "told.png").string();
    Script(ToFile + "key " + name + "{Enter}\nkey {Esc}\nsnapshot " + snapshot + "\nkey x\n");
    ReportResults(320, 240);
    EXPECT_EQ(events::Remaining(), 0);
    EXPECT_TRUE(ToldSaved(snapshot, name));
    EXPECT_EQ(testsupport::ReadFile(name), FormatReport(zuben.map.work, false));
    EXPECT_NE(testsupport::ReadFile(name).find("Name of map    : test plasmid"), std::string::npos);
}

TEST_F(ReportTest, FullReportToFileWithBlanksAroundTheName) {
    const Work& work = zuben.map.work;
    std::string name = "full.out";
    std::ofstream(name) << "old contents\n";
    // "full.out exists: replace it?" and "full report?" answered yes.
    Script(ToFile + "key   " + name + "  {Enter}\n" + Yes + Yes + "key x\n");
    ReportResults(320, 240);
    EXPECT_EQ(testsupport::ReadFile(name), FormatReport(work, true));
    EXPECT_NE(FormatReport(work, true), FormatReport(work, false));
}

TEST_F(ReportTest, FailedWriteIsToldAndTheOldFileStays) {
    fs::create_directory(dir / "taken"); // a directory cannot be replaced by the report
    std::string name = "taken";
    Script(ToFile + "key " + name + "{Enter}\nkey {Esc}\nkey x\n"); // x closes the message
    ReportResults(320, 240);
    EXPECT_TRUE(fs::is_directory(name));
    Script(ToFile + "key missing/r.out{Enter}\nkey {Esc}\nkey x\n"); // no such folder
    ReportResults(320, 240);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ReportTest, ReportFilesPassTheCasesOfEveryWriter) {
    // The report is written when it says where it went. The snapshots that show it go beside
    // the folder of the cases, one for each, where every user of the cases may write.
    const fs::path snapshots = dir.string() + "_told";
    fs::create_directories(snapshots);
    fs::permissions(snapshots, fs::perms::all);
    int shown = 0;
    safe_writing_test::ExpectSafeWriting(
        [&](const std::string& name) {
            // An existing file is replaced once the user says yes.
            const std::string replace = fs::is_regular_file(name) ? Yes : "";
            const std::string snapshot =
                (snapshots / ("told" + std::to_string(++shown) + ".png")).string();
            Script(ToFile + "key " + name + "{Enter}\n" + replace + "key {Esc}\nsnapshot " +
                   snapshot + "\nkey x\n");
            ReportResults(320, 240);
            events::Clear();
            return ToldSaved(snapshot, name);
        },
        ".");
    fs::remove_all(snapshots);
}

TEST_F(ReportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSoAndTheWorkFileNever) {
    std::ofstream("other.map") << "someone's map\n";
    std::ofstream("zuben.map") << "the last work\n";
    std::ofstream("loaded.map") << "the work loaded\n";
    zuben.session.workFile = "loaded.map";
    // "other.map exists: replace it?": Esc gives the answer offered, no.
    Script(ToFile + "key other.map{Enter}\nkey {Esc}\n");
    ReportResults(320, 240);
    EXPECT_EQ(events::Remaining(), 0) << "the question was asked";
    EXPECT_EQ(testsupport::ReadFile("other.map"), "someone's map\n");
    // The work file under any name: told ("x" closes the message), and nothing is asked.
    fs::create_directory("sub");
    for (const char* name : {"zuben.map", "./loaded.map", "sub/../zuben.map"}) {
        SCOPED_TRACE(name);
        Script(ToFile + "key " + std::string(name) + "{Enter}\nkey x\n");
        ReportResults(320, 240);
        EXPECT_EQ(events::Remaining(), 0) << "the refusal was shown";
    }
    EXPECT_EQ(testsupport::ReadFile("zuben.map"), "the last work\n");
    EXPECT_EQ(testsupport::ReadFile("loaded.map"), "the work loaded\n");
    // Yes replaces it.
    Script(ToFile + "key other.map{Enter}\n" + Yes + "key {Esc}\nkey x\n");
    ReportResults(320, 240);
    EXPECT_EQ(testsupport::ReadFile("other.map"), FormatReport(zuben.map.work, false));
    zuben.session.workFile.clear();
}

TEST_F(ReportTest, QuitOrEmptyNameWritesNothing) {
    Script(QuitReport);
    ReportResults(320, 240);
    Script("key {Esc}\n");
    ReportResults(320, 240);
    Script(ToFile + "key {Backspace}{Backspace}{Backspace}{Backspace}{Backspace}"
                    "{Backspace}{Backspace}{Backspace}{Backspace}{Enter}\n");
    ReportResults(320, 240);
    Script(ToFile + "key    {Enter}\n"); // only blanks
    ReportResults(320, 240);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ReportTest, PrinterGetsTheReportThroughLp) {
    fs::path captured = dir / "printed.txt";
    FakeLp("/bin/cat > '" + captured.string() + "'");
    Script(ToPrinter + Yes); // printer, full report
    ReportResults(320, 240);
    EXPECT_EQ(testsupport::ReadFile(captured), FormatReport(zuben.map.work, true));
}

TEST_F(ReportTest, PrintQueueThatFailsIsToldToTheUser) {
    FakeLp("/bin/cat > /dev/null; exit 1");
    Script(ToPrinter + "key {Esc}\nkey x\n"); // the last key closes the message
    ReportResults(320, 240);
}

TEST_F(ReportTest, MissingLpIsToldToTheUser) {
    fs::create_directories(dir / "empty");
    setenv("PATH", (dir / "empty").c_str(), 1);
    Script(ToPrinter + "key {Esc}\nkey x\n");
    ReportResults(320, 240);
}

TEST(ReportMessageTest, MessagesSayWhatHappened) {
    EXPECT_EQ(WriteFailedMessage("a.out", Fail(ProblemCode::CannotWrite, "permission denied")),
              "The report could not be written to a.out: permission denied.");
    EXPECT_NE(PrintFailedMessage("lp failed with status 1").find("lp failed with status 1"),
              std::string::npos);
}

} // namespace
