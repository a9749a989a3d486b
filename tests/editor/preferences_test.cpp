// The PREFERENCES and CHANGE COLORS menus driven by scripted keys: each setting, the colour set
// behind every CHANGE COLORS entry, the printer choice, saving (an empty name writes nothing, a
// failure is told) and loading a configuration, which closes the menu at once.
#include <gtest/gtest.h>


#include <filesystem>
#include <memory>
#include <string>

#include "editor/commands.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "platform/graphics.h"
#include "tests/editor/command_support.h"
#include "tests/editor/screen_support.h"
#include "tests/support/scripted_screen.h"

namespace fs = std::filesystem;
using command_test::FileText;

namespace {

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_test::StartEditorScreen();
        InitMenuDefinitions();
        folder = std::make_unique<command_test::CommandFolder>("preferences");
        dir = folder->Path();
        ConfigurationPath = "zuben.cfg";
        screen_test::ExampleWork();
        work.enzymeCount = 2;
        work.enzymes[1].name = "EcoRI";
        work.enzymes[2].name = "HindIII";
        AssignEnzymeColours(Config.c_map.background, gfx::GetMaxColor() + 1);
        before = Config;
    }
    void TearDown() override {
        folder.reset();
        EXPECT_EQ(CurrentWindowStack().count, 0) << "an item was left open";
        EXPECT_EQ(events::Remaining(), 0) << "the menu did not ask what the script answers";
    }
    // Runs the PREFERENCES menu on the script; the script ends by quitting it (entry 8).
    bool Run(const std::string& script) {
        stack_test::Script(script);
        return PreferencesMenu(320, 240);
    }
    std::unique_ptr<command_test::CommandFolder> folder;
    fs::path dir;
    Configuration before;
};

// The yes/no questions offer the default answer second: entry 1 is always the other answer.
TEST_F(PreferencesTest, FragmentDisplayYesMeansTheSpecialMark) {
    EXPECT_TRUE(Run("key 1{Enter}\nkey 1{Enter}\nkey 8{Enter}\n")); // yes (default no)
    EXPECT_FALSE(Config.fraglinemode);
    EXPECT_TRUE(Run("key 1{Enter}\nkey {Esc}\nkey 8{Enter}\n")); // the default keeps it
    EXPECT_FALSE(Config.fraglinemode);
    EXPECT_TRUE(Run("key 1{Enter}\nkey 1{Enter}\nkey 8{Enter}\n")); // no (default yes)
    EXPECT_TRUE(Config.fraglinemode);
}

TEST_F(PreferencesTest, KeyboardUseAsksNoRedraw) {
    EXPECT_FALSE(Run("key 2{Enter}\nkey 1{Enter}\nkey 8{Enter}\n")); // no (default yes)
    EXPECT_FALSE(Config.useKeyboard);
    EXPECT_FALSE(Run("key 2{Enter}\nkey 1{Enter}\nkey {Esc}\n")); // Esc quits the menu too
    EXPECT_TRUE(Config.useKeyboard);
}

TEST_F(PreferencesTest, MonochromeOnAndOffBringsTheColoursBack) {
    EXPECT_TRUE(Run("key 3{Enter}\nkey 1{Enter}\nkey 8{Enter}\n"));
    EXPECT_TRUE(monochrome);
    EXPECT_EQ(Config.c_screen, (ColourSet{15, 0, 0, 0}));
    EXPECT_EQ(Config.c_gel, Config.c_screen);
    EXPECT_EQ(Config.c_map, Config.c_screen);
    EXPECT_EQ(work.enzymes[2].colour, 0);
    ASSERT_TRUE(fs::exists(tableDirectory + "temp.cfg"));
    // Yes again keeps the colours saved first; no brings them back from "temp.cfg".
    Configuration mono = Config;
    EXPECT_TRUE(Run("key 3{Enter}\nkey 2{Enter}\nkey 8{Enter}\n")); // yes, the default now
    EXPECT_TRUE(monochrome);
    EXPECT_TRUE(Config == mono);
    EXPECT_TRUE(Run("key 3{Enter}\nkey 1{Enter}\nkey 8{Enter}\n")); // no
    EXPECT_FALSE(monochrome);
    Configuration expected = before;
    EXPECT_TRUE(Config == expected) << "the colours did not come back";
    EXPECT_EQ(ConfigurationPath, tableDirectory + "temp.cfg");
    EXPECT_EQ(work.enzymes[2].colour, 1);
}

