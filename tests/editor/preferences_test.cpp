// The PREFERENCES and CHANGE COLORS menus driven by scripted keys: each setting, the colour set
// behind every CHANGE COLORS entry, the printer choice, saving (an empty name writes nothing, a
// failure is told) and loading a configuration, which closes the menu at once.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/colours.h"
#include "editor/preferences_menu.h"
#include "editor/program_state.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "platform/graphics.h"
#include "tests/editor/command_support.h"
#include "tests/editor/screen_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/scripted_screen.h"

namespace fs = std::filesystem;
using command_test::FileText;

namespace {

using zubentest::EntryKey;
namespace preferences = zubentest::preferences;
// The PREFERENCES entries, and the last entry of CHANGE COLORS.
const std::string FragmentDisplay = EntryKey(preferences::FragmentDisplay),
                  KeyboardUse = EntryKey(preferences::KeyboardUse),
                  Monochrome = EntryKey(preferences::Monochrome),
                  Colours = EntryKey(preferences::Colours),
                  Printer = EntryKey(preferences::Printer),
                  Save = EntryKey(preferences::SaveConfiguration),
                  Load = EntryKey(preferences::LoadConfiguration),
                  Quit = EntryKey(preferences::Quit),
                  ColoursQuit = EntryKey(preferences::ColoursQuit);
// The answer to a yes/no question whose default is defaultAnswer.
std::string Answer(bool answer, bool defaultAnswer) {
    return EntryKey(zubentest::AnswerEntry(answer, defaultAnswer));
}
// A printer of "choose a printer", and the printer type it stands for.
const int Hp90 = zubentest::PrinterEntry("HP-PCL 90dpi"),
          Hp150Landscape = zubentest::PrinterEntry("HP-PCL 150dpi/landsc");

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_test::StartEditorScreen();
        folder = std::make_unique<command_test::CommandFolder>("preferences");
        dir = folder->Path();
        zuben.settings.path = "zuben.cfg";
        screen_test::ExampleWork();
        zuben.map.work.enzymeCount = 2;
        zuben.map.work.enzymes[1].name = "EcoRI";
        zuben.map.work.enzymes[2].name = "HindIII";
        AssignEnzymeColours();
        before = zuben.settings.config;
    }
    void TearDown() override {
        folder.reset();
        EXPECT_EQ(CurrentWindowStack().count, 0) << "an item was left open";
        EXPECT_EQ(events::Remaining(), 0) << "the menu did not ask what the script answers";
    }
    // Runs the PREFERENCES menu on the script; the script ends by quitting it (entry 8).
    bool Run(const std::string& script) {
        stack_test::Script(script);
        return RunPreferencesMenu(320, 240);
    }
    std::unique_ptr<command_test::CommandFolder> folder;
    fs::path dir;
    Configuration before;
};

TEST_F(PreferencesTest, FragmentDisplayYesMeansTheSpecialMark) {
    const Configuration& config = zuben.settings.config;
    EXPECT_TRUE(Run(FragmentDisplay + Answer(true, false) + Quit));
    EXPECT_FALSE(config.fraglinemode);
    EXPECT_TRUE(Run(FragmentDisplay + "key {Esc}\n" + Quit)); // the default keeps it
    EXPECT_FALSE(config.fraglinemode);
    EXPECT_TRUE(Run(FragmentDisplay + Answer(false, true) + Quit));
    EXPECT_TRUE(config.fraglinemode);
}

TEST_F(PreferencesTest, KeyboardUseAsksNoRedraw) {
    const Configuration& config = zuben.settings.config;
    EXPECT_FALSE(Run(KeyboardUse + Answer(false, true) + Quit));
    EXPECT_FALSE(config.useKeyboard);
    EXPECT_FALSE(Run(KeyboardUse + Answer(true, false) + "key {Esc}\n")); // Esc quits the menu too
    EXPECT_TRUE(config.useKeyboard);
}

