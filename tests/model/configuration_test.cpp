// The configuration file: exact layout, round trip, refused files, line ends and DOS paths,
// and the monochrome switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/program_state.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "tests/support/safe_writing_cases.h"
#include "tests/support/files.h"

namespace {


// Read appends one reason and a newline per failure, so the text grows from one failed read to the
// next. SetUp empties it; a test that reads several times and compares one failure's text has to
// clear it before each read.
std::string messages; // what the reader reported

// Shared by the tests, with SetUp putting back only config and path. Being at namespace scope, it
// can be used by the writer callback below, a lambda that captures nothing.
Settings settings; // the settings the tests read and write
// SetUp leaves this alone, so its contents carry over between tests run in one process. A test
// that depends on them prepares them first, as the first monochrome test does with SetDefaultWork.
Work work = DefaultWork();

// ReadConfiguration into settings, its problem added to messages; true when read.
bool Read(const std::string& name, int colourCount) {
    // A Problem tests as true when something went wrong, hence the negated result. The colour
    // count is the number of colours allowed: 16 admits colours 0 to 15.
    Problem problem = ReadConfiguration(settings, name, colourCount);
    if (problem) messages += problem.reason + "\n";
    return !problem;
}

// Settings as the program starts with them in a 16-colour mode.
Configuration SixteenColourDefaults() {
    // Fields not set here keep the values Configuration starts with, and GoldenFile spells those
    // out too, such as printer type 1 and extension .map. Changing a default therefore means
    // changing the golden text as well.
    Configuration c;
    // ColourSetMembers holds pointers to members, so the loop fills the listed colour sets without
    // naming them.
    for (ColourSet Configuration::*set : ColourSetMembers)
        c.*set = ColourSet{7, 1, 4, 0};
    c.bgiPath = "C:/BGI/";
    return c;
}

// The file of SixteenColourDefaults, byte for byte.
const char* const GoldenFile = "This is the ZUBEN configuration file\r\n"
                               "ZUBEN V1.0 ..\r\n"
                               "          c_screen :         7         1         4         0\r\n"
                               "             c_gel :         7         1         4         0\r\n"
                               "             c_map :         7         1         4         0\r\n"
                               "            c_scan :         7         1         4         0\r\n"
                               "         c_globalm :         7         1         4         0\r\n"
                               "            c_mapm :         7         1         4         0\r\n"
                               "           c_lanem :         7         1         4         0\r\n"
                               "           c_2_lev :         7         1         4         0\r\n"
                               "           c_3_lev :         7         1         4         0\r\n"
                               "         c_message:          7         1         4         0\r\n"
                               "           c_yesno:          7         1         4         0\r\n"
                               "  default workfile: zuben.map\r\n"
                               "      marker table: zuben.mrk\r\n"
                               "      enzyme table: zuben.enz\r\n"
                               "  default BGI path: C:/BGI/\r\n"
                               "          svgaflag: false\r\n"
                               "        svgadriver: \r\n"
                               "         svgaGmode:  0\r\n"
                               "     workfile path: \r\n"
                               "    workfile ext. : .map\r\n"
                               "      fraglinemode: true\r\n"
                               "      use keyboard: true\r\n"
                               "      printer type: 1\r\n";

// Settings that differ from the defaults in every field.
Configuration Unusual() {
    // The colour sets not named below keep 7 1 4 0 from the base settings.
    Configuration c = SixteenColourDefaults();
    c.c_screen = {1, 2, 3, 4};
    c.c_yesno = {15, 14, 13, 12};
    // 0 and 255 are the two ends of what a read with ColoursBeforeGraphics accepts; 256 and -1 are
    // among the damaged files.
    c.c_message = {0, 255, 9, 8};
    c.defaultWorkFile = "/home/lab/maps/clone7.map";
    c.markerTableFile = "tables/lambda.mrk";
    c.enzymeTableFile = "tables/all enzymes.enz";
    c.bgiPath = "/usr/lib/bgi/";
    c.svgaflag = true;
    // Seven characters, within the eight the reader keeps, so the name survives a round trip
    // uncut. The extension below likewise fits in the four characters kept for it.
    c.svgadriver = "SVGA256";
    c.svgaGmode = 3;
    c.workFilePath = "/home/lab/maps/";
    c.workFileExtension = ".zm";
    c.fraglinemode = false;
    c.useKeyboard = false;
    // The highest printer type the reader takes; 0 and 8 are refused.
    c.printerType = 7;
    return c;
}

// Replaces line n (1-based, without its line end) of text.
std::string WithLine(const std::string& text, int n, const std::string& line) {
    // The text is split and put together again with CR LF after each line, so only line n differs
    // from a CR LF original. n is not checked: it must lie between 1 and the number of lines,
    // which is 25 for GoldenFile.
    std::vector<std::string> lines = SplitTextLines(text);
    lines[n - 1] = line;
    std::string out;
    for (const std::string& l : lines) {
        out += l + "\r\n";
    }
    return out;
}

// Gives each test a folder of its own and the name of a configuration file in it that does not
// exist yet. A test that reads has to write the file first.
class ConfigurationFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = folder.Path();
        path = (dir / "zuben.cfg").string();
        messages.clear();
        settings.config = Configuration{};
        // A marker value: a successful read replaces it with the name of the file read, a refused
        // one leaves it, so a test can tell the two apart.
        settings.path = "previous.cfg";
    }

    testsupport::TemporaryFolder folder{"configuration"};
    std::filesystem::path dir;
    std::string path;
};

