// Hardcopies and preferences in scripted sessions of the real build/zuben, from the global
// menu: a metafile that orvaview replays to the very screen ZUBEN showed and that orvatops and
// Ghostscript turn into a clean page; special PRINT with the bundled zu_print and with a fake
// one that keeps its arguments; a print queue that refuses the job; the preferences saved, and
// a configuration that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/command_menu.h"
#include "editor/program_state.h"
#include "model/configuration.h"
#include "platform/process.h"
#include "tests/editor/command_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"
#include "toolkit/file_chooser.h"

namespace {

using namespace zubentest;

// Both tools are taken from the build folder, so the tests run the programs built together with
// ZUBEN and not installed ones.
const std::string OrvaView = std::string(ZUBEN_BINARY_DIR) + "/orvaview";
const std::string OrvaToPs = std::string(ZUBEN_BINARY_DIR) + "/orvatops";

// The "print screen" menu's entries.
using zubentest::print::HardcopyToFile, zubentest::print::HardcopyToPrinter,
    zubentest::print::MonochromeOrva, zubentest::print::OrvaToFile, zubentest::print::SpecialPrint;

// The hardcopy menu from the global menu by key, entry chosen, the name typed.
std::string Hardcopy(int entry, const std::string& name = "") {
    // The letter g opens the global menu, and the two choices then lead to the hardcopy entry. The
    // name is typed only when one is given: the printer entry asks for none, and stray keys would
    // go to whatever reads input next.
    std::string script = "key g\n" + Choose(global::HardcopyScreen) + Choose(entry);
    if (!name.empty()) script += "key " + name + "{Enter}\n";
    return script;
}

// Whether the session's snapshot shows message text (width characters) at (x, y), or at the
// screen centre, drawn here in the session's own colours and mode.
::testing::AssertionResult ShowsMessageAt(const ZubenSession& session, const std::string& png,
                                          int x, int y, const std::string& text, int width) {
    return command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
        return command_test::ShowsMessage(session.Path(png), x, y, text, width,
                                          zuben.settings.config.c_message, why);
    });
}
::testing::AssertionResult ShowsMessage(const ZubenSession& session, const std::string& png,
                                        const std::string& text, int width) {
    return command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
        return command_test::ShowsCentredMessage(session.Path(png), text, width,
                                                 zuben.settings.config.c_message, why);
    });
}

// orvaview's screen after replaying the metafile.
Picture Replay(const ZubenSession& session, const std::string& metafile) {
    // The snapshot comes before the Enter key, so the picture is taken while orvaview still shows
    // the drawing.
    session.Write("view.events", "snapshot " + session.Path("replay.png") + "\nkey {Enter}\n");
    // The child process inherits the variable from this one. It is removed right after the run, so
    // that programs started later do not read the viewer's events.
    setenv("ZUBEN_EVENTS", session.Path("view.events").c_str(), 1);
    process::Options quiet;
    quiet.quiet = true;
    process::Outcome outcome = process::Run({OrvaView, session.Path(metafile)}, quiet);
    unsetenv("ZUBEN_EVENTS");
    // ASSERT macros need a function returning void, so a failed viewer is only recorded here. The
    // callers check Loaded() on the returned picture before they compare it.
    EXPECT_EQ(process::Problem("orvaview", outcome), "");
    return session.Snapshot("replay.png");
}

TEST(HardcopySession, MetafileReplaysToTheScreenZubenShowed) {
    ZubenSession session("hardcopy_metafile");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "snapshot shown.png\n" +
                               Hardcopy(OrvaToFile, "gel.orv") + "key x\nsnapshot after.png\n" +
                               ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    Picture shown = session.Snapshot("shown.png");
    ASSERT_TRUE(shown.Loaded());
    EXPECT_EQ(Differences(shown, session.Snapshot("after.png")), 0)
        << "the screen is not as before the hardcopy";
    Picture replayed = Replay(session, "gel.orv");
    ASSERT_TRUE(replayed.Loaded());
    EXPECT_EQ(Differences(shown, replayed), 0) << "orvaview shows another picture";
    EXPECT_FALSE(session.Exists("temp.cfg"));

    // orvatops makes a page of it that Ghostscript renders without an error.
    process::Options quiet;
    quiet.quiet = true;
    ASSERT_EQ(process::Problem("orvatops",
                               process::Run({OrvaToPs, "/QUIET", "/IN=" + session.Path("gel.orv"),
                                             "/OUT=" + session.Path("gel.ps")},
                                            quiet)),
              "");
    if (process::FindProgram("gs").empty()) GTEST_SKIP() << "Ghostscript is not installed";
    process::Outcome gs = process::Run({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                        "-sDEVICE=nullpage", "-sstdout=%stderr",
                                        session.Path("gel.ps")},
                                       quiet);
    EXPECT_EQ(process::Problem("gs", gs), "");
}

