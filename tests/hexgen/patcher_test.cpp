#include "hexgen/patcher.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

// The data characters of a record: from the 10th character to the checksum.
std::string Data(const std::string& record) {
    return record.substr(9, record.size() - 11);
}

class Patcher : public testing::Test {
  protected:
    Patcher() {
        fixture = FixtureRecords();
        for (int n = 1; n <= 62; ++n) {
            state.TemplateLines[n] = fixture[n];
        }
        BuildMorseTable(state.MorseTable);
        state.P1 = 3920;    // 00F50
        state.P2 = 939523;  // E5603
        state.P3 = 1048575;
        state.RDividerCode = "00";
        state.IdentStatus = "aus";
        state.ExternalKeying = true;
    }

    void ExpectOnlyTheseRecordsChanged(std::initializer_list<int> changed) {
        for (int n = 1; n <= 62; ++n) {
            const bool expectChange = std::find(changed.begin(), changed.end(), n) != changed.end();
            if (!expectChange) {
                EXPECT_EQ(state.TemplateLines[n], fixture[n]) << "record " << n;
            }
            EXPECT_TRUE(HasCorrectChecksum(state.TemplateLines[n]) ||
                        state.TemplateLines[n] == fixture[n])
                << "record " << n;
        }
    }

    std::array<std::string, 63> fixture;
    GeneratorState state;
};

TEST_F(Patcher, WritesTheSynthesizerBytesAndShowsTheFourRecords) {
    const std::string display = PatchTemplate(state);
    EXPECT_EQ(Data(state.TemplateLines[52]), "000C25000F0C2600500C270000000000");
    EXPECT_EQ(Data(state.TemplateLines[53]), "FE0C2800560C29000000000000000000");
    EXPECT_EQ(Data(state.TemplateLines[54]), "030C2A00000000000000000000000000");
    EXPECT_EQ(Data(state.TemplateLines[55]), "000C2A00000000000000000000000000");
    for (int n : {52, 53, 54, 55}) {
        EXPECT_TRUE(HasCorrectChecksum(state.TemplateLines[n])) << n;
    }
    EXPECT_EQ(display, state.TemplateLines[52] + state.TemplateLines[53] + state.TemplateLines[54] +
                           state.TemplateLines[55]);
    // external keying on, status "aus": record 12 exactly as read
    EXPECT_EQ(state.TemplateLines[12], fixture[12]);
    ExpectOnlyTheseRecordsChanged({3, 4, 5, 6, 7, 8, 9, 10, 52, 53, 54, 55});
}

TEST_F(Patcher, ExtremeParametersAndBytesThatReadFFAgain) {
    state.P1 = 0;
    state.P2 = 0xFFFFF;  // every placeholder receives FF and must not be found twice
    state.RDividerCode = "70";
    PatchTemplate(state);
    EXPECT_EQ(Data(state.TemplateLines[52]).substr(0, 24), "000C2500000C2600000C2700");
    EXPECT_EQ(Data(state.TemplateLines[53]).substr(0, 16), "FF0C2800FF0C2900");
    EXPECT_EQ(Data(state.TemplateLines[54]).substr(0, 8), "FF0C2A00");
    EXPECT_EQ(Data(state.TemplateLines[55]).substr(0, 8), "700C2A00");
}

TEST_F(Patcher, SwitchesFollowExternalKeyingAndTheExactStatusText) {
    const struct {
        bool External;
        const char* Status;
        const char* Record12Data;
    } cases[] = {
        {true, "aus", "660A0000570A00000000000000000000"},
        {false, "aus", "00000000570A00000000000000000000"},
        {true, "ein", "660A0000000000000000000000000000"},
        {false, "ein", "00000000000000000000000000000000"},
        {true, "Ein", "660A0000570A00000000000000000000"},
        {true, " ein", "660A0000570A00000000000000000000"},
    };
    for (const auto& c : cases) {
        for (int n = 1; n <= 62; ++n) {
            state.TemplateLines[n] = fixture[n];
        }
        state.ExternalKeying = c.External;
        state.IdentStatus = c.Status;
        PatchTemplate(state);
        EXPECT_EQ(Data(state.TemplateLines[12]), c.Record12Data) << c.Status;
        EXPECT_TRUE(HasCorrectChecksum(state.TemplateLines[12]));
    }
}

TEST_F(Patcher, IdentificationBytesLandEachInTheSlotOfItsNumber) {
    EncodeIdentification(state, "a  b");  // B8 00 EA 80: a zero byte inside
    PatchTemplate(state);
    EXPECT_EQ(Data(state.TemplateLines[3]), "B8080008EA0880080008000800080008");
    for (int n = 4; n <= 10; ++n) {
        EXPECT_EQ(state.TemplateLines[n], fixture[n]) << n;
    }

    // 64 bytes fill all eight records; a shorter text afterwards writes only its own bytes
    EncodeIdentification(state, std::string(128, 'E'));
    state.TemplateLines = {};
    for (int n = 1; n <= 62; ++n) {
        state.TemplateLines[n] = fixture[n];
    }
    PatchTemplate(state);
    for (int n = 3; n <= 10; ++n) {
        EXPECT_EQ(Data(state.TemplateLines[n]), "88088808880888088808880888088808") << n;
        EXPECT_TRUE(HasCorrectChecksum(state.TemplateLines[n]));
    }
}

