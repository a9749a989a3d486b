// The hardcopy command driven by scripted input: the requests of the "print screen" menu, and
// their carrying out on the lambda example's screen: raster dumps in black and white to a file
// or the print queue, metafiles that replay to the very screen, the user's print command with
// its arguments untouched, and every failure told instead of "done".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/colours.h"
#include "editor/command_menu.h"
#include "editor/hardcopy_command.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "metafile/viewer.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "model/work_file.h"
#include "output/drawing_layer.h"
#include "output/printer_raster.h"
#include "platform/graphics.h"
#include "tests/editor/command_support.h"
#include "tests/editor/screen_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/scripted_screen.h"

namespace fs = std::filesystem;
using command_test::FileText;
using command_test::ShowsCentredMessage;

namespace {

// Exercises the hardcopy menu and the carrying out of its requests against a drawn editor screen
// and a temporary folder. A menu case feeds scripted keys to HardcopyMenu and compares the
// returned request field by field. The other tests build a request directly and mostly pass it
// through CarryOut, which photographs the closing message. They then compare that photograph, the
// files left behind and the screen pixels with references. The screen and settings kept by SetUp
// are the colour reference, while black-and-white references are drawn on demand. Output names are
// relative, so the tests count on the temporary folder being the current directory.
struct MenuCase {
    const char* what;
    std::string input;
    // The rows of the case table are initialised by position, so the order of these flags has to
    // match the columns there.
    bool raster, toPrinter, metafile, specialPrint, monochromeWanted;
    // Expected both in the request and in the caller's name variable after the menu returns.
    std::string fileName;
    // What HardcopyComplete must answer; a request can carry a name and still be incomplete, as
    // after quit, where "old" remains but no kind of output was chosen.
    bool complete;
};

class HardcopyTest : public ::testing::Test {
  protected:
    // The order matters: graphics and folder come first, then the work is loaded, its enzyme
    // colours and cut list are derived, and only then is the screen drawn and kept as the
    // reference. A failed load ends the test here through the ASSERT.
    void SetUp() override {
        int driver = gfx::VGA, mode = gfx::VGAHI;
        drawing::InitGraph(driver, mode, ""); // remembered for the metafile's INIT record
        screen_test::StartEditorScreen();
        folder = std::make_unique<command_test::CommandFolder>("hardcopy");
        dir = folder->Path();
        // A known path, so that ExpectColoursBack can tell whether the command left another one
        // behind.
        zuben.settings.path = "zuben.cfg";
        ASSERT_EQ(
            LoadWork(zuben.map.work, std::string(ZUBEN_SOURCE_DIR) + "/examples/lambda.map").reason,
            "");
        AssignEnzymeColours();
        RebuildCutList(zuben.map.cuts, zuben.map.work);
        DrawScreen();
        colours = screen_test::Screen();
        settings = zuben.settings.config;
    }
    // Both checks apply to every test of the fixture: a window left on the stack or a scripted
    // event nobody consumed fails it, even if its own expectations held.
    void TearDown() override {
        folder.reset();
        EXPECT_EQ(CurrentWindowStack().count, 0) << "an item was left open";
        EXPECT_EQ(events::Remaining(), 0) << "the command did not ask what the script answers";
    }
    // Carries the request out; the message box it ends with is photographed, then closed.
    void CarryOut(const PendingHardcopy& request) {
        // The script has to be queued before the command runs, since the command consumes it. Each
        // call photographs to the same path, so a message must be checked before the next
        // CarryOut.
        stack_test::Script("snapshot " + Snapshot() + "\nkey x\n");
        CarryOutHardcopy(request);
    }
    std::string Snapshot() const { return (dir / "message.png").string(); }
    // The width is stated by the caller, not derived from the text: "hardcopy done" has 13
    // characters and "print done" has 10, yet both are expected at 14.
    void ExpectMessage(const std::string& text, int width) {
        std::string why;
        EXPECT_TRUE(
            ShowsCentredMessage(Snapshot(), text, width, zuben.settings.config.c_message, why))
            << why;
    }
    // "saved to" and the file's full name, in one line at the screen centre.
    void ExpectSaved(const std::string& name) {
        const std::string text = SavedMessage(name);
        // A short message is as wide as its text; a longer one, for instance because of a long
        // folder path, is capped at WidestMessageLine.
        ExpectMessage(text, std::min(static_cast<int>(text.size()), WidestMessageLine));
    }
    // The screen, settings and enzyme colours are as before the command; the configuration
    // file is still the one read, and no other was written.
    void ExpectColoursBack() {
        EXPECT_TRUE(zuben.settings.config == settings) << "the settings did not come back";
        EXPECT_EQ(zuben.settings.path, "zuben.cfg");
        EXPECT_FALSE(fs::exists(zuben.tables.folder + "temp.cfg"));
        EXPECT_TRUE(screen_test::Screen() == colours) << "the screen was not redrawn in colour";
        EXPECT_EQ(zuben.map.work.enzymes[1].colour,
                  0); // the first enzyme's colour, skipping no background
    }
    // The black-and-white screen a hardcopy prints, drawn here and left in colour again.
    std::vector<std::uint8_t> MonochromeScreen() {
        // Only the configuration is saved, because the monochrome flag is not touched here, unlike
        // in MonochromeModeOn.
        Configuration kept = zuben.settings.config;
        EnterMonochrome();
        DrawScreen();
        std::vector<std::uint8_t> screen = screen_test::Screen();
        // The settings return before the enzyme colours are assigned and the screen is drawn, so
        // that both steps work from the colour configuration.
        zuben.settings.config = kept;
        AssignEnzymeColours();
        DrawScreen();
        return screen;
    }
    // Monochrome mode switched on as PREFERENCES does it; returns the black-and-white screen.
    std::vector<std::uint8_t> MonochromeModeOn() {
        // Nothing is restored afterwards: the mode stays on for the rest of the test, so
        // comparisons with the colour screen have to come earlier.
        EnterMonochrome();
        zuben.settings.monochrome = true;
        DrawScreen();
        return screen_test::Screen();
    }
    // The bytes of printer number for the screen as it stands, white being the paper.
    static std::string PrinterBytes(int printer) {
        // The bytes are made from the live screen, so the caller must have the black-and-white
        // screen showing when it asks for them.
        PrintArea area = WholeScreenArea();
        area.paperColours[1] = 15;
        std::string bytes;
        RasterBytes(GetPrinterDefinition(printer), area, bytes);
        return bytes;
    }
    // toPrinter is not a parameter and keeps the default of PendingHardcopy; the test that prints
    // to the queue sets it on the result.
    PendingHardcopy Request(bool raster, bool metafile, bool special, bool mono,
                            const std::string& name) {
        PendingHardcopy r;
        r.raster = raster;
        r.metafile = metafile;
        r.specialPrint = special;
        r.monochromeWanted = mono;
        r.fileName = name;
        return r;
    }
    // Held by pointer so that TearDown can end the folder before its own checks.
    std::unique_ptr<command_test::CommandFolder> folder;
    fs::path dir;
    std::vector<std::uint8_t> colours;
    // The settings ExpectColoursBack compares with; a test that changes the configuration on
    // purpose has to make the same change here.
    Configuration settings;
};

TEST_F(HardcopyTest, MenuAsksForWhatWasChosen) {
    namespace print = zubentest::print;
    const auto Entry = zubentest::EntryKey;
    // An empty or abandoned name makes a request incomplete, but the flags differ: raster stays
    // set for a file without a name, whereas the metafile and special print flags are cleared.
    // Printing needs no name, so "old" survives there, as it does after quit and Esc.
    const MenuCase cases[] = {
        {"printer keeps the name", Entry(print::HardcopyToPrinter), true, true, false, false, false,
         "old", true},
        {"file, name trimmed", Entry(print::HardcopyToFile) + "key   screen.prn {Enter}\n", true,
         false, false, false, false, "screen.prn", true},
        {"file without a name", Entry(print::HardcopyToFile) + "key {Enter}\n", true, false, false,
         false, false, "", false},
        {"ORVA", Entry(print::OrvaToFile) + "key gel.orv{Enter}\n", false, false, true, false,
         false, "gel.orv", true},
        {"Monochrome ORVA", Entry(print::MonochromeOrva) + "key gel.orv{Enter}\n", false, false,
         true, false, true, "gel.orv", true},
        {"ORVA without a name", Entry(print::OrvaToFile) + "key    {Enter}\n", false, false, false,
         false, false, "", false},
        {"special PRINT", Entry(print::SpecialPrint) + "key LPT1{Enter}\n", false, false, false,
         true, false, "LPT1", true},
        {"Mono special PRINT", Entry(print::MonochromeSpecialPrint) + "key a b{Enter}\n", false,
         false, false, true, true, "a b", true},
        {"special PRINT without a name", Entry(print::MonochromeSpecialPrint) + "key {Esc}\n",
         false, false, false, false, false, "", false},
        {"quit", Entry(print::Quit), false, false, false, false, false, "old", false},
        {"Esc", "key {Esc}\n", false, false, false, false, false, "old", false},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        stack_test::Script(c.input);
        // Starting from "old" in each round distinguishes a name left alone from one that was
        // emptied.
        std::string name = "old";
        // The position is the centre of the 640 x 480 screen.
        PendingHardcopy r = HardcopyMenu(320, 240, name);
        EXPECT_EQ(r.raster, c.raster);
        EXPECT_EQ(r.toPrinter, c.toPrinter);
        EXPECT_EQ(r.metafile, c.metafile);
        EXPECT_EQ(r.specialPrint, c.specialPrint);
        EXPECT_EQ(r.monochromeWanted, c.monochromeWanted);
        EXPECT_EQ(r.fileName, c.fileName);
        EXPECT_EQ(name, c.fileName);
        EXPECT_EQ(HardcopyComplete(r), c.complete);
    }
    EXPECT_TRUE(screen_test::Screen() == colours) << "the menu did not give the screen back";
}

TEST_F(HardcopyTest, RasterToFilePrintsTheBlackAndWhiteScreen) {
    // Changed in both places, or ExpectColoursBack would take the new printer type for a setting
    // that was not restored.
    zuben.settings.config.printerType = settings.printerType =
        3; // the printer of the configuration is used
    CarryOut(Request(true, false, false, false, "screen.prn"));
    ExpectMessage("hardcopy done", 14);
    ExpectColoursBack();

    std::vector<std::uint8_t> mono = MonochromeScreen();
    // If the two screens were equal, the byte comparison below could not show which of them was
    // printed.
    ASSERT_NE(mono, colours);
    // The printer got that screen, with the white background as the only paper colour.
    ASSERT_TRUE(MonochromeModeOn() == mono);
    // Relies on monochrome mode still being on from the assertion above, since PrinterBytes reads
    // the current screen.
    EXPECT_TRUE(FileText("screen.prn") == PrinterBytes(3)) << "the file holds other bytes";
}

TEST_F(HardcopyTest, RasterWhileMonochromeIsOnPrintsTheScreenAsItIs) {
    // A reference, so it follows the live settings; the copy taken below, once the mode is on, is
    // what they are compared with.
    const Configuration& config = zuben.settings.config;
    std::vector<std::uint8_t> mono = MonochromeModeOn();
    Configuration monoSettings = config;
    CarryOut(Request(true, false, false, false, "screen.prn"));
    ExpectMessage("hardcopy done", 14);
    EXPECT_FALSE(fs::exists(zuben.tables.folder + "temp.cfg"));
    EXPECT_TRUE(config == monoSettings);
    EXPECT_TRUE(screen_test::Screen() == mono);
    // This test sets no printer type, so it also expects the loaded configuration to name printer
    // 1.
    EXPECT_TRUE(FileText("screen.prn") == PrinterBytes(1)) << "the file holds other bytes";
}

TEST_F(HardcopyTest, RasterFailuresAreToldInsteadOfDone) {
    command_test::SavedPath savedPath;
    fs::create_directory(dir / "bin");
    command_test::WriteFakeProgram((dir / "bin" / "lp").string(), (dir / "lp.args").string(),
                                   (dir / "lp.data").string(), 1);
    // PATH is reduced to this one folder, so the real lp of the machine cannot be reached.
    setenv("PATH", (dir / "bin").c_str(), 1);
    PendingHardcopy toPrinter = Request(true, false, false, false, "");
    toPrinter.toPrinter = true;
    CarryOut(toPrinter);
    ExpectMessage("hardcopy failed: the print queue did not take the hardcopy (lp failed with "
                  "status 1)",
                  40);
    // One argument per line: lp was called with "-o" and "raw" and no file name.
    EXPECT_EQ(FileText("lp.args"), "-o\nraw\n");
    ExpectColoursBack();

    fs::create_directory("taken.prn"); // a folder is never replaced by a dump
    CarryOut(Request(true, false, false, false, "taken.prn"));
    ExpectMessage("hardcopy failed: taken.prn could not be written: is a directory", 40);
    EXPECT_TRUE(fs::is_directory("taken.prn"));
    ExpectColoursBack();
}

TEST_F(HardcopyTest, MetafileReplaysToTheScreenItRecorded) {
    CarryOut(Request(false, true, false, false, "gel.orv"));
    ExpectSaved("gel.orv");
    EXPECT_TRUE(screen_test::Screen() == colours);
    EXPECT_FALSE(fs::exists(zuben.tables.folder + "temp.cfg"));
    // The screen is wiped first, so that a match can only come from what the replay draws.
    gfx::ClearDevice();
    viewer::ReplayResult replay = viewer::ViewerReplay("gel.orv", stdout);
    ASSERT_EQ(replay.status, viewer::ReplayStatus::Done) << replay.message;
    EXPECT_TRUE(screen_test::Screen() == colours) << "the replay differs from the screen";
}

TEST_F(HardcopyTest, MonochromeMetafileRecordsBlackAndWhiteAndTheColoursComeBack) {
    // Taken before the command runs; it leaves the colours on again, so the command starts from
    // the colour screen.
    std::vector<std::uint8_t> mono = MonochromeScreen();
    CarryOut(Request(false, true, false, true, "mono.orv"));
    ExpectSaved("mono.orv");
    ExpectColoursBack();
    // The screen is in colour at this point, as just checked, so the replay has to repaint it to
    // match.
    viewer::ReplayResult replay = viewer::ViewerReplay("mono.orv", stdout);
    ASSERT_EQ(replay.status, viewer::ReplayStatus::Done) << replay.message;
    EXPECT_TRUE(screen_test::Screen() == mono) << "the replay is not the black-and-white screen";
}

// With the mode already on there is nothing to switch or bring back: no temporary configuration
// may remain, and the settings must equal the copy made beforehand.
TEST_F(HardcopyTest, MonochromeMetafileWhileMonochromeIsOnRecordsOnce) {
    const Configuration& config = zuben.settings.config;
    std::vector<std::uint8_t> mono = MonochromeModeOn();
    Configuration monoSettings = config;
    CarryOut(Request(false, true, false, true, "mono.orv"));
    ExpectSaved("mono.orv");
    EXPECT_FALSE(fs::exists(zuben.tables.folder + "temp.cfg"));
    EXPECT_TRUE(config == monoSettings);
    viewer::ReplayResult replay = viewer::ViewerReplay("mono.orv", stdout);
    ASSERT_EQ(replay.status, viewer::ReplayStatus::Done) << replay.message;
    EXPECT_TRUE(screen_test::Screen() == mono);
}

TEST_F(HardcopyTest, MetafileThatCannotBeWrittenIsTold) {
    CarryOut(Request(false, true, false, false, "no/such/dir/gel.orv"));
    ExpectMessage("the metafile no/such/dir/gel.orv could not be written", 40);
    // The missing folders must not be created on the way to the failure.
    EXPECT_FALSE(fs::exists("no"));
}

TEST_F(HardcopyTest, SpecialPrintHandsTheNameUnchangedToZuPrint) {
    std::string tableProgram = zuben.tables.folder + "zu_print";
    command_test::WriteFakeProgram(tableProgram, (dir / "zu.args").string(), "", 0);
    // Names with a space, quotes and shell syntax. Each must arrive as a single argument: "my
    // plot.ps" gives the two recorded lines "zuben.orv" and "my plot.ps", where splitting at the
    // space would give three.
    const std::string names[] = {"LPT1", "my plot.ps", "it's \"mine\"; rm -rf x", "$(touch y)"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CarryOut(Request(false, false, true, false, name));
        ExpectMessage("print done", 14);
        EXPECT_EQ(FileText((dir / "zu.args").string()), "zuben.orv\n" + name + "\n");
        // Had a shell expanded "$(touch y)", a file y would now exist.
        EXPECT_FALSE(fs::exists("x") || fs::exists("y"));
    }
    gfx::ClearDevice();
    viewer::ReplayResult replay = viewer::ViewerReplay("zuben.orv", stdout);
    ASSERT_EQ(replay.status, viewer::ReplayStatus::Done) << replay.message;
    EXPECT_TRUE(screen_test::Screen() == colours) << "zuben.orv is not the screen";
}

TEST_F(HardcopyTest, SpecialPrintFindsZuPrintAlongPathAndRecordsInMonochrome) {
    const Configuration& config = zuben.settings.config;
    command_test::SavedPath savedPath;
    fs::create_directory(dir / "bin");
    // Placed only in the PATH folder and not beside the tables, so finding it requires the search
    // along PATH.
    command_test::WriteFakeProgram((dir / "bin" / "zu_print").string(),
                                   (dir / "zu.args").string(), "", 0);
    setenv("PATH", (dir / "bin").c_str(), 1);
    std::vector<std::uint8_t> mono = MonochromeScreen();
    CarryOut(Request(false, false, true, true, "lab"));
    ExpectMessage("print done", 14);
    std::string why;
    // The two near misses must be rejected; otherwise the match on "print done" above would prove
    // little about the text shown.
    EXPECT_FALSE(ShowsCentredMessage(Snapshot(), "print done.", 14, config.c_message, why));
    EXPECT_FALSE(ShowsCentredMessage(Snapshot(), "hardcopy done", 14, config.c_message, why));
    EXPECT_EQ(FileText((dir / "zu.args").string()), "zuben.orv\nlab\n");
    ExpectColoursBack();
    viewer::ReplayResult replay = viewer::ViewerReplay("zuben.orv", stdout);
    ASSERT_EQ(replay.status, viewer::ReplayStatus::Done) << replay.message;
    EXPECT_TRUE(screen_test::Screen() == mono) << "zuben.orv is not the black-and-white screen";
}

TEST_F(HardcopyTest, SpecialPrintFailuresAreToldInsteadOfDone) {
    command_test::SavedPath savedPath;
    // This folder was never created and the tables folder holds no zu_print yet, so the program
    // cannot be started. The metafile is nevertheless written first and stays.
    setenv("PATH", (dir / "nothing").c_str(), 1);
    CarryOut(Request(false, false, true, false, "LPT1"));
    ExpectMessage("print failed: zu_print could not be started", 40);
    EXPECT_TRUE(fs::exists("zuben.orv"));

    command_test::WriteFakeProgram(zuben.tables.folder + "zu_print", (dir / "zu.args").string(), "",
                                   3);
    CarryOut(Request(false, false, true, false, "LPT1"));
    ExpectMessage("print failed: zu_print failed with status 3", 40);
    EXPECT_EQ(FileText((dir / "zu.args").string()), "zuben.orv\nLPT1\n");

    fs::remove("zuben.orv");
    fs::create_directory("zuben.orv"); // the metafile cannot be made: nothing is started
    // The record of the previous call is removed, so that its absence at the end proves zu_print
    // was not run again.
    fs::remove(dir / "zu.args");
    CarryOut(Request(false, false, true, false, "LPT1"));
    ExpectMessage("nothing printed: zuben.orv could not be written", 40);
    EXPECT_FALSE(fs::exists(dir / "zu.args"));
}

TEST_F(HardcopyTest, IncompleteRequestDoesNothing) {
    // CarryOut is bypassed because no message is expected: the script is empty, so there is no key
    // to close a box with.
    stack_test::Script("");
    // The two ways to be incomplete: a raster file without a name, then a name without any kind of
    // output.
    CarryOutHardcopy(Request(true, false, false, false, ""));
    CarryOutHardcopy(Request(false, false, false, false, "name"));
    EXPECT_TRUE(fs::is_empty(dir / "tables"));
    EXPECT_TRUE(screen_test::Screen() == colours);
}

} // namespace
