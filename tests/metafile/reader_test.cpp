// Tests of the ORVA reader: identifiers, numbers, texts, continuation lines, line counting,
// format errors, the end of the file and streaming across buffer boundaries.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metafile/orva_reader.h"

using orva::OrvaReader;
using orva::OrvaRecord;

namespace {

// Collects what a reader writes to its message output.
struct Messages {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&text, &size);
    ~Messages() {
        std::fclose(file);
        std::free(text);
    }
    std::string Read() {
        std::fflush(file);
        return std::string(text, size);
    }
};

// Every record the reader meets, with its identifier, and the line it starts on; arguments
// are read as integers up to the end of the line.
std::vector<std::string> Records(const std::string& text, std::FILE* messages) {
    OrvaReader reader;
    orva::OpenOrvaReaderOnText(reader, text);
    std::vector<std::string> seen;
    for (OrvaRecord r; (r = orva::NextRecord(reader, messages)) != OrvaRecord::End;) {
        seen.push_back(reader.ID + "@" + std::to_string(reader.LCOUNT));
        orva::EndRecord(reader);
    }
    return seen;
}

TEST(OrvaReader, RecognisesEveryRecordIdentifier) {
    const char* identifiers[] = {
        "ARC ", "BAR ", "BAR3", "CIRC", "CLRD", "CLRV", "DPOL", "ELLI", "FELL", "FPOL", "FLOD",
        "GETI", "GDEF", "INIT", "LINE", "LINT", "LINR", "MOVT", "MOVR", "TEXT", "TEXY", "PIES",
        "PUTI", "PIXL", "RECT", "RCRM", "SECT", "SACP", "SAPA", "SASR", "SBKC", "SCOL", "SGMO",
        "STLS", "SPAL", "SRGB", "STJU", "STST", "SUCS", "STVP", "SVPA", "SWMO", "SFST", "SFPA"};
    ASSERT_EQ(std::size(identifiers), static_cast<std::size_t>(orva::RecordCount));
    std::vector<bool> seen(orva::RecordCount, false);
    for (const char* id : identifiers) {
        OrvaRecord r = orva::IdentifyRecord(id);
        ASSERT_LT(static_cast<int>(r), orva::RecordCount) << id;
        EXPECT_FALSE(seen[static_cast<int>(r)]) << id;
        seen[static_cast<int>(r)] = true;
        EXPECT_EQ(orva::RecordIdentifier(r), id);
    }
    for (const char* other : {";   ", "!P  ", "!M  ", "!H  ", "!S  ", "!B  ", "!C  ", ";"}) {
        EXPECT_EQ(orva::IdentifyRecord(other), OrvaRecord::Comment) << other;
    }
    EXPECT_EQ(orva::IdentifyRecord("*   "), OrvaRecord::Continuation);
    EXPECT_EQ(orva::IdentifyRecord("BAR"), OrvaRecord::BAR); // a short field is filled up
    for (const char* bad : {"bar ", "XXXX", "", "!X  ", " BAR", "BAR  "}) {
        EXPECT_EQ(orva::IdentifyRecord(bad), OrvaRecord::Unknown) << bad;
    }
}

TEST(OrvaReader, ReadsArgumentsWhateverSeparatesThem) {
    // Any separator character; one blank, several blanks, tabs: the same numbers.
    for (const char* line :
         {"LINE 1 -2 30 4\r\n", "LINEx1   -2\t\t30 \t 4\r\n", "LINE\t1 -2 30 4\r\n"}) {
        OrvaReader reader;
        orva::OpenOrvaReaderOnText(reader, line);
        ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::LINE) << line;
        long v[4] = {};
        for (long& value : v)
            EXPECT_TRUE(orva::ReadInteger(reader, value));
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], -2);
        EXPECT_EQ(v[2], 30);
        EXPECT_EQ(v[3], 4);
        orva::EndRecord(reader);
        EXPECT_EQ(reader.LCOUNT, 2);
        EXPECT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::End);
    }
}

TEST(OrvaReader, BooleansAndRealNumbers) {
    OrvaReader reader;
    orva::OpenOrvaReaderOnText(reader, "STVP 0 0 9 9 2\r\nSTST 0 0 1 8.5 -1e1\r\n");
    ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::STVP);
    long skip = 0;
    for (int i = 0; i < 4; ++i)
        orva::ReadInteger(reader, skip);
    bool clip = false;
    EXPECT_TRUE(orva::ReadBoolean(reader, clip));
    EXPECT_TRUE(clip); // any nonzero value is true
    orva::EndRecord(reader);
    ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::STST);
    double v[5] = {};
    for (double& value : v)
        EXPECT_TRUE(orva::ReadNumber(reader, value));
    EXPECT_DOUBLE_EQ(v[3], 8.5);
    EXPECT_DOUBLE_EQ(v[4], -10);
}