TEST_F(ConfigurationFile, WritesTheDefaultsByteForByte) {
    settings.config = SixteenColourDefaults();
    ASSERT_EQ(WriteConfiguration(settings.config, path).reason, "");
    EXPECT_EQ(testsupport::ReadFile(path), GoldenFile);
}

TEST_F(ConfigurationFile, ReadsBackWhatItWrote) {
    settings.config = Unusual();
    ASSERT_EQ(WriteConfiguration(settings.config, path).reason, "");
    // Blanked so that the comparison below can succeed only with values that came from the file.
    settings.config = Configuration{};
    ASSERT_TRUE(Read(path, ColoursBeforeGraphics));
    EXPECT_EQ(settings.config, Unusual());
    EXPECT_EQ(settings.path, path);
    EXPECT_EQ(messages, "");
}

// Names picked with the file chooser are absolute paths, often longer than DOS allowed: what is
// saved reads back the same, up to the longest name Linux takes.
TEST_F(ConfigurationFile, LongNamesAndFoldersReadBackTheSame) {
    // The folder name of 300 letters is longer than Linux allows for a single name, but these
    // paths are only stored as text and never opened. The blank in "gels 2026" checks that a value
    // is not cut at a blank.
    const std::string deep = "/home/lab/" + std::string(300, 'd') + "/gels 2026/";
    settings.config = Unusual();
    settings.config.markerTableFile = deep + "lambda.mrk";
    // The slash and FileNameLength - 1 letters make exactly FileNameLength characters, the longest
    // name that has to survive.
    settings.config.enzymeTableFile = "/" + std::string(FileNameLength - 1, 'e');
    settings.config.defaultWorkFile = deep + "maps/pBR322 digest.map";
    settings.config.bgiPath = deep + "bgi/";
    settings.config.workFilePath = deep + "maps/";
    Configuration saved = settings.config;
    ASSERT_EQ(WriteConfiguration(settings.config, path).reason, "");
    settings.config = Configuration{};
    ASSERT_TRUE(Read(path, ColoursBeforeGraphics));
    EXPECT_EQ(settings.config, saved);
    // Comparing with saved would not notice a name already shortened when it was assigned, since
    // both sides would be short. The length settles that.
    EXPECT_EQ(settings.config.enzymeTableFile.size(), std::size_t(FileNameLength));
}

TEST_F(ConfigurationFile, PassesTheCasesOfEveryWriter) {
    settings.config = Unusual();
    // The callback must return true when the file was written, while WriteConfiguration returns a
    // Problem that is true on failure, hence the negation.
    safe_writing_test::ExpectSafeWriting(
        [](const std::string& name) { return !WriteConfiguration(settings.config, name); },
        dir.string());
}

TEST_F(ConfigurationFile, ReplacesAnOlderFileCompletely) {
    // Longer than the new contents, so writing over the start of the old file without shortening
    // it would leave x characters at the end.
    testsupport::WriteFile(path, std::string(5000, 'x'));
    settings.config = SixteenColourDefaults();
    EXPECT_EQ(WriteConfiguration(settings.config, path).reason, "");
    EXPECT_EQ(testsupport::ReadFile(path), GoldenFile);
}

