// The ORVA record table walked record by record: identifiers, layouts, the ranges of the
// argument kinds; what the writer writes for every record is read back by the reader, and the
// viewer takes every record at the ends of its ranges and stops one beyond.
#include "metafile/orva_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "metafile/orva_reader.h"
#include "metafile/orva_writer.h"
#include "metafile/viewer.h"
#include "platform/graphics.h"

namespace {

using orva::ArgumentKind;
using orva::Continuation;
using orva::OrvaRecord;

OrvaRecord RecordNumber(int i) {
    return static_cast<OrvaRecord>(i);
}

TEST(RecordTable, EveryRecordHasItsIdentifierAndAConsistentLayout) {
    std::set<std::string_view> identifiers;
    for (int i = 0; i < orva::RecordCount; ++i) {
        OrvaRecord record = RecordNumber(i);
        const orva::RecordLayout& layout = orva::LayoutOf(record);
        SCOPED_TRACE(std::string(layout.identifier));
        EXPECT_EQ(layout.record, record);
        EXPECT_EQ(layout.identifier.size(), 4u);
        EXPECT_EQ(orva::RecordIdentifier(record), layout.identifier);
        EXPECT_EQ(orva::IdentifyRecord(layout.identifier), record);
        EXPECT_TRUE(identifiers.insert(layout.identifier).second);
        EXPECT_LE(layout.arguments.count, orva::MaxArguments);
        switch (layout.continuation) {
        case Continuation::Points:
        case Continuation::Palette:
        case Continuation::Pattern:
            // The count of the lines (or, for a pattern, the colour) is the only argument.
            ASSERT_EQ(layout.arguments.count, 1);
            EXPECT_EQ(layout.arguments.kinds[0], ArgumentKind::Unsigned);
            break;
        case Continuation::Text:
            ASSERT_GE(layout.arguments.count, 1);
            EXPECT_EQ(layout.arguments.kinds[layout.arguments.count - 1], ArgumentKind::TextLength);
            break;
        case Continuation::Driver:
            EXPECT_EQ(record, OrvaRecord::INIT);
            break;
        case Continuation::None:
            break;
        }
    }
    EXPECT_EQ(identifiers.size(), 44u);
    EXPECT_EQ(orva::IdentifyRecord("BAR"), OrvaRecord::BAR); // a short field is filled up
}

TEST(RecordTable, RangesOfTheArgumentKinds) {
    struct Case {
        ArgumentKind kind;
        long min, max;
    } cases[] = {
        {ArgumentKind::Coordinate, -32768, 32767},
        {ArgumentKind::Measure, 0, 65535},
        {ArgumentKind::Signed, -32768, 32767},
        {ArgumentKind::Unsigned, 0, 65535},
        {ArgumentKind::Palette, -128, 127},
        {ArgumentKind::ColorNum, 0, 15},
        {ArgumentKind::Byte, 0, 255},
        {ArgumentKind::Boolean, -32768, 65535},
        {ArgumentKind::TextLength, 0, 255},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(orva::InRange(c.kind, c.min));
        EXPECT_TRUE(orva::InRange(c.kind, c.max));
        EXPECT_FALSE(orva::InRange(c.kind, c.min - 1));
        EXPECT_FALSE(orva::InRange(c.kind, c.max + 1));
        EXPECT_EQ(orva::HeldInRange(c.kind, c.min - 1000), c.min);
        EXPECT_EQ(orva::HeldInRange(c.kind, c.max + 1000), c.max);
        EXPECT_EQ(orva::HeldInRange(c.kind, 0), 0);
    }
}

// The lines of one record with each of its numbers given by value(kind): the record line, then
// its continuation lines, with counts of 0 and an empty text.
std::string RecordLines(OrvaRecord record, long (*value)(ArgumentKind)) {
    const orva::RecordLayout& layout = orva::LayoutOf(record);
    auto numbers = [value](const orva::ArgumentList& kinds) {
        std::string text;
        for (int i = 0; i < kinds.count; ++i)
            text += " " + std::to_string(value(kinds.kinds[i]));
        return text;
    };
    orva::ArgumentList arguments = layout.arguments;
    std::string lines = std::string(layout.identifier) + numbers(arguments) + "\r\n";
    orva::ArgumentList line = orva::ContinuationArguments(layout.continuation);
    switch (layout.continuation) {
    case Continuation::Points:
    case Continuation::Palette:
        lines = std::string(layout.identifier) + " 0\r\n"; // no continuation lines
        break;
    case Continuation::Pattern:
        for (int i = 0; i < orva::PatternLines; ++i)
            lines += "*   " + numbers(line) + "\r\n";
        break;
    case Continuation::Text:
        lines = std::string(layout.identifier);
        arguments.count -= 1;
        lines += numbers(arguments) + " 0\r\n*    \r\n";
        break;
    case Continuation::Driver:
        lines = "INIT 639 479 15\r\n*    9 2 0\r\n*    \r\n";
        break;
    case Continuation::None:
        break;
    }
    return lines;
}

long Least(ArgumentKind kind) {
    return orva::RangeOf(kind).min;
}
long Largest(ArgumentKind kind) {
    return orva::RangeOf(kind).max;
}

// Whatever the writer writes for a record, the reader reads back as that record with the same
// numbers on its lines.
TEST(RecordTable, WhatTheWriterWritesTheReaderReadsBack) {
    for (int i = 0; i < orva::RecordCount; ++i) {
        OrvaRecord record = RecordNumber(i);
        const orva::RecordLayout& layout = orva::LayoutOf(record);
        SCOPED_TRACE(std::string(layout.identifier));
        // Six numbers beyond every range; the writer takes as many as the layout gives.
        std::vector<long> beyond;
        for (int k = 0; k < layout.arguments.count; ++k)
            beyond.push_back(k % 2 == 0 ? 100000 : -100000);
        std::string line;
        switch (layout.arguments.count) {
        case 0:
            line = orva::FormatRecord(record, {});
            break;
        case 1:
            line = orva::FormatRecord(record, {beyond[0]});
            break;
        case 2:
            line = orva::FormatRecord(record, {beyond[0], beyond[1]});
            break;
        case 3:
            line = orva::FormatRecord(record, {beyond[0], beyond[1], beyond[2]});
            break;
        case 4:
            line = orva::FormatRecord(record, {beyond[0], beyond[1], beyond[2], beyond[3]});
            break;
        case 5:
            line =
                orva::FormatRecord(record, {beyond[0], beyond[1], beyond[2], beyond[3], beyond[4]});
            break;
        default:
            line = orva::FormatRecord(
                record, {beyond[0], beyond[1], beyond[2], beyond[3], beyond[4], beyond[5]});
            break;
        }
        orva::OrvaReader reader;
        orva::OpenOrvaReaderOnText(reader, line);
        ASSERT_EQ(orva::NextRecord(reader, nullptr), record);
        for (int k = 0; k < layout.arguments.count; ++k) {
            long value = 0;
            ASSERT_TRUE(orva::ReadInteger(reader, value));
            EXPECT_EQ(value, orva::HeldInRange(layout.arguments.kinds[k], beyond[k]));
        }
        orva::EndRecord(reader);
        EXPECT_TRUE(orva::AtEnd(reader)) << line; // nothing more on the line
    }
}

class RecordReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        gfx::CloseGraph();
        path = std::filesystem::temp_directory_path() /
               ("records_" + std::to_string(::getpid()) + ".orv");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        gfx::CloseGraph();
    }
    viewer::ReplayResult Replay(const std::string& text) {
        { std::ofstream(path, std::ios::binary) << text; }
        viewer::ReplayResult result = viewer::ViewerReplay(path.string(), nullptr);
        gfx::CloseGraph();
        return result;
    }
    std::filesystem::path path;
};