TEST(OrvaReader, UnreadableNumberStopsReadingWithItsLine) {
    struct Case {
        const char* text;
        bool real;
    };
    for (Case c : {Case{"SCOL 1\r\nLINE 1 2 x3 4\r\nSCOL 2\r\n", false},
                   Case{"SCOL 1\r\nLINE 1 2 3.5 4\r\nSCOL 2\r\n", false},
                   Case{"SCOL 1\r\nLINE 1 2 99999999999999999999999 4\r\nSCOL 2\r\n", false},
                   Case{"SCOL 1\r\nLINE 1 2 3.5.1 4\r\nSCOL 2\r\n", true},
                   Case{"SCOL 1\r\nLINE 1 2 1e999 4\r\nSCOL 2\r\n", true},
                   Case{"SCOL 1\r\nLINE 1 2 - 4\r\nSCOL 2\r\n", true}}) {
        OrvaReader reader;
        orva::OpenOrvaReaderOnText(reader, c.text);
        ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::SCOL);
        orva::EndRecord(reader);
        ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::LINE);
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
            double real = 0;
            long integer = 0;
            ok = (c.real ? orva::ReadNumber(reader, real) : orva::ReadInteger(reader, integer)) &&
                 ok;
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_TRUE(reader.failed);
        EXPECT_EQ(reader.failedLine, 2);
        EXPECT_EQ(orva::ReadProblem(reader).reason.rfind(
                      "Unreadable number in ORVA file at line no.2: ", 0),
                  0u)
            << orva::ReadProblem(reader).reason;
        EXPECT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::End); // sticky: no more records
    }
}

TEST(OrvaReader, FormatErrorsNameTheTrueLine) {
    Messages messages;
    std::string text = "INIT 639 479 15\r\n*    9 2 0\r\n*    \r\n" // lines 1-3
                       "SFPA 15\r\n*    1\r\n*    2\r\n*    3\r\n*    4\r\n*    5\r\n"
                       "*    6\r\n*    7\r\n*    8\r\n" // lines 4-12
                       "ABCD 1 2\r\n"                   // line 13
                       "*    stray continuation\r\n"    // line 14
                       "SCOL 3\r\n";                    // line 15
    OrvaReader reader;
    orva::OpenOrvaReaderOnText(reader, text);
    ASSERT_EQ(orva::NextRecord(reader, messages.file), OrvaRecord::INIT);
    long v = 0;
    for (int i = 0; i < 3; ++i)
        orva::ReadInteger(reader, v);
    orva::ReadContinuation(reader);
    for (int i = 0; i < 3; ++i)
        orva::ReadInteger(reader, v);
    EXPECT_EQ(orva::ReadTextArgument(reader, 0), "");
    orva::EndRecord(reader);
    EXPECT_EQ(reader.LCOUNT, 4);
    ASSERT_EQ(orva::NextRecord(reader, messages.file), OrvaRecord::SFPA);
    orva::ReadInteger(reader, v);
    for (int i = 1; i <= 8; ++i) {
        orva::ReadContinuation(reader);
        orva::ReadInteger(reader, v);
        EXPECT_EQ(v, i);
    }
    orva::EndRecord(reader);
    EXPECT_EQ(reader.LCOUNT, 13);
    ASSERT_EQ(orva::NextRecord(reader, messages.file), OrvaRecord::SCOL);
    EXPECT_EQ(reader.LCOUNT, 15);
    EXPECT_EQ(messages.Read(), "Format error in ORVA file at line no.13 ID:ABCD\n"
                               "Format error in ORVA file at line no.14 ID:*   \n");
}

TEST(OrvaReader, CommentLinesAreSkippedWhole) {
    Messages messages;
    std::string text = ";   a comment: LINE 1 2 3 4\r\n"
                       "!P  note\r\n"
                       ";\r\n"
                       "!C  \r\n"
                       "SCOL 1\r\n"
                       "\r\n"
                       "RCRM \r\n";
    EXPECT_EQ(Records(text, messages.file), (std::vector<std::string>{"SCOL@5", "RCRM@7"}));
    // The empty line is the one format error, with the identifier as read: nothing.
    EXPECT_EQ(messages.Read(), "Format error in ORVA file at line no.6 ID:\n");
}