TEST_F(Patcher, WithoutIdentificationTheTableKeepsEverySlot) {
    PatchTemplate(state);
    for (int n = 3; n <= 10; ++n) {
        EXPECT_EQ(state.TemplateLines[n], fixture[n]) << n;
    }
}

TEST_F(Patcher, ChecksumsOfTheIdentificationRecordsAreRecomputedEvenWithoutSlots) {
    state.TemplateLines[5] = ":0400000000000000FF";  // wrong checksum, no slot
    PatchTemplate(state);
    EXPECT_EQ(state.TemplateLines[5], ":0400000000000000FC");
}

TEST_F(Patcher, RefusesParametersOutOfRangeWithoutChangingAnything) {
    const struct {
        double P1;
        double P2;
        const char* Code;
    } cases[] = {{-512, 0, "70"}, {1048576, 0, "00"}, {0, -1, "00"}, {0, 2e6, "00"},
                 {0.5, 0, "00"},  {0, 0, ""},         {0, 0, "7"},   {0, 0, "G0"}};
    for (const auto& c : cases) {
        state.P1 = c.P1;
        state.P2 = c.P2;
        state.RDividerCode = c.Code;
        EXPECT_THROW(PatchTemplate(state), InputError) << c.P1 << " " << c.P2 << " " << c.Code;
        ExpectOnlyTheseRecordsChanged({});
    }
}

TEST_F(Patcher, AMissingPlaceholderNamesRecordAndWordAndChangesNothing) {
    const struct {
        int Record;
        std::string Data;
        bool External;
        const char* Status;
        const char* MessagePart;
    } cases[] = {
        {12, "00000000570A00000000000000000000", false, "aus", "Datensatz 12 das Wort \"660A\""},
        {12, "660A0000000000000000000000000000", true, "ein", "Datensatz 12 das Wort \"570A\""},
        {52, "FF0C2500FF0C26000000000000000000", true, "aus", "Datensatz 52 das Wort \"FF0C\""},
        {55, "00000000000000000000000000000000", true, "aus", "Datensatz 55"},
    };
    for (const auto& c : cases) {
        for (int n = 1; n <= 62; ++n) {
            state.TemplateLines[n] = fixture[n];
        }
        state.TemplateLines[c.Record] = MakeRecord(0, c.Data);
        const TemplateRecords before = state.TemplateLines;
        state.ExternalKeying = c.External;
        state.IdentStatus = c.Status;
        try {
            PatchTemplate(state, "/dir/Wendalux.txt");
            ADD_FAILURE() << c.MessagePart;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.MessagePart), std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find("/dir/Wendalux.txt"), std::string::npos);
        }
        EXPECT_EQ(state.TemplateLines, before);
    }
}

TEST_F(Patcher, PatchingPatchedRecordsFailsWhichIsWhySavingPatchesACopyOfTheRecordsAsRead) {
    PatchTemplate(state);
    EXPECT_THROW(PatchTemplate(state), FileError);  // record 52's first byte no longer reads FF

    TemporaryFolder folder;
    WriteBytes(folder / "Wendalux.txt", JoinRecords(fixture));
    TemplateRecords asRead{};
    LoadTemplate(folder / "Wendalux.txt", asRead);
    const TemplateRecords unpatched = asRead;
    EncodeIdentification(state, "VVV TEST");
    state.IdentStatus = "ein";
    state.ExternalKeying = false;
    const std::string first =
        SaveHexFile(state, asRead, folder / "Wendalux.txt", folder / "out.hex");
    const std::string firstFile = ReadBytes(folder / "out.hex");
    EXPECT_EQ(asRead, unpatched);
    // The template file is not read again: a file replaced or removed in between changes nothing.
    std::filesystem::remove(folder / "Wendalux.txt");
    state.IdentStatus = "aus";  // "externe Morsetaste" between two saves
    state.ExternalKeying = true;
    const std::string second =
        SaveHexFile(state, asRead, folder / "Wendalux.txt", folder / "out.hex");
    EXPECT_EQ(first, second);
    const std::string secondFile = ReadBytes(folder / "out.hex");
    EXPECT_NE(firstFile, secondFile);
    // the second file is what a single patch of the records as read gives for these switches
    GeneratorState fresh = state;
    fresh.TemplateLines = unpatched;
    PatchTemplate(fresh);
    EXPECT_EQ(secondFile, HexFileBytes(fresh.TemplateLines));
    EXPECT_EQ(HexFileBytes(state.TemplateLines), secondFile);
}

TEST_F(Patcher, SaveFailuresWriteNothingAndKeepTheState) {
    TemporaryFolder folder;
    WriteBytes(folder / "out.hex", "earlier");
    const TemplateRecords before = state.TemplateLines;
    TemplateRecords broken{};
    for (int n = 1; n <= 62; ++n) {
        broken[n] = fixture[n];
    }
    broken[53] = MakeRecord(0, "00000000000000000000000000000000");
    try {
        SaveHexFile(state, broken, folder / "Wendalux.txt", folder / "out.hex");
        ADD_FAILURE() << "a record without its placeholder was patched";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find((folder / "Wendalux.txt").string()),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadBytes(folder / "out.hex"), "earlier");
    EXPECT_EQ(state.TemplateLines, before);
    EXPECT_EQ(CountEntries(folder.path()), 1u);
}

}  // namespace
}  // namespace wendalux