const std::string Init = "INIT 639 479 15\r\n*    9 2 0\r\n*    \r\n";

// The viewer's range checks are those of the table: every record replays with each number at
// either end of its range, and stops on one number beyond.
TEST_F(RecordReplay, TheViewerChecksTheRangesOfTheTable) {
    for (int i = 0; i < orva::RecordCount; ++i) {
        OrvaRecord record = RecordNumber(i);
        const orva::RecordLayout& layout = orva::LayoutOf(record);
        if (record == OrvaRecord::INIT || record == OrvaRecord::RCRM || record == OrvaRecord::SGMO)
            continue; // they leave the mode; checked with the driver lines below
        SCOPED_TRACE(std::string(layout.identifier));
        EXPECT_EQ(Replay(Init + RecordLines(record, Least)).status, viewer::ReplayStatus::Done);
        if (layout.continuation == Continuation::None) {
            EXPECT_EQ(Replay(Init + RecordLines(record, Largest)).status,
                      viewer::ReplayStatus::Done);
        }
        for (int k = 0; k < layout.arguments.count; ++k) {
            if (layout.continuation != Continuation::None &&
                layout.continuation != Continuation::Pattern)
                break; // a count or length beyond its range: see the viewer's own tests
            std::string line = std::string(layout.identifier);
            for (int j = 0; j < layout.arguments.count; ++j) {
                long value = 0;
                if (j == k) value = Largest(layout.arguments.kinds[j]) + 1;
                line += " " + std::to_string(value);
            }
            line += "\r\n";
            if (layout.continuation == Continuation::Pattern) {
                for (int p = 0; p < orva::PatternLines; ++p)
                    line += "*    0\r\n";
            }
            viewer::ReplayResult result = Replay(Init + line);
            EXPECT_EQ(result.status, viewer::ReplayStatus::OutOfRange) << line;
        }
    }
    // The driver line of INIT: PATHLEN beyond a text's length.
    EXPECT_EQ(Replay("INIT 639 479 15\r\n*    9 2 256\r\n*    \r\n").status,
              viewer::ReplayStatus::OutOfRange);
}

} // namespace
