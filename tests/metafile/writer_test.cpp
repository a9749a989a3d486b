// The ORVA writer: line layout, number encodings, and what happens when the file fails.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>

#include "metafile/orva_writer.h"
#include "tests/support/safe_writing_cases.h"
#include "tests/support/files.h"

namespace {

using orva::OrvaRecord;

TEST(OrvaWriterFormat, IdentifierPaddedToFourThenOneBlank) {
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::BAR, {1, 2, 3, 4}), "BAR  1 2 3 4\r\n");
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::LINT, {-5, 0}), "LINT -5 0\r\n");
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::CLRV, {}), "CLRV \r\n");
    EXPECT_EQ(orva::FormatContinuation(OrvaRecord::DPOL, {640, -480}), "*    640 -480\r\n");
    EXPECT_EQ(orva::FormatContinuationText(""), "*    \r\n");
    EXPECT_EQ(orva::FormatContinuationText("EcoRI  7.5"), "*    EcoRI  7.5\r\n");
    // A line end or Ctrl-Z inside a text would end the line or the file for a reader.
    EXPECT_EQ(orva::FormatContinuationText("a\rb\nc\x1a"
                                           "d"),
              "*    a b c d\r\n");
}

// Each number is held in the range of its kind in the record table.
TEST(OrvaWriterFormat, NumbersAreHeldInTheRangesOfTheirKinds) {
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::CIRC, {40000, -40000, -1}), "CIRC 32767 -32768 0\r\n");
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::SPAL, {20, 200}), "SPAL 15 127\r\n");
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::STVP, {0, 0, 10, 10, 70000}),
              "STVP 0 0 10 10 65535\r\n");
    EXPECT_EQ(orva::FormatRecord(OrvaRecord::TEXT, {300}), "TEXT 255\r\n");
    EXPECT_EQ(orva::FormatContinuation(OrvaRecord::SAPA, {-200}), "*    -128\r\n");
    EXPECT_EQ(orva::FormatContinuation(OrvaRecord::SFPA, {256}), "*    255\r\n");
    EXPECT_EQ(orva::FormatContinuation(OrvaRecord::INIT, {-40000, 3, 999}),
              "*    -32768 3 255\r\n");
}

// A record written with another count of numbers than its layout gives could not be read back.
TEST(OrvaWriterFormat, AWrongCountOfNumbersFailsTheRecording) {
    std::string dir = testsupport::FreshFolder("orva_writer");
    orva::OrvaWriter writer;
    ASSERT_EQ(orva::OpenWriter(writer, dir + "/pic.orv").reason, "");
    orva::WriteRecord(writer, OrvaRecord::LINE, {1, 2, 3, 4});
    EXPECT_FALSE(writer.problem);
    orva::WriteRecord(writer, OrvaRecord::LINE, {1, 2, 3});
    EXPECT_EQ(writer.problem.reason, "LINE given 3 numbers");
    EXPECT_TRUE(orva::CloseWriter(writer));
    EXPECT_FALSE(std::filesystem::exists(dir + "/pic.orv"));
    std::filesystem::remove_all(dir);
}

TEST(OrvaWriterFile, WritesRecordsAndReplacesTheFileOnClose) {
    std::string dir = testsupport::FreshFolder("orva_writer");
    std::string path = dir + "/pic.orv";
    { std::ofstream(path) << "old contents"; }
    orva::OrvaWriter writer;
    ASSERT_EQ(orva::OpenWriter(writer, path).reason, "");
    orva::WriteRecord(writer, OrvaRecord::TEXY, {10, -2, 3});
    orva::WriteContinuationText(writer, "abc");
    // Until the recording is complete the old file stays as it was.
    EXPECT_EQ(testsupport::ReadFile(path), "old contents");
    EXPECT_EQ(orva::CloseWriter(writer).reason, "");
    EXPECT_EQ(testsupport::ReadFile(path), "TEXY 10 -2 3\r\n*    abc\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1); // no temp file
    std::filesystem::remove_all(dir);
}

TEST(OrvaWriterFile, FileThatCannotBeCreatedIsReportedAndWritesAreSkipped) {
    orva::OrvaWriter writer;
    EXPECT_TRUE(orva::OpenWriter(writer, "/nonexistent-dir/x/pic.orv"));
    EXPECT_TRUE(writer.problem);
    orva::WriteRecord(writer, OrvaRecord::CLRV, {}); // harmless
    EXPECT_TRUE(orva::CloseWriter(writer));
}

TEST(OrvaWriterFile, FailedWriteKeepsTheOldFileAndIsReported) {
    std::string dir = testsupport::FreshFolder("orva_writer");
    std::string path = dir + "/pic.orv";
    { std::ofstream(path) << "old contents"; }
    // A file-size limit makes the writes fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    orva::OrvaWriter writer;
    bool opened = !orva::OpenWriter(writer, path);
    for (int i = 0; i < 200; ++i)
        orva::WriteRecord(writer, OrvaRecord::LINE, {i, i, 600, 400});
    bool closed = !orva::CloseWriter(writer);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(closed);
    EXPECT_EQ(testsupport::ReadFile(path), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

TEST(OrvaWriterFile, PassesTheCasesOfEveryWriter) {
    std::string dir = testsupport::FreshFolder("orva_writer");
    safe_writing_test::ExpectSafeWriting(
        [](const std::string& name) {
            orva::OrvaWriter writer;
            static_cast<void>(orva::OpenWriter(writer, name)); // CloseWriter says it again
            orva::WriteRecord(writer, OrvaRecord::LINE, {0, 0, 600, 400});
            return !orva::CloseWriter(writer);
        },
        dir);
    std::filesystem::remove_all(dir);
}

} // namespace