TEST_F(ConfigurationFile, FileThatCannotBeWrittenIsToldAndNothingIsLeft) {
    settings.config = SixteenColourDefaults();
    // The folder "no" does not exist. The write has to fail without creating it.
    EXPECT_TRUE(WriteConfiguration(settings.config, (dir / "no" / "such.cfg").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    std::filesystem::create_directory(dir / "taken.cfg"); // a folder is never replaced
    EXPECT_TRUE(WriteConfiguration(settings.config, (dir / "taken.cfg").string()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.cfg"));
}

struct DamagedFile {
    const char* what;
    std::string text;
};

// Each text is GoldenFile with one defect. The line numbers passed to WithLine follow its layout:
// 2 is the marker, 3 to 13 the colour sets, 14 to 25 the remaining settings. A line added to the
// format shifts them.
std::vector<DamagedFile> DamagedFiles() {
    std::string golden = GoldenFile;
    // The marker has 13 characters and its CR LF two more, so adding 15 keeps the whole line. The
    // case without a line end takes those two off again.
    std::string upToMarker = golden.substr(0, golden.find("ZUBEN V1.0 ..") + 15);
    std::string cut = golden.substr(0, golden.find("     workfile path"));
    // 65537 is chosen because its low 16 bits are 1, a valid printer type: a reader that narrowed
    // the number before checking its range would accept it.
    return {
        {"empty file", ""},
        {"no marker line", WithLine(golden, 2, "ZUBEN V1.1 ..")},
        {"marker on the last line", upToMarker},
        {"marker without its line end", upToMarker.substr(0, upToMarker.size() - 2)},
        {"cut short after svgaGmode", cut},
        {"last line missing", golden.substr(0, golden.find("      printer type"))},
        {"colour not a number",
         WithLine(golden, 5, "             c_map :         7         x         4         0")},
        {"colour with trailing letters",
         WithLine(golden, 5, "             c_map :         7         1         4        0a")},
        {"three colours only", WithLine(golden, 5, "             c_map :         7         1")},
        {"colour 256", WithLine(golden, 3, "          c_screen :       256         1         4 0")},
        {"negative colour", WithLine(golden, 13, "           c_yesno:         -1 1 4 0")},
        {"svgaGmode not a number", WithLine(golden, 20, "         svgaGmode: two")},
        {"svgaGmode empty", WithLine(golden, 20, "         svgaGmode: ")},
        {"printer type 0", WithLine(golden, 25, "      printer type: 0")},
        {"printer type 8", WithLine(golden, 25, "      printer type: 8")},
        {"printer type not a number", WithLine(golden, 25, "      printer type: HP")},
        {"printer type out of 16 bits", WithLine(golden, 25, "      printer type: 65537")},
    };
}

// Some defects sit in the last line, after the other values have been read. The reader may
// therefore change the settings only once the whole file has proved valid.
TEST_F(ConfigurationFile, RefusesDamagedFilesAndKeepsEverySetting) {
    for (const DamagedFile& damaged : DamagedFiles()) {
        SCOPED_TRACE(damaged.what);
        testsupport::WriteFile(path, damaged.text);
        // Set again in each round, so that a setting changed by one damaged file cannot affect the
        // result of the next.
        settings.config = Unusual();
        settings.path = "previous.cfg";
        messages.clear();
        EXPECT_FALSE(Read(path, ColoursBeforeGraphics));
        EXPECT_EQ(settings.config, Unusual());
        EXPECT_EQ(settings.path, "previous.cfg");
        // The message is the same whatever the damage; the newline comes from Read.
        EXPECT_EQ(messages, "invalid configuration file\n");
    }
}

TEST_F(ConfigurationFile, RefusesAMissingFile) {
    settings.config = Unusual();
    EXPECT_FALSE(Read((dir / "none.cfg").string(), ColoursBeforeGraphics));
    EXPECT_EQ(settings.config, Unusual());
    EXPECT_EQ(messages, "invalid configuration file\n");
}

// Calls the parser directly, which shows that a refused text leaves the result untouched and that
// the same text passes or fails by the colour count alone: 16 is one too many for 16 colours and
// fine for 256.
TEST_F(ConfigurationFile, RefusesColoursBeyondTheModesColourCount) {
    Configuration result = Unusual();
    std::string golden = GoldenFile;
    std::string text =
        WithLine(golden, 4, "             c_gel :        16         1         4         0");
    EXPECT_FALSE(ParseConfiguration(text, SixteenColourDefaults(), 16, result));
    EXPECT_EQ(result, Unusual());
    ASSERT_TRUE(ParseConfiguration(text, SixteenColourDefaults(), 256, result));
    EXPECT_EQ(result.c_gel, (ColourSet{16, 1, 4, 0}));
}

TEST_F(ConfigurationFile, AcceptsLineFeedsAloneAndLinesBeforeTheMarker) {
    std::string text = GoldenFile;
    // The golden text without its carriage returns, as a Linux editor might save it.
    std::string lf;
    for (char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    // Reading starts at the marker, so two more lines ahead of it change nothing.
    testsupport::WriteFile(path, "; my settings\nsaved on Monday\n" + lf);
    ASSERT_TRUE(Read(path, ColoursBeforeGraphics));
    EXPECT_EQ(settings.config, SixteenColourDefaults());
}

TEST_F(ConfigurationFile, ReadsDosPathsWithSlashes) {
    std::string text = GoldenFile;
    // Backslashes become slashes, while the drive letter and the capitals stay as written.
    text = WithLine(text, 15, "      marker table: C:\\ZUBEN\\LAMBDA.MRK");
    text = WithLine(text, 17, "  default BGI path: C:\\TP\\BGI\\");
    text = WithLine(text, 21, "     workfile path: D:\\MAPS\\");
    testsupport::WriteFile(path, text);
    ASSERT_TRUE(Read(path, ColoursBeforeGraphics));
    EXPECT_EQ(settings.config.markerTableFile, "C:/ZUBEN/LAMBDA.MRK");
    EXPECT_EQ(settings.config.bgiPath, "C:/TP/BGI/");
    EXPECT_EQ(settings.config.workFilePath, "D:/MAPS/");
}

TEST_F(ConfigurationFile, KeepsTheBgiPathWhenTheValueNamesNoDirectory) {
    std::string text = WithLine(GoldenFile, 17, "  default BGI path: C:");
    // Neither the golden path C:/BGI/ nor the bare drive in the file, so finding it afterwards
    // proves that the earlier setting was kept.
    settings.config.bgiPath = "/opt/bgi/";
    testsupport::WriteFile(path, text);
    ASSERT_TRUE(Read(path, ColoursBeforeGraphics));
    EXPECT_EQ(settings.config.bgiPath, "/opt/bgi/");
}

TEST_F(ConfigurationFile, ReadsValuesAsTheyStand) {
    // One line of GoldenFile to replace, its new text, and a test of the settings after reading.
    // The check is a plain function pointer, so its lambdas cannot capture anything.
    struct Case {
        int line;
        const char* text;
        bool (*check)(const Configuration&);
    };
    // "TRUE" with blanks around it counts as true, but "True" and "yes" read as false without the
    // file being refused. Too long a driver name is cut to eight characters and an extension to
    // four, dot included, whereas a work file name keeps even its trailing blank.
    const Case cases[] = {
        {23, "      fraglinemode: True", [](const Configuration& c) { return !c.fraglinemode; }},
        {23, "      fraglinemode:   TRUE  ", [](const Configuration& c) { return c.fraglinemode; }},
        {24, "      use keyboard: yes", [](const Configuration& c) { return !c.useKeyboard; }},
        {18, "          svgaflag: true", [](const Configuration& c) { return c.svgaflag; }},
        {19, "        svgadriver: SVGA256XYZ",
         [](const Configuration& c) { return c.svgadriver == "SVGA256X"; }},
        {20, "         svgaGmode: 3", [](const Configuration& c) { return c.svgaGmode == 3; }},
        {22, "    workfile ext. : .mapx",
         [](const Configuration& c) { return c.workFileExtension == ".map"; }},
        {14, "  default workfile: my work.map ",
         [](const Configuration& c) { return c.defaultWorkFile == "my work.map "; }},
        // An editor that strips trailing blanks leaves the key short: the value is empty.
        {21, "     workfile path:", [](const Configuration& c) { return c.workFilePath.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        settings.config = SixteenColourDefaults();
        // Not empty, so that the last case passes only if the short key really clears the path.
        settings.config.workFilePath = "old/";
        testsupport::WriteFile(path, WithLine(GoldenFile, c.line, c.text));
        ASSERT_TRUE(Read(path, ColoursBeforeGraphics));
        EXPECT_TRUE(c.check(settings.config));
    }
}

// The colours are kept in memory: no file is written, and the configuration file stays the one
// "save configuration" offers.
TEST_F(ConfigurationFile, MonochromeOnAndOffRestoresColoursAndEnzymeColours) {
    settings.config = Unusual();
    settings.config.c_message = {0, 15, 9, 8};
    // Map and gel get different numbers, so colours restored to the wrong set would show.
    settings.config.c_map = {2, 3, 4, 5};
    settings.config.c_gel = {6, 7, 8, 9};
    settings.path = (dir / "mine.cfg").string();
    SetDefaultWork(work);
    work.enzymeCount = 3;
    // Gives the enzymes their colours for the normal map background; the copy taken next is what
    // leaving monochrome mode has to bring back.
    AssignEnzymeColours(work, settings.config.c_map.background, 16);
    Work before = work;
    Configuration colours = settings.config;

    EnterMonochrome(settings, work, 16);
    // White is the highest colour of the mode, 15 of 16 here and 1 of 2 in the next test; the
    // other three entries are 0.
    ColourSet blackAndWhite{15, 0, 0, 0};
    EXPECT_EQ(settings.config.c_screen, blackAndWhite);
    EXPECT_EQ(settings.config.c_map, blackAndWhite);
    EXPECT_EQ(settings.config.c_gel, blackAndWhite);
    // Not one of the sets that turn black and white, so it keeps its colours while the mode is on.
    EXPECT_EQ(settings.config.c_scan, colours.c_scan);
    // Enzymes are counted from 1. In monochrome mode they are drawn in colour 0.
    for (int i = 1; i <= work.enzymeCount; ++i) {
        EXPECT_EQ(work.enzymes[i].colour, 0);
    }

    LeaveMonochrome(settings, work, 16);
    EXPECT_EQ(settings.config, colours);
    for (int i = 1; i <= work.enzymeCount; ++i) {
        EXPECT_EQ(work.enzymes[i].colour, before.enzymes[i].colour);
    }
    EXPECT_EQ(settings.path, (dir / "mine.cfg").string());
    // The path set above is only a name, and nothing in this test writes to the folder, so any
    // entry would come from switching the mode.
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a file was written";
    EXPECT_EQ(messages, "");
}

// What is changed while monochrome mode is on stays when it ends: the printer, the fragment
// display, a colour set edited meanwhile; screen and map get their colours back. In a 2-colour
// mode white is colour 1.
TEST_F(ConfigurationFile, SettingsChangedWhileMonochromeIsOnSurviveLeavingIt) {
    settings.config = Unusual();
    // Only 0 and 1 are used in the three sets that the switch changes, as the mode has two
    // colours.
    settings.config.c_screen = {1, 0, 1, 0};
    settings.config.c_map = {0, 1, 1, 1};
    settings.config.c_gel = {0, 1, 0, 1};
    Configuration colours = settings.config;
    EnterMonochrome(settings, work, 2);
    EXPECT_EQ(settings.config.c_map, (ColourSet{1, 0, 0, 0}));
    // Gives another valid type whatever the old one: 7 % 7 + 1 is 1, and 3 % 7 + 1 is 4.
    settings.config.printerType = colours.printerType % 7 + 1;
    settings.config.fraglinemode = !colours.fraglinemode;
    // Differs from the 1 0 0 0 that monochrome mode put here. That difference marks the set as
    // edited, so leaving the mode must not bring the old gel colours back.
    settings.config.c_gel = {1, 1, 0, 0};
    settings.config.c_message = {1, 1, 1, 0};
    Configuration changed = settings.config;
    LeaveMonochrome(settings, work, 2);
    // Starts from the settings as changed and takes back only screen and map, the two switched
    // sets that were not edited meanwhile.
    Configuration expected = changed;
    expected.c_screen = colours.c_screen;
    expected.c_map = colours.c_map;
    EXPECT_EQ(settings.config, expected);
}

} // namespace
