// The whole-file reader and FileExists: every kind of name (a FIFO, a device refused without
// waiting), the size limit, the first-line check that comes before the rest is read.
#include "platform/file_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/files.h"

namespace {

using files::ReadWholeFile;

// Runs ReadWholeFile and FileExists on files made in a temporary folder and on names the system
// provides, such as devices. ReadWholeFile takes a name, a string to fill and, optionally, a size
// limit and a check of the first line; its result carries a code and a reason in words. Several
// tests put "before" into the string first, to show that a refusal leaves the caller's text alone.
// Tests build their paths from dir or from what Write returns.
class FileReading : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        return folder.Write(name, text);
    }
    testsupport::TemporaryFolder folder{"file_reading"};
    // Members are initialised in the order of declaration, so folder has to stay above dir, which
    // asks it for its path.
    std::string dir = folder.Path();
};

// /proc/self/mem opens but every read of its first page fails, even for root.
const char* const UnreadableFile = "/proc/self/mem";

TEST_F(FileReading, EveryKindOfNameGetsItsStatus) {
    std::string file = Write("a.txt", "one\r\ntwo\n");
    // A FIFO that no program writes: an open for reading would wait for a writer for ever.
    std::string fifo = dir + "/fifo.map";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The status depends on the kind of name, not on one particular system error: a path that goes
    // through a regular file counts as NotFound just like a missing folder or an empty name. The
    // terminal has to be NotRegular even where the test runs without one.
    struct Case {
        std::string path;
        ProblemCode status;
    } cases[] = {
        {file, ProblemCode::None},
        {fifo, ProblemCode::NotRegular},
        {"/dev/null", ProblemCode::NotRegular},
        {"/dev/zero", ProblemCode::NotRegular},
        {"/dev/tty", ProblemCode::NotRegular},
        {dir + "/missing.txt", ProblemCode::NotFound},
        {dir + "/no folder/a.txt", ProblemCode::NotFound},
        {file + "/below a file", ProblemCode::NotFound},
        {"", ProblemCode::NotFound},
        {dir, ProblemCode::IsDirectory},
        {UnreadableFile, ProblemCode::Unreadable},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that text read by an earlier case cannot hide a change.
        std::string contents = "before";
        EXPECT_EQ(ReadWholeFile(c.path, contents).code, c.status) << c.path;
        if (c.status != ProblemCode::None) {
            EXPECT_EQ(contents, "before") << c.path;
        }
    }
    std::string contents;
    ASSERT_EQ(ReadWholeFile(file, contents).code, ProblemCode::None);
    // Both kinds of line end come back byte for byte; nothing is translated.
    EXPECT_EQ(contents, "one\r\ntwo\n");
}

TEST_F(FileReading, RefusesWhatIsLargerThanTheLimitWithoutReadingIt) {
    std::string file = Write("big.txt", std::string(1000, 'x'));
    std::string contents;
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
    EXPECT_EQ(ReadWholeFile(file, contents, 1000).code, ProblemCode::None);
    EXPECT_EQ(contents.size(), 1000u);
    contents = "before";
    EXPECT_EQ(ReadWholeFile(file, contents, 999).code, ProblemCode::TooLarge);
    EXPECT_EQ(contents, "before");
}