TEST(HardcopySession, MonochromeMetafileBringsTheColoursBack) {
    ZubenSession session("hardcopy_mono");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "snapshot shown.png\n" +
                               Hardcopy(MonochromeOrva, "mono.orv") +
                               "key x\nsnapshot after.png\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    Picture shown = session.Snapshot("shown.png");
    EXPECT_EQ(Differences(shown, session.Snapshot("after.png")), 0)
        << "the colours did not come back";
    EXPECT_FALSE(session.Exists("temp.cfg"));
    Picture replayed = Replay(session, "mono.orv");
    ASSERT_TRUE(replayed.Loaded());
    EXPECT_GT(Differences(shown, replayed), 1000) << "the metafile is in colour";
    // Black and white only: the white background and the black drawing.
    for (int y = 0; y < replayed.height; y += 7)
        for (int x = 0; x < replayed.width; x += 7) {
            std::uint32_t c = replayed.At(x, y);
            ASSERT_TRUE(c == 0xFFFFFFu || c == 0) << x << ", " << y << ": " << std::hex << c;
        }
}

// Checks the whole way of the name from the keyboard to the program's arguments, with quotes,
// blanks and a semicolon in it.
TEST(HardcopySession, SpecialPrintHandsTheTypedNameToZuPrintUntouched) {
    ZubenSession session("hardcopy_special");
    session.UseRunFolder();
    // The fake program writes its arguments to zu.args, one on each line, and ends with the status
    // given last, here 0 for success.
    command_test::WriteFakeProgram(session.Path("zu_print"), session.Path("zu.args"), "", 0);
    // If a shell took this text apart, the part after the semicolon would run as a command and
    // create a file called hacked, which is looked for below.
    const std::string name = "my \"lab\" printer; touch hacked 'x'";
    // The key x closes the message box after its picture is taken; without it, the keys that leave
    // the program would go to the box.
    ZubenRun run = session.Run(ResumeLastWork + Hardcopy(SpecialPrint, name) +
                               "snapshot done.png\nkey x\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    // Exactly two arguments are expected: the metafile first, then the typed name as one piece in
    // spite of its blanks and quotes.
    EXPECT_EQ(session.Read("zu.args"), "zuben.orv\n" + name + "\n");
    EXPECT_FALSE(session.Exists("hacked"));
    EXPECT_TRUE(session.Exists("zuben.orv"));
    EXPECT_TRUE(ShowsMessage(session, "done.png", "print done", 14));
}

// A zu_print that someone else could have put in the folder, or may change, is not run; the
// reason is told instead of "print done".
TEST(HardcopySession, ZuPrintThatIsNotTheUsersOwnIsNotRun) {
    struct Case {
        const char* what;
        mode_t mode;
        bool foreign;
        std::string told;
    } cases[] = {
        {"group-writable", 0775, false, "./zu_print is not run: it may be changed by its group"},
        {"writable by all", 0777, false, "./zu_print is not run: it may be changed by anyone"},
        {"someone else's", 0755, true,
         "./zu_print is not run: it belongs to user nobody, not to you"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foreign && geteuid() != 0) continue; // only root can give a file away
        ZubenSession session(std::string("hardcopy_foreign_zu_print_") + std::to_string(c.mode) +
                             (c.foreign ? "_foreign" : ""));
        session.UseRunFolder();
        command_test::WriteFakeProgram(session.Path("zu_print"), session.Path("zu.args"), "", 0);
        chmod(session.Path("zu_print").c_str(), c.mode);
        if (c.foreign) {
            ASSERT_EQ(chown(session.Path("zu_print").c_str(), 65534, 65534), 0);
        }
        ZubenRun run = session.Run(ResumeLastWork + Hardcopy(SpecialPrint, "lpt1") +
                                   "snapshot told.png\nkey x\n" + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(session.Exists("zu.args")) << "zu_print ran";
        EXPECT_TRUE(ShowsMessage(session, "told.png", "nothing printed: " + c.told, 40));
    }
}

// Here the real zu_print runs, so this covers the chain from the recorded metafile to a finished
// figure. The blank in "gel figure.eps" also shows that the name survives the script unsplit.
TEST(HardcopySession, BundledZuPrintMakesAnEpsFigure) {
    ZubenSession session("hardcopy_zu_print");
    session.UseRunFolder();
    // The run folder holds the bundled zu_print beside the tables.
    ASSERT_EQ(session.Read("zu_print"), FileContent(ExampleFile("zu_print")));
    // ORVATOPS points to the orvatops of this build, so the result does not depend on an installed
    // one.
    ZubenRun run =
        session.Run(ResumeLastWork + Hardcopy(SpecialPrint, "gel figure.eps") +
                        "snapshot done.png\nkey x\n" + ExitYes,
                    "", {}, {"ORVATOPS=" + OrvaToPs});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShowsMessage(session, "done.png", "print done", 14));
    std::string eps = session.Read("gel figure.eps");
    // The ten characters are the start of a PostScript header. On failure only the first 80
    // characters are shown, not the whole figure.
    EXPECT_EQ(eps.substr(0, 10), "%!PS-Adobe") << eps.substr(0, 80);
    EXPECT_NE(eps.find("%%BoundingBox"), std::string::npos);
}

// The bundled zu_print writes a name ending in .eps: an existing figure is asked for as every
// typed output name is, and no keeps it; the work file is never handed over.
TEST(HardcopySession, SpecialPrintAsksBeforeZuPrintReplacesAFile) {
    ZubenSession session("hardcopy_zu_print_replace");
    session.UseRunFolder();
    session.Write("figure.eps", "my figure\n");
    const std::string work = session.Read("zuben.map");
    ZubenRun run = session.Run("move 320 200\n" + ResumeLastWork +
                                   Hardcopy(SpecialPrint, "figure.eps") +
                                   "snapshot asked.png\nkey {Esc}\n" + Choose(global::QuitThisMenu) +
                                   Hardcopy(SpecialPrint, "zuben.map") + "snapshot told.png\n" +
                                   "key x\n" + ExitYes,
                               "", {}, {"ORVATOPS=" + OrvaToPs});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("figure.eps"), "my figure\n");
    EXPECT_EQ(session.Read("zuben.map"), work);
    EXPECT_FALSE(session.Exists("zuben.orv")) << "nothing was recorded for zu_print";
    const MenuDefinition question = YesNoMenu("figure.eps exists: replace it?", false);
    EXPECT_TRUE(command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
        return command_test::ShowsMenu(session.Path("asked.png"), 320, 200, question,
                                       zuben.settings.config.c_yesno, why);
    }));
    EXPECT_TRUE(ShowsMessageAt(session, "told.png", 320, 200,
                               "zuben.map is the work file: only \"save work\" writes it", 40));
}

