// File chooser: what a directory lists and in which order, wildcard masks, paging through 100
// entries, walking between directories, typing a directory, quitting and a missing directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/program_state.h"
#include "tests/support/scripted_screen.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"

using namespace stack_test;
namespace fs = std::filesystem;

namespace {

const ColourSet Colours{7, 1, 4, 0};

void Touch(const fs::path& path) {
    std::ofstream(path) << "x\n";
}

// A fresh directory for one test below the test's working directory; absolute, ending in "/".
std::string Fixture(const std::string& name) {
    fs::path dir = fs::current_path() / ("chooser_fixture_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

class ChooserTest : public ::testing::Test {
  protected:
    void SetUp() override { StartScreen(); }
    void TearDown() override {
        EXPECT_EQ(CurrentWindowStack().count, 0);
        EXPECT_EQ(events::Remaining(), 0);
    }
};

TEST(ChooserMaskTest, WildcardsIgnoreCase) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.map", "lambda.map", true},    {"*.map", "LAMBDA.MAP", true},
        {"*.map", "lambda.mapx", false},  {"*.map", "map", false},
        {"*.*", "Makefile", true},        {"*", "anything.at.all", true},
        {"?.txt", "a.txt", true},         {"?.txt", "ab.txt", false},
        {"zuben.*", "ZUBEN.CFG", true},   {"zu*n.cfg", "zuben.cfg", true},
        {"zu*n.cfg", "zubex.cfg", false},
        // Several masks: one matching is enough.
        {"*.tif;*.png", "gel.PNG", true}, {"*.tif;*.png", "gel.tif", true},
        {"*.tif;*.png", "gel.jpg", false}, {"*.tif;*.*", "Makefile", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

TEST(ChooserMaskTest, CellsShowAtMost12CharactersOfAName) {
    EXPECT_EQ(ListingCellText("zuben.map", false), "zuben.map");
    EXPECT_EQ(ListingCellText("12345678.abc", false), "12345678.abc");
    EXPECT_EQ(ListingCellText("12345678.abc", true), "12345678.abc/");
    EXPECT_EQ(ListingCellText("a_very_long_file_name.map", false), "a_very_long~");
    EXPECT_EQ(ListingCellText("a_long_directory", true), "a_long_dire~/");
}

TEST(ChooserMaskTest, SpecificationsSplitAndExpand) {
    std::string dir, name;
    SplitSpecification("/data/gels/*.map", dir, name);
    EXPECT_EQ(dir, "/data/gels/");
    EXPECT_EQ(name, "*.map");
    SplitSpecification("*.enz", dir, name);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(name, "*.enz");
    EXPECT_EQ(ExpandDirectory("/data/gels/../maps/./"), "/data/maps/");
    EXPECT_EQ(ExpandDirectory("/.."), "/");
    EXPECT_EQ(ExpandDirectory(""), fs::current_path().string() + "/");
}

TEST(ChooserListingTest, DirectoriesFirstThenMatchingFilesEachInNameOrder) {
    std::string dir = Fixture("order");
    for (const char* d : {"b", "a", ".hidden", "sub.map"})
        fs::create_directory(dir + d);
    for (const char* f : {"x.map", "LAMBDA.MAP", "notes.txt", ".secret.map"})
        Touch(dir + f);
    DirectoryListing listing;
    ASSERT_TRUE(ReadDirectoryListing(dir, "*.map", listing));
    const std::vector<std::string> names = {".", "..", "a", "b", "sub.map", "LAMBDA.MAP", "x.map"};
    ASSERT_EQ(listing.entryCount, static_cast<int>(names.size()));
    for (int k = 1; k <= listing.entryCount; k++) {
        EXPECT_EQ(listing.names[k], names[k - 1]);
        EXPECT_EQ(listing.isDirectory[k], k <= 5) << names[k - 1];
    }
}

TEST(ChooserListingTest, AtMost200EntriesAreHeld) {
    std::string dir = Fixture("many");
    for (int i = 0; i < 230; i++)
        Touch(dir + "f" + std::to_string(1000 + i));
    DirectoryListing listing;
    ASSERT_TRUE(ReadDirectoryListing(dir, "*", listing));
    EXPECT_EQ(listing.entryCount, MaxDirectoryEntries);
    EXPECT_EQ(listing.names[200], "f1197");
}

TEST(ChooserListingTest, MissingDirectoryListsNothing) {
    DirectoryListing listing;
    EXPECT_FALSE(ReadDirectoryListing(fs::current_path().string() + "/no_such_dir/", "*", listing));
    EXPECT_EQ(listing.entryCount, 0);
}

// 100 entries: ".", ".." and the files f000 .. f097; entry k is f(k - 3).
std::string HundredEntries() {
    std::string dir = Fixture("hundred");
    char name[8];
    for (int i = 0; i < 98; i++) {
        std::snprintf(name, sizeof name, "f%03d", i);
        Touch(dir + name);
    }
    return dir;
}

TEST_F(ChooserTest, HundredEntriesPageAs1To56Then45To100) {
    std::string dir = HundredEntries();
    struct Case {
        const char* what;
        std::string keys;
        std::string chosen;
    };
    const Case cases[] = {
        {"first page", "key 3{Enter}\n", "f000"},
        {"next page starts at entry 45", "key 58{Enter}\nkey 1{Enter}\n", "f042"},
        {"next page ends at entry 100", "key 58{Enter}\nkey 56{Enter}\n", "f097"},
        {"previous page goes back to 1", "key 58{Enter}\nkey 57{Enter}\nkey 3{Enter}\n", "f000"},
        {"no previous page before the first", "key 57{Enter}\nkey 4{Enter}\n", "f001"},
        {"no next page after the last", "key 58{Enter}\nkey 58{Enter}\nkey 1{Enter}\n", "f042"},
        {"help and numbers beyond the menu choose nothing",
         "key h3{Enter}\nkey 61{Enter}\nkey 5{Enter}\n", "f002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.keys);
        EXPECT_EQ(ChooseFile(320, 240, dir + "*", Colours), dir + c.chosen);
        EXPECT_EQ(CurrentPendingError().code, ErrorNone);
    }
}

TEST_F(ChooserTest, ShortListHasNoOtherPages) {
    std::string dir = Fixture("short");
    Touch(dir + "one.map");
    Touch(dir + "two.map");
    Script("key 57{Enter}\nkey 58{Enter}\nkey 4{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "two.map");
    Script("key 10{Enter}\nkey 3{Enter}\n"); // an empty cell is ignored
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "one.map");
}

TEST_F(ChooserTest, EscQuitsWithAnEmptyName) {
    std::string dir = Fixture("quit");
    Touch(dir + "one.map");
    Script("key {Esc}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), "");
    EXPECT_EQ(CurrentPendingError().code, ErrorNone);
    Script("key 60{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), "");
}

TEST_F(ChooserTest, WalksIntoDirectoriesAndBackKeepingTheMask) {
    std::string dir = Fixture("walk");
    fs::create_directory(dir + "inner");
    Touch(dir + "inner/deep.MAP");
    Touch(dir + "inner/deep.txt");
    Touch(dir + "top.map");
    // ".", "..", "inner/", "top.map"; inside: ".", "..", "deep.MAP".
    Script("key 3{Enter}\nkey 3{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "inner/deep.MAP");
    Script("key 3{Enter}\nkey 2{Enter}\nkey 1{Enter}\nkey 4{Enter}\n"); // in, up, same, file
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "top.map");
}

TEST_F(ChooserTest, ChangeDirectoryListsATypedDirectory) {
    std::string dir = Fixture("typed");
    fs::create_directory(dir + "other");
    Touch(dir + "other/found.map");
    Touch(dir + "here.map");
    std::string absolute = dir + "other";
    ASSERT_LE(absolute.size(), 255u);
    Script("key 59{Enter}\nkey " + absolute + "{Enter}\nkey 3{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "other/found.map");
    Script("key 59{Enter}\nkey other{Enter}\nkey 3{Enter}\n"); // relative to the listed one
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "other/found.map");
}

TEST_F(ChooserTest, MissingDirectoryLeavesDirError) {
    std::string spec = fs::current_path().string() + "/no_such_dir/*.map";
    EXPECT_EQ(ChooseFile(320, 240, spec, Colours), "");
    EXPECT_EQ(CurrentPendingError().code, ErrorDirectory);
    EXPECT_EQ(CurrentPendingError().text, "DIR error");
    SetPendingError(ErrorNone);
    std::string dir = Fixture("typo");
    Touch(dir + "a.map");
    Script("key 59{Enter}\nkey nowhere{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), "");
    EXPECT_EQ(CurrentPendingError().code, ErrorDirectory);
    SetPendingError(ErrorNone);
}

TEST_F(ChooserTest, LongNamesAreReturnedWhole) {
    std::string dir = Fixture("long");
    Touch(dir + "a_very_long_file_name.map");
    Script("key 3{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "a_very_long_file_name.map");
}

TEST_F(ChooserTest, DeepDirectoryStillFitsOnTheScreen) {
    std::string dir = Fixture("deep") + std::string(70, 'd') + "/";
    fs::create_directories(dir);
    Touch(dir + "x.map");
    Script("key 3{Enter}\n");
    EXPECT_EQ(ChooseFile(320, 240, dir + "*.map", Colours), dir + "x.map");
}

} // namespace