TEST_F(PreferencesTest, MonochromeOnAndOffBringsTheColoursBack) {
    const Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    EXPECT_TRUE(Run(Monochrome + Answer(true, false) + Quit));
    EXPECT_TRUE(zuben.settings.monochrome);
    EXPECT_EQ(config.c_screen, (ColourSet{15, 0, 0, 0}));
    EXPECT_EQ(config.c_gel, config.c_screen);
    EXPECT_EQ(config.c_map, config.c_screen);
    EXPECT_EQ(work.enzymes[2].colour, 0);
    // Yes again keeps the colours kept first; a printer chosen meanwhile stays when no brings
    // the colours back. The colours are kept in memory: no file is written, and "save
    // configuration" still offers the file read.
    Configuration mono = config;
    EXPECT_TRUE(Run(Monochrome + Answer(true, true) + Quit)); // yes, the default now
    EXPECT_TRUE(zuben.settings.monochrome);
    EXPECT_TRUE(config == mono);
    EXPECT_FALSE(Run(Printer + EntryKey(Hp90) + Quit));
    EXPECT_TRUE(Run(Monochrome + Answer(false, true) + Quit));
    EXPECT_FALSE(zuben.settings.monochrome);
    Configuration expected = before;
    expected.printerType = Hp90;
    EXPECT_TRUE(config == expected) << "the colours did not come back";
    EXPECT_EQ(zuben.settings.path, "zuben.cfg");
    EXPECT_FALSE(fs::exists(zuben.tables.folder + "temp.cfg"));
    EXPECT_EQ(work.enzymes[2].colour, 1);
}

TEST_F(PreferencesTest, EveryColourEntryEditsItsOwnSet) {
    Configuration& config = zuben.settings.config;
    ColourSet Configuration::*sets[] = {
        &Configuration::c_globalm, &Configuration::c_lanem,   &Configuration::c_mapm,
        &Configuration::c_screen,  &Configuration::c_gel,     &Configuration::c_map,
        &Configuration::c_scan,    &Configuration::c_2_lev,   &Configuration::c_3_lev,
        &Configuration::c_message, &Configuration::c_yesno,
    };
    const char* const entries[] = {
        "global menu",    "lane menu",   "map menu",    "screen colors",
        "gel display",    "map display", "scanned gel", "2nd level menu",
        "3rd level menu", "message box", "yes/no box",
    };
    for (int k = 0; k < 11; k++) {
        SCOPED_TRACE(entries[k]);
        config = before;
        // CHANGE COLORS, the entry, its standard colour := colour 14 (palette entry 15), quit
        // the editor, quit CHANGE COLORS, quit PREFERENCES.
        EXPECT_TRUE(Run(Colours +
                        EntryKey(zubentest::MenuEntry(preferences::ColourSets, entries[k])) +
                        EntryKey(preferences::Standard) + "key 15{Enter}\n" +
                        EntryKey(preferences::ColourSetQuit) + ColoursQuit + Quit));
        Configuration expected = before;
        (expected.*sets[k]).standard = 14;
        EXPECT_TRUE(config == expected) << "another set changed";
    }
}

TEST_F(PreferencesTest, ChangedMapBackgroundRecoloursTheEnzymes) {
    const Work& work = zuben.map.work;
    ASSERT_EQ(work.enzymes[1].colour, 0);
    // map display: background := colour 0
    Run(Colours + EntryKey(preferences::MapColours) + EntryKey(preferences::Background) +
        "key 1{Enter}\n" + EntryKey(preferences::ColourSetQuit) + ColoursQuit + Quit);
    EXPECT_EQ(zuben.settings.config.c_map.background, 0);
    EXPECT_EQ(work.enzymes[1].colour, 1); // colour 0 is the background now
}

