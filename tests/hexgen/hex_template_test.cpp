#include "hexgen/hex_template.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

TEST(RecordChecksum, KnownRecords) {
    const struct {
        const char* Before;
        const char* After;
    } cases[] = {
        {":00000001FF", ":00000001FF"},          // end-of-file record stays as it is
        {":0300000000F1XX", ":0300000000F10C"},  // sum 244: leading zero kept
        {":0300000000F0XX", ":0300000000F00D"},  // sum 243
        {":0300000000FD00", ":0300000000FD00"},  // sum 256 gives 00
        {":020000FF1AXX", ":020000FF1AE5"},      // sum 283: only the low byte counts
        {":020000040000FA", ":020000040000FA"},
        {":10000000FF0C2500FF0C2600FF0C27000000000077",
         ":10000000FF0C2500FF0C2600FF0C2700000000005D"},  // a wrong checksum is replaced
        {":0", ":0"},                                     // no room for a checksum
    };
    for (const auto& c : cases) {
        std::string record = c.Before;
        UpdateRecordChecksum(record);
        EXPECT_EQ(record, c.After) << c.Before;
    }
}

TEST(RecordChecksum, SumsFrom241To256GiveTwoDigitChecksums0FDownTo00) {
    for (unsigned sum = 241; sum <= 256; ++sum) {
        // byte count 01, address 0000, type 00, one data byte: sum = 1 + data
        const unsigned data = sum - 1;
        char text[32];
        std::snprintf(text, sizeof text, ":01000000%02XZZ", data % 256);
        std::string record = text;
        UpdateRecordChecksum(record);
        char expected[4];
        std::snprintf(expected, sizeof expected, "%02X", 256 - sum % 256 == 256 ? 0 : 256 - sum);
        EXPECT_EQ(record.substr(11), expected) << record;
        EXPECT_TRUE(HasCorrectChecksum(record)) << record;
    }
}

TEST(HexTemplate, LoadsSixtyTwoRecordsAndWritesThemWithCrLf) {
    TemporaryFolder folder;
    auto fixture = FixtureRecords();
    WriteBytes(folder / "Wendalux.txt", JoinRecords(fixture) + ":EXTRA\r\n:MORE\n");
    const TemplateRecords records = ReadTemplate(folder / "Wendalux.txt");
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        EXPECT_EQ(records[n], fixture[n]);
    }
    // Record numbers count from 1, as the template's lines do.
    EXPECT_EQ(records.size(), static_cast<std::size_t>(kTemplateRecordCount));
    EXPECT_THROW(static_cast<void>(records[0]), std::out_of_range);
    EXPECT_THROW(static_cast<void>(records[kTemplateRecordCount + 1]), std::out_of_range);
    WriteBytes(folder / "Wendalux.hex", "an older, longer file that must be replaced entirely");
    WriteImageFile(folder / "Wendalux.hex", records);
    EXPECT_EQ(ReadBytes(folder / "Wendalux.hex"), JoinRecords(fixture));
}

TEST(HexTemplate, AcceptsLfAndCrLineEnds) {
    TemporaryFolder folder;
    auto fixture = FixtureRecords();
    for (const char* end : {"\n", "\r"}) {
        std::string text;
        for (int n = 1; n <= kTemplateRecordCount; ++n) {
            text += fixture[n] + end;
        }
        WriteBytes(folder / "Wendalux.txt", text);
        EXPECT_EQ(HexFileBytes(ReadTemplate(folder / "Wendalux.txt")), JoinRecords(fixture));
    }
}

TEST(HexTemplate, TooFewLinesOrAMissingFileAreNamed) {
    TemporaryFolder folder;
    auto fixture = FixtureRecords();
    std::string text;
    for (int n = 1; n < kTemplateRecordCount; ++n) {
        text += fixture[n] + "\r\n";
    }
    WriteBytes(folder / "Wendalux.txt", text);
    try {
        ReadTemplate(folder / "Wendalux.txt");
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("nur 61 Zeilen"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Wendalux.txt"), std::string::npos);
    }
    EXPECT_THROW(ReadTemplate(folder / "missing.txt"), FileError);
}

TEST(HexTemplate, RefusesFilesAndLinesBeyondTheBoundsNamingThem) {
    TemporaryFolder folder;
    const auto path = folder / "Wendalux.txt";
    FixtureRecordArray longLine = FixtureRecords();
    longLine[7] = ":" + std::string(kMaxRecordChars, '0');
    struct Case {
        std::filesystem::path File;
        std::string Content;  // written to File unless empty
        std::vector<std::string> MessageParts;
    };
    const std::vector<Case> cases = {
        {path,
         std::string(kMaxHexFileBytes + 1, '0'),
         {path.string(), std::to_string(kMaxHexFileBytes)}},  // one line far too long
        {path, JoinRecords(longLine), {path.string(), "Zeile 7", std::to_string(kMaxRecordChars)}},
        {"/dev/zero", "", {"/dev/zero", std::to_string(kMaxHexFileBytes)}},
    };
    for (const Case& c : cases) {
        if (!c.Content.empty()) {
            WriteBytes(c.File, c.Content);
        } else if (!std::filesystem::exists(c.File)) {
            continue;
        }
        try {
            ReadTemplate(c.File);
            ADD_FAILURE() << c.File;
        } catch (const FileError& error) {
            for (const std::string& part : c.MessageParts) {
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
                    << error.what() << " lacks " << part;
            }
        }
    }
    // the longest record Intel HEX allows is accepted
    longLine[7] = ":" + std::string(kMaxRecordChars - 1, '0');
    WriteBytes(path, JoinRecords(longLine));
    EXPECT_EQ(ReadTemplate(path)[7].size(), kMaxRecordChars);
}

}  // namespace
}  // namespace wendalux