TEST(OrvaReader, TextArguments) {
    struct Case {
        long length;
        const char* line;
        const char* expected;
    };
    for (Case c : {Case{0, "*    ", ""}, Case{3, "*    abcdef", "abc"}, Case{9, "*    ab", "ab"},
                   Case{4, "*    a (b", "a (b"}, Case{-2, "*    ab", ""}, Case{5, "*", ""}}) {
        OrvaReader reader;
        orva::OpenOrvaReaderOnText(reader, "TEXT " + std::to_string(c.length) + "\r\n" + c.line +
                                               "\r\nSCOL 1\r\n");
        ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::TEXT);
        long length = 0;
        orva::ReadInteger(reader, length);
        EXPECT_EQ(orva::ReadTextArgument(reader, length), c.expected) << c.line;
        orva::EndRecord(reader);
        EXPECT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::SCOL);
        EXPECT_EQ(reader.LCOUNT, 3);
    }
    // A text line longer than 255 characters gives 255; the rest is skipped with the line.
    OrvaReader reader;
    orva::OpenOrvaReaderOnText(reader,
                               "TEXT 300\r\n*    " + std::string(300, 'x') + "\r\nSCOL 1\r\n");
    ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::TEXT);
    long length = 0;
    orva::ReadInteger(reader, length);
    EXPECT_EQ(orva::ReadTextArgument(reader, length), std::string(255, 'x'));
    orva::EndRecord(reader);
    EXPECT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::SCOL);
}

TEST(OrvaReader, EndOfFileInsideARecordGivesZerosAndEmptyText) {
    struct Case {
        const char* text;
        long x, y, length;
    };
    for (Case c : {Case{"TEXY 5", 5, 0, 0}, Case{"TEXY 5 7 3\r\n", 5, 7, 3},
                   Case{"TEXY 5 7 3\r\n*", 5, 7, 3}, Case{"TEXY 5\x1a 7 3\r\n*    abc", 5, 0, 0}}) {
        OrvaReader reader;
        orva::OpenOrvaReaderOnText(reader, c.text);
        ASSERT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::TEXY);
        long v[3] = {1, 1, 1};
        for (long& value : v)
            EXPECT_TRUE(orva::ReadInteger(reader, value));
        EXPECT_EQ(v[0], c.x) << c.text;
        EXPECT_EQ(v[1], c.y) << c.text;
        EXPECT_EQ(v[2], c.length) << c.text;
        EXPECT_EQ(orva::ReadTextArgument(reader, v[2]), "") << c.text;
        orva::EndRecord(reader);
        EXPECT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::End);
        EXPECT_FALSE(reader.failed);
    }
}

TEST(OrvaReader, CtrlZEndsTheFile) {
    EXPECT_EQ(Records("SCOL 1\r\n\x1aSCOL 2\r\n", nullptr), (std::vector<std::string>{"SCOL@1"}));
}

TEST(OrvaReader, LoneLineFeedsAndCarriageReturnsEndLines) {
    Messages messages;
    EXPECT_EQ(Records("SCOL 1\nSCOL 2\rSCOL 3\r\n\nXXXX\nSCOL 4", messages.file),
              (std::vector<std::string>{"SCOL@1", "SCOL@2", "SCOL@3", "SCOL@6"}));
    EXPECT_EQ(messages.Read(), "Format error in ORVA file at line no.4 ID:\n"
                               "Format error in ORVA file at line no.5 ID:XXXX\n");
}

TEST(OrvaReader, StreamsLargeFilesAcrossBufferBoundaries) {
    // Lines of varying length put line ends, numbers and identifiers on every buffer edge.
    std::string path = testing::TempDir() + "orva_reader_stream.orv";
    long lines = 0, sum = 0;
    {
        std::ofstream file(path, std::ios::binary);
        for (long i = 0; i < 40000; ++i) {
            file << "LINE " << i << std::string(static_cast<std::size_t>(i % 7), ' ') << " -"
                 << (i % 13) << " 0 0\r\n";
            sum += i - (i % 13);
            ++lines;
        }
        file << "BAD!\r\n";
    }
    Messages messages;
    OrvaReader reader;
    ASSERT_EQ(orva::OpenOrvaReader(reader, path).reason, "");
    long total = 0, records = 0;
    for (OrvaRecord r; (r = orva::NextRecord(reader, messages.file)) != OrvaRecord::End;) {
        long a = 0, b = 0;
        orva::ReadInteger(reader, a);
        orva::ReadInteger(reader, b);
        total += a + b;
        ++records;
        orva::EndRecord(reader);
    }
    EXPECT_EQ(records, lines);
    EXPECT_EQ(total, sum);
    EXPECT_EQ(messages.Read(), "Format error in ORVA file at line no.40001 ID:BAD!\n");
    orva::CloseOrvaReader(reader);
    std::remove(path.c_str());
}

TEST(OrvaReader, FilesThatCannotBeOpened) {
    OrvaReader reader;
    EXPECT_TRUE(orva::OpenOrvaReader(reader, testing::TempDir() + "no-such-file.orv"));
    EXPECT_TRUE(orva::AtEnd(reader));
    EXPECT_TRUE(orva::OpenOrvaReader(reader, testing::TempDir())); // a directory
    EXPECT_EQ(orva::NextRecord(reader, nullptr), OrvaRecord::End);
}

} // namespace