TEST_F(PreferencesTest, EveryColourEntryEditsItsOwnSet) {
    ColourSet Configuration::*sets[] = {
        &Configuration::c_globalm, &Configuration::c_lanem,   &Configuration::c_mapm,
        &Configuration::c_screen,  &Configuration::c_gel,     &Configuration::c_map,
        &Configuration::c_scan,    &Configuration::c_2_lev,   &Configuration::c_3_lev,
        &Configuration::c_message, &Configuration::c_yesno,
    };
    for (int entry = 1; entry <= 11; entry++) {
        SCOPED_TRACE(entry);
        Config = before;
        // CHANGE COLORS, the entry, its standard colour := colour 14 (palette entry 15), quit
        // the editor, quit CHANGE COLORS, quit PREFERENCES.
        EXPECT_TRUE(Run("key 4{Enter}\nkey " + std::to_string(entry) +
                        "{Enter}\nkey 4{Enter}\nkey 15{Enter}\nkey 6{Enter}\nkey 12{Enter}\n"
                        "key 8{Enter}\n"));
        Configuration expected = before;
        (expected.*sets[entry - 1]).standard = 14;
        EXPECT_TRUE(Config == expected) << "another set changed";
    }
}

TEST_F(PreferencesTest, ChangedMapBackgroundRecoloursTheEnzymes) {
    ASSERT_EQ(work.enzymes[1].colour, 0);
    // map display: background := colour 0
    Run("key 4{Enter}\nkey 6{Enter}\nkey 1{Enter}\nkey 1{Enter}\nkey 6{Enter}\nkey 12{Enter}\n"
        "key 8{Enter}\n");
    EXPECT_EQ(Config.c_map.background, 0);
    EXPECT_EQ(work.enzymes[1].colour, 1); // colour 0 is the background now
}

TEST_F(PreferencesTest, ChoosePrinterOffersTheSevenAndQuitKeepsTheType) {
    EXPECT_FALSE(Run("key 5{Enter}\nkey 6{Enter}\nkey 8{Enter}\n"));
    EXPECT_EQ(Config.printerType, 6);
    Run("key 5{Enter}\nkey 8{Enter}\nkey 5{Enter}\nkey {Esc}\nkey 8{Enter}\n");
    EXPECT_EQ(Config.printerType, 6);
}

TEST_F(PreferencesTest, SaveWritesTheConfigurationAndAnEmptyNameNothing) {
    Config.printerType = 4;
    EXPECT_FALSE(Run("key 6{Enter}\nkey  lab.cfg {Enter}\nkey 8{Enter}\n"));
    EXPECT_EQ(FileText("lab.cfg"), FormatConfiguration(Config));
    EXPECT_FALSE(fs::exists("zuben.cfg"));
    Run("key 6{Enter}\nkey {Enter}\nkey 8{Enter}\n"); // the default, ConfigurationPath
    EXPECT_EQ(FileText("zuben.cfg"), FormatConfiguration(Config));
    fs::remove("zuben.cfg");
    Run("key 6{Enter}\nkey    {Enter}\nkey 8{Enter}\n"); // blanks only
    EXPECT_FALSE(fs::exists("zuben.cfg"));
    EXPECT_EQ(fs::directory_iterator(dir / "tables"), fs::directory_iterator());
}

TEST_F(PreferencesTest, ConfigurationThatCannotBeWrittenIsTold) {
    std::string snapshot = (dir / "message.png").string();
    // The entry is chosen with the pointer at (300, 200): the message box opens there.
    Run("move 300 200\nkey 6{Enter}\nkey no/such.cfg{Enter}\nsnapshot " + snapshot +
        "\nkey x\nkey 8{Enter}\n");
    EXPECT_FALSE(fs::exists("no"));
    std::string why;
    EXPECT_TRUE(command_test::ShowsMessage(snapshot, 300, 200,
                                           "The configuration could not be written to "
                                           "no/such.cfg.",
                                           40, Config.c_message, why))
        << why;
}

TEST_F(PreferencesTest, LoadConfigurationClosesTheMenuAtOnce) {
    Configuration other = before;
    other.c_gel = {3, 4, 5, 6};
    other.c_map.background = 0;
    other.printerType = 7;
    {
        Configuration kept = Config;
        Config = other;
        ASSERT_TRUE(WriteConfiguration(tableDirectory + "other.cfg"));
        Config = kept;
    }
    // The chooser lists ".", ".." and then other.cfg; no "quit" follows: the menu is closed.
    EXPECT_TRUE(Run("key 7{Enter}\nkey 3{Enter}\n"));
    EXPECT_TRUE(Config == other);
    EXPECT_EQ(ConfigurationPath, tableDirectory + "other.cfg");
    EXPECT_EQ(work.enzymes[1].colour, 1); // recoloured away from the new map background
    // Quitting the chooser loads nothing, and still closes the menu.
    Config = before;
    EXPECT_TRUE(Run("key 7{Enter}\nkey {Esc}\n"));
    EXPECT_TRUE(Config == before);
}

} // namespace