TEST_F(FileReading, TheFirstLineIsCheckedBeforeTheRestIsRead) {
    std::string seen;
    auto expectHello = [&seen](std::string_view line) {
        // Copies the characters, so seen stays valid after the reader's view of the line is gone.
        seen = line;
        return line == "hello";
    };
    std::string contents;
    EXPECT_EQ(
        ReadWholeFile(Write("crlf.txt", "hello\r\nrest\r\n"), contents, 100, expectHello).code,
        ProblemCode::None);
    // The check gets the line without its CR LF, while the contents keep every line end.
    EXPECT_EQ(seen, "hello");
    EXPECT_EQ(contents, "hello\r\nrest\r\n");
    // Without a line end the whole file is the first line.
    EXPECT_EQ(ReadWholeFile(Write("short.txt", "hello"), contents, 100, expectHello).code,
              ProblemCode::None);
    EXPECT_EQ(ReadWholeFile(Write("empty.txt", ""), contents, 100, expectHello).code,
              ProblemCode::NoHeader);
    // seen held "hello" before, so the check was really called for the empty file, with an empty
    // line, and its refusal gave NoHeader.
    EXPECT_EQ(seen, "");
    contents = "before";
    // At 508 bytes this file is within the limit, so only the first line can be the reason for the
    // refusal.
    EXPECT_EQ(ReadWholeFile(Write("other.txt", "goodbye\n" + std::string(500, 'x')), contents, 1000,
                            expectHello)
                  .code,
              ProblemCode::NoHeader);
    EXPECT_EQ(seen, "goodbye");
    EXPECT_EQ(contents, "before");
    // The wrong first line is told before the size: it says more about the file.
    std::string big = Write("big.txt", "goodbye\n" + std::string(5000, 'x'));
    EXPECT_EQ(ReadWholeFile(big, contents, 1000, expectHello).code, ProblemCode::NoHeader);
    // With the right first line the size decides: 5006 bytes against a limit of 1000.
    EXPECT_EQ(ReadWholeFile(Write("big2.txt", "hello\n" + std::string(5000, 'x')), contents, 1000,
                            expectHello)
                  .code,
              ProblemCode::TooLarge);
    EXPECT_EQ(ReadWholeFile(Write("no_line_end.txt", std::string(10000, 'x')), contents,
                            files::NoSizeLimit, expectHello)
                  .code,
              ProblemCode::NoHeader);
    EXPECT_EQ(seen.size(), files::MaxHeaderBytes); // no line end: the first bytes stand for it
}

TEST_F(FileReading, RefusalsSayWhyInWords) {
    std::string contents;
    // One file of 8 bytes serves three outcomes below: too large for a limit of 3, without the
    // header when a check is passed, and accepted with an empty reason when neither applies.
    const std::string file = Write("words.txt", "goodbye\n");
    EXPECT_EQ(ReadWholeFile(dir + "/missing.txt", contents).reason, "not found");
    EXPECT_EQ(ReadWholeFile(dir, contents).reason, "is a directory");
    EXPECT_EQ(ReadWholeFile("/dev/zero", contents).reason, "not a regular file");
    EXPECT_EQ(ReadWholeFile(UnreadableFile, contents).reason, "cannot be read");
    EXPECT_EQ(ReadWholeFile(file, contents, 3).reason, "is too large");
    auto hello = [](std::string_view line) { return line == "hello"; };
    EXPECT_EQ(ReadWholeFile(file, contents, 100, hello).reason, "has no header");
    EXPECT_EQ(ReadWholeFile(file, contents).reason, "");
}

TEST_F(FileReading, FileExistsMeansItCanBeOpenedForReadingAndIsNoDirectory) {
    std::string file = Write("there.txt", "contents");
    EXPECT_TRUE(files::FileExists(file));
    // Existing is a wider notion than being readable as a whole: ReadWholeFile refuses this device
    // and a FIFO as not regular, yet FileExists accepts both.
    EXPECT_TRUE(files::FileExists("/dev/null"));
    EXPECT_FALSE(files::FileExists(dir + "/missing.txt"));
    EXPECT_FALSE(files::FileExists(dir + "/no dir/x"));
    EXPECT_FALSE(files::FileExists(dir));
    EXPECT_FALSE(files::FileExists(""));
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(files::FileExists(fifo)); // and no wait for a writer
    // Root can open a file whatever its permission bits say, so the refusal can be seen only as an
    // ordinary user. Mode 0 shuts out even the owner, so this step comes after the checks that
    // need the file readable.
    if (geteuid() != 0) {
        chmod(file.c_str(), 0);
        EXPECT_FALSE(files::FileExists(file));
    }
}

} // namespace