TEST_F(PreferencesTest, ChoosePrinterOffersTheSevenAndQuitKeepsTheType) {
    const Configuration& config = zuben.settings.config;
    EXPECT_FALSE(Run(Printer + EntryKey(Hp150Landscape) + Quit));
    EXPECT_EQ(config.printerType, Hp150Landscape);
    Run(Printer + EntryKey(zubentest::PrinterEntry("* quit this menu *")) + Printer +
        "key {Esc}\n" + Quit);
    EXPECT_EQ(config.printerType, Hp150Landscape);
}

TEST_F(PreferencesTest, SaveWritesTheConfigurationAndAnEmptyNameNothing) {
    Configuration& config = zuben.settings.config;
    config.printerType = 4;
    EXPECT_FALSE(Run(Save + "key  lab.cfg {Enter}\n" + Quit));
    EXPECT_EQ(FileText("lab.cfg"), FormatConfiguration(config));
    EXPECT_FALSE(fs::exists("zuben.cfg"));
    Run(Save + "key {Enter}\n" + Quit); // the default, the path it was read from
    EXPECT_EQ(FileText("zuben.cfg"), FormatConfiguration(config));
    fs::remove("zuben.cfg");
    Run(Save + "key    {Enter}\n" + Quit); // blanks only
    EXPECT_FALSE(fs::exists("zuben.cfg"));
    EXPECT_EQ(fs::directory_iterator(dir / "tables"), fs::directory_iterator());
}

TEST_F(PreferencesTest, ConfigurationThatCannotBeWrittenIsTold) {
    std::string snapshot = (dir / "message.png").string();
    // The entry is chosen with the pointer at (300, 200): the message box opens there.
    Run("move 300 200\n" + Save + "key no/such.cfg{Enter}\nsnapshot " + snapshot + "\nkey x\n" +
        Quit);
    EXPECT_FALSE(fs::exists("no"));
    std::string why;
    EXPECT_TRUE(command_test::ShowsMessage(snapshot, 300, 200,
                                           "The configuration could not be written to "
                                           "no/such.cfg.",
                                           40, zuben.settings.config.c_message, why))
        << why;
}

TEST_F(PreferencesTest, LoadConfigurationClosesTheMenuAtOnce) {
    Configuration& config = zuben.settings.config;
    Configuration other = before;
    other.c_gel = {3, 4, 5, 6};
    other.c_map.background = 0;
    other.printerType = 7;
    {
        Configuration kept = config;
        config = other;
        ASSERT_EQ(WriteConfiguration(config, zuben.tables.folder + "other.cfg").reason, "");
        config = kept;
    }
    // The chooser lists ".", ".." and then other.cfg; no "quit" follows: the menu is closed.
    EXPECT_TRUE(Run(Load + "key 3{Enter}\n"));
    EXPECT_TRUE(config == other);
    EXPECT_EQ(zuben.settings.path, zuben.tables.folder + "other.cfg");
    EXPECT_EQ(zuben.map.work.enzymes[1].colour, 1); // recoloured away from the new map background
    // Quitting the chooser loads nothing, and still closes the menu.
    config = before;
    EXPECT_TRUE(Run(Load + "key {Esc}\n"));
    EXPECT_TRUE(config == before);
}

TEST_F(PreferencesTest, ADamagedConfigurationIsToldAtTheCentreAndChangesNothing) {
    std::ofstream(zuben.tables.folder + "bad.cfg") << "not a configuration\n";
    std::string snapshot = (dir / "message.png").string();
    // The chooser lists ".", ".." and then bad.cfg; the message waits for a key.
    EXPECT_TRUE(Run(Load + "key 3{Enter}\nsnapshot " + snapshot + "\nkey x\n"));
    EXPECT_TRUE(zuben.settings.config == before);
    EXPECT_EQ(zuben.settings.path, "zuben.cfg");
    std::string why;
    EXPECT_TRUE(command_test::ShowsCentredMessage(snapshot, "invalid configuration file", 30,
                                                  before.c_message, why))
        << why;
}

} // namespace
