#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/errors.h"
#include "core/number_parser.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using test_support::ReadBytes;
using test_support::TemporaryFolder;
using test_support::WriteBytes;

TEST(SettingsFile, ReferenceLineNotation) {
    const struct {
        double Value;
        const char* Line;
    } cases[] = {
        {25, " 25 "},
        {27.5, " 27.5 "},
        {0, " 0 "},
        {-0.0, " 0 "},
        {-3.25, "-3.25 "},
        {0.5, " 0.5 "},
        {26.999999999999996, " 26.999999999999996 "},  // needs more than 15 digits to read back
        {1e20, " 1E+20 "},
        {std::numeric_limits<double>::infinity(), " 1E+400 "},
    };
    for (const auto& c : cases) {
        const std::string line = FormatReferenceLine(c.Value);
        EXPECT_EQ(line, c.Line);
        EXPECT_EQ(ParseNumber(line), c.Value) << line;
    }
}

TEST(SettingsFile, WritesFourCrLfLinesByteForByte) {
    const Settings settings{25, "144.3", "1.000", "VVV TEST"};
    EXPECT_EQ(SettingsFileBytes(settings), " 25 \r\n144.3\r\n1.000\r\nVVV TEST\r\n");
    const Settings empty{0, "", "", ""};
    EXPECT_EQ(SettingsFileBytes(empty), " 0 \r\n\r\n\r\n\r\n");
}

TEST(SettingsFile, CodePageIsWindows1252WhenPossibleElseUtf8WithByteOrderMark) {
    const Settings german{25, "144,3", "1.000", "Grüße € aus Köln"};
    EXPECT_EQ(SettingsFileBytes(german),
              " 25 \r\n144,3\r\n1.000\r\nGr\xFC\xDF"
              "e \x80 aus K\xF6ln\r\n");
    const Settings greek{25, "144.3", "1.000", "QTH \xCE\xA9 ok"};
    EXPECT_EQ(SettingsFileBytes(greek),
              "\xEF\xBB\xBF 25 \r\n144.3\r\n1.000\r\nQTH \xCE\xA9 ok\r\n");
}

TEST(SettingsFile, RoundTripsEveryTextToTheSameCharacters) {
    TemporaryFolder folder;
    const auto path = folder / "init.txt";
    const Settings cases[] = {
        {25, "144.3", "1.000", "VVV TEST"},
        {27.5, "", "", ""},
        {0.123456789012345, "12,5", "abc", "Grüße, €, Ÿ, \xC2\x81"},
        {-1, "x", "y", "Ω and ö mixed"},
        {25, "\xF0\x9F\x93\xBB", ";", "\xEF\xBF\xBD"},
    };
    for (const Settings& original : cases) {
        SaveSettings(path, original);
        const std::string firstBytes = ReadBytes(path);
        const Settings read = LoadSettings(path);
        EXPECT_EQ(read.ReferenceFrequency, original.ReferenceFrequency);
        EXPECT_EQ(read.FrequencyText, original.FrequencyText);
        EXPECT_EQ(read.CorrectionText, original.CorrectionText);
        EXPECT_EQ(read.IdentText, original.IdentText);
        SaveSettings(path, read);
        EXPECT_EQ(ReadBytes(path), firstBytes);
    }
}

TEST(SettingsFile, ReadsEveryLineEndAndIgnoresLinesAfterTheFourth) {
    const char* variants[] = {
        " 25 \r\n144.3\r\n1.000\r\nVVV\r\n",
        " 25 \n144.3\n1.000\nVVV\n",
        " 25 \r144.3\r1.000\rVVV\r",
        " 25 \r\n144.3\n1.000\rVVV",
        " 25 \r\n144.3\r\n1.000\r\nVVV\r\nextra\r\nmore\r\n",
    };
    for (const char* bytes : variants) {
        const Settings s = ParseSettingsBytes(bytes, "init.txt");
        EXPECT_EQ(s.ReferenceFrequency, 25);
        EXPECT_EQ(s.FrequencyText, "144.3");
        EXPECT_EQ(s.CorrectionText, "1.000");
        EXPECT_EQ(s.IdentText, "VVV");
    }
}

TEST(SettingsFile, FilesOfEarlierVersionsReadAsBefore) {
    // Windows-1252 bytes, commas in the identification, a first line that is not a number.
    const Settings s = ParseSettingsBytes("abc\r\n144,3\r\n0.5\r\nDL1, \xC4\xD6\xDC\r\n", "x");
    EXPECT_EQ(s.ReferenceFrequency, 0);
    EXPECT_EQ(s.FrequencyText, "144,3");
    EXPECT_EQ(s.IdentText, "DL1, \xC3\x84\xC3\x96\xC3\x9C");
    EXPECT_EQ(FormatReferenceLine(s.ReferenceFrequency) + "\r\n", " 0 \r\n");
}

TEST(SettingsFile, InvalidUtf8AfterAByteOrderMarkBecomesReplacementCharacters) {
    const Settings s = ParseSettingsBytes("\xEF\xBB\xBF 25 \r\n1\xFF\r\n\r\n\xC3\r\n", "x");
    EXPECT_EQ(s.ReferenceFrequency, 25);
    EXPECT_EQ(s.FrequencyText, "1\xEF\xBF\xBD");
    EXPECT_EQ(s.IdentText, "\xEF\xBF\xBD");
}

TEST(SettingsFile, TooFewLinesOrAMissingFileIsAFileErrorNamingTheFile) {
    TemporaryFolder folder;
    const auto path = folder / "init.txt";
    const struct {
        const char* Bytes;
        const char* MessagePart;
    } cases[] = {
        {"", "nur 0 Zeilen"},
        {" 25 \r\n144.3\r\n1.000\r\n", "nur 3 Zeilen"},
        {" 25 \r\n144.3\r\n1.000", "nur 3 Zeilen"},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.Bytes);
        try {
            LoadSettings(path);
            ADD_FAILURE() << "accepted " << c.Bytes;
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.MessagePart), std::string::npos) << message;
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        }
    }
    std::filesystem::remove(path);
    try {
        LoadSettings(path);
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("nicht gefunden"), std::string::npos);
        EXPECT_EQ(error.path(), path);
    }
}

TEST(SettingsFile, AFileLargerThanTheBoundIsRefusedUnread) {
    TemporaryFolder folder;
    const auto path = folder / "init.txt";
    // a long identification line is fine up to the bound
    const std::string head = " 25 \r\n144.3\r\n1.000\r\n";
    WriteBytes(path, head + std::string(kMaxSettingsFileBytes - head.size(), 'E'));
    EXPECT_EQ(LoadSettings(path).IdentText.size(), kMaxSettingsFileBytes - head.size());

    WriteBytes(path, head + std::string(kMaxSettingsFileBytes, 'E'));
    for (const std::filesystem::path& file : {path, std::filesystem::path("/dev/zero")}) {
        if (!std::filesystem::exists(file)) {
            continue;
        }
        try {
            LoadSettings(file);
            ADD_FAILURE() << file;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(std::to_string(kMaxSettingsFileBytes)),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(SettingsFile, IdentificationWithLineBreaksComesBackAsItsFirstLine) {
    TemporaryFolder folder;
    const auto path = folder / "init.txt";
    SaveSettings(path, {25, "144.3", "1.000", "VVV\r\nTEST"});
    EXPECT_EQ(ReadBytes(path), " 25 \r\n144.3\r\n1.000\r\nVVV\r\nTEST\r\n");
    EXPECT_EQ(LoadSettings(path).IdentText, "VVV");
}

}  // namespace
}  // namespace wendalux