TEST(HardcopySession, FailingZuPrintIsToldInsteadOfPrintDone) {
    ZubenSession session("hardcopy_special_fails");
    session.UseRunFolder();
    // The exit status 2 has to reappear in the message, which shows that it comes from the program
    // and is not a fixed text.
    command_test::WriteFakeProgram(session.Path("zu_print"), session.Path("zu.args"), "", 2);
    ZubenRun run = session.Run(ResumeLastWork + Hardcopy(SpecialPrint, "lpt1") +
                               "snapshot told.png\nkey x\n" + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShowsMessage(session, "told.png", "print failed: zu_print failed with status 2",
                             40));
}

// Sends the same screen first to a refusing queue and then to a file. The refused job still leaves
// its data in lp.data, which allows the two outputs to be compared byte by byte.
TEST(HardcopySession, QueueThatRefusesTheJobIsToldAndFilesGetTheBytes) {
    ZubenSession session("hardcopy_queue");
    session.UseRunFolder();
    std::filesystem::create_directories(session.Path("bin"));
    // This fake lp also keeps the data it is handed, in lp.data, and ends with status 1 to play a
    // queue that refuses.
    command_test::WriteFakeProgram(session.Path("bin/lp"), session.Path("lp.args"),
                                   session.Path("lp.data"), 1);
    // PATH holds nothing but the folder with the fake lp, so no real printer can be reached.
    // ZUBEN_LPT1 names the queue that must appear after -d.
    ZubenRun run = session.Run(ResumeLastWork + Hardcopy(HardcopyToPrinter) +
                                   "snapshot told.png\nkey x\n" +
                                   Hardcopy(HardcopyToFile, "screen.prn") +
                                   "snapshot done.png\nkey x\n" + ExitYes,
                               "", {}, {"PATH=" + session.Path("bin"), "ZUBEN_LPT1=lab"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("lp.args"), "-o\nraw\n-d\nlab\n");
    // Compared inside EXPECT_TRUE so that a mismatch prints the short text below and not two
    // binary dumps.
    EXPECT_TRUE(session.Read("lp.data") == session.Read("screen.prn"))
        << "the queue and the file got other bytes";
    // The literal is split because A is a hexadecimal digit: written together, \x1bA would be read
    // as one escape. The five bytes are 1B 40 1B 41 08.
    EXPECT_EQ(session.Read("screen.prn").substr(0, 5), "\x1b@\x1b"
                                                       "A\x08");
    EXPECT_TRUE(ShowsMessage(session, "told.png",
                             "hardcopy failed: the print queue did not take the hardcopy (lp "
                             "failed with status 1)",
                             40));
    EXPECT_TRUE(ShowsMessage(session, "done.png", "hardcopy done", 14));
}

TEST(HardcopySession, PreferencesAreSavedAndAFailedSaveIsTold) {
    ZubenSession session("preferences_save");
    session.UseRunFolder();
    // PREFERENCES: choose the HP printer of 90 dpi, save in "lab.cfg", save in a folder that is
    // not there, quit; then the GLOBAL MENU is quit too. The pointer stays at (320, 200).
    const int printer = PrinterEntry("HP-PCL 90dpi");
    const std::string script = ResumeLastWork + "move 320 200\nkey g\n" +
                               Choose(global::Preferences) + Choose(preferences::Printer) +
                               Choose(printer) + Choose(preferences::SaveConfiguration) +
                               "key lab.cfg{Enter}\n" + Choose(preferences::SaveConfiguration) +
                               "key no/lab.cfg{Enter}\nsnapshot told.png\nkey x\n" +
                               Choose(preferences::Quit) + Choose(global::QuitThisMenu) + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string saved = session.Read("lab.cfg");
    // The printer's type is its place in the printer table.
    EXPECT_NE(saved.find("      printer type: " + std::to_string(printer) + "\r\n"),
              std::string::npos)
        << saved;
    EXPECT_FALSE(session.Exists("no"));
    EXPECT_TRUE(ShowsMessageAt(session, "told.png", 320, 200,
                               "The configuration could not be written to no/lab.cfg.", 40));
}

// A raster hardcopy switches to black and white and back, and monochrome mode goes on and off
// with the printer and the fragment display changed meanwhile: "save configuration" still
// offers the configuration read at start, the changes made while monochrome was on are saved
// with the colours as they were, and no other configuration file is written.
TEST(HardcopySession, ConfigurationSavedAfterMonochromeIsTheOneReadWithEveryChange) {
    ZubenSession session("monochrome_then_save");
    session.UseRunFolder();
    const std::string started = session.Read("zuben.cfg");
    // Monochrome on (its default no), "special mark for calculated fragments" yes (its default
    // no), monochrome off again (its default yes now).
    const int printer = PrinterEntry("HP-PCL 90dpi");
    const std::string script =
        ResumeLastWork + Hardcopy(HardcopyToFile, "screen.prn") + "key x\n" + "key g\n" +
        Choose(global::Preferences) + Choose(preferences::Monochrome) +
        Choose(AnswerEntry(true, false)) + Choose(preferences::Printer) + Choose(printer) +
        Choose(preferences::FragmentDisplay) + Choose(AnswerEntry(true, false)) +
        Choose(preferences::Monochrome) + Choose(AnswerEntry(false, true)) +
        Choose(preferences::SaveConfiguration) + "key {Enter}\n" + Choose(preferences::Quit) +
        Choose(global::QuitThisMenu) + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(session.Exists("screen.prn"));
    EXPECT_FALSE(session.Exists("temp.cfg"));
    std::string expected = started;
    auto set = [&](const std::string& key, const std::string& value) {
        std::size_t at = expected.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        at += key.size();
        expected.replace(at, expected.find('\r', at) - at, value);
    };
    set("      printer type: ", std::to_string(printer));
    set("      fraglinemode: ", "false");
    EXPECT_EQ(session.Read("zuben.cfg"), expected);
}

// Typed output names never replace the work file, and another existing file only after a
// yes: the question "NAME exists: replace it?" offers no. pBR322 is loaded, so pbr322.map is
// the work file besides zuben.map; lambda-perturbed.map is just a file.
TEST(HardcopySession, AnExistingFileIsAskedForAndTheWorkFileIsNeverReplaced) {
    ZubenSession session("hardcopy_replace");
    session.UseRunFolder();
    const std::string pbr322 = session.Read("pbr322.map");
    const std::string other = session.Read("lambda-perturbed.map");
    session.Write("mine.cfg", "my own settings\r\n");
    // The chooser of "load saved work" lists ".", "..", then the maps by name.
    DirectoryListing listing;
    ASSERT_TRUE(ReadDirectoryListing(session.Folder() + "/", "*.map", listing));
    int entry = 0;
    for (int k = 1; k <= listing.entryCount; ++k)
        if (listing.names[k] == "pbr322.map") entry = k;
    ASSERT_GT(entry, 0);
    const std::string load = "key g\n" + Choose(global::LoadSavedWork) + Choose(entry);
    const std::string no = "key {Esc}\n";
    const std::string script =
        "move 320 200\n" + ResumeLastWork + load +
        // The work file by name, as a metafile and as a raster file: told, nothing asked.
        Hardcopy(OrvaToFile, "pbr322.map") + "snapshot told.png\nkey x\n" +
        Choose(global::HardcopyScreen) + Choose(HardcopyToFile) + "key zuben.map{Enter}\nkey x\n" +
        Choose(global::QuitThisMenu) +
        // Another map: asked, and no keeps it; yes replaces it with the raster hardcopy.
        Hardcopy(HardcopyToFile, "lambda-perturbed.map") + "snapshot asked.png\n" + no +
        Choose(global::QuitThisMenu) + Hardcopy(HardcopyToFile, "lambda-perturbed.map") + Yes +
        "key x\n" +
        // Preferences saved over another file: asked, and no keeps it.
        "key g\n" + Choose(global::Preferences) + Choose(preferences::SaveConfiguration) +
        "key mine.cfg{Enter}\n" + no + Choose(preferences::Quit) + Choose(global::QuitThisMenu) +
        ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("pbr322.map"), pbr322);
    EXPECT_EQ(session.Read("zuben.map"), pbr322) << "the exit saved the work loaded";
    EXPECT_NE(session.Read("lambda-perturbed.map"), other);
    EXPECT_EQ(session.Read("lambda-perturbed.map").substr(0, 2), "\x1b@") << "the raster bytes";
    EXPECT_EQ(session.Read("mine.cfg"), "my own settings\r\n");
    EXPECT_TRUE(ShowsMessageAt(session, "told.png", 320, 200,
                               "pbr322.map is the work file: only \"save work\" writes it", 40));
    // The question: AskYesNo's menu with no offered.
    const MenuDefinition question = YesNoMenu("lambda-perturbed.map exists: replace it?", false);
    ::testing::AssertionResult asked =
        command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
            return command_test::ShowsMenu(session.Path("asked.png"), 320, 200, question,
                                           zuben.settings.config.c_yesno, why);
        });
    EXPECT_TRUE(asked);
}

} // namespace
