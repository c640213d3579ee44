#include "hexgen/patcher.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

// The data characters of a record: from the 10th character to the checksum.
std::string Data(const std::string& record) {
    return record.substr(kRecordDataStart, record.size() - kRecordDataStart - 2);
}

// The worked example: P1 00F50, P2 E5603, divider code 00; external keying on and the
// identification off, so record 12 stays as read.
PatchValues WorkedExampleValues() {
    PatchValues values;
    values.P1 = 3920;
    values.P2 = 939523;
    values.DividerCode = 0x00;
    values.ExternalKeying = true;
    return values;
}

PatchValues Synthesizer(std::uint32_t p1, std::uint32_t p2, std::uint8_t code) {
    PatchValues values = WorkedExampleValues();
    values.P1 = p1;
    values.P2 = p2;
    values.DividerCode = code;
    return values;
}

class Patcher : public testing::Test {
  protected:
    // Every record outside changed is the fixture's; every record has a correct checksum or is
    // the fixture's.
    void ExpectOnlyTheseRecordsChanged(const TemplateRecords& patched,
                                       std::initializer_list<int> changed) {
        for (int n = 1; n <= kTemplateRecordCount; ++n) {
            if (std::find(changed.begin(), changed.end(), n) == changed.end()) {
                EXPECT_EQ(patched[n], fixture[n]) << "record " << n;
            }
            EXPECT_TRUE(HasCorrectChecksum(patched[n]) || patched[n] == fixture[n])
                << "record " << n;
        }
    }

    TemplateRecords Patch(const PatchValues& values) {
        return PatchRecords(fixture, values, "Wendalux.txt");
    }

    const TemplateRecords fixture = FixtureTemplate();
};

TEST_F(Patcher, WritesTheSynthesizerBytesAndLeavesTheTemplateAlone) {
    const TemplateRecords patched = Patch(WorkedExampleValues());
    EXPECT_EQ(Data(patched[kP1Record]), "000C25000F0C2600500C270000000000");
    EXPECT_EQ(Data(patched[kP2Record]), "FE0C2800560C29000000000000000000");
    EXPECT_EQ(Data(patched[kP2LowRecord]), "030C2A00000000000000000000000000");
    EXPECT_EQ(Data(patched[kDividerRecord]), "000C2A00000000000000000000000000");
    for (int n = kFirstSynthesizerRecord; n <= kLastSynthesizerRecord; ++n) {
        EXPECT_TRUE(HasCorrectChecksum(patched[n])) << n;
    }
    EXPECT_EQ(SynthesizerRecordsText(patched), patched[kP1Record] + patched[kP2Record] +
                                                   patched[kP2LowRecord] + patched[kDividerRecord]);
    EXPECT_EQ(patched[kSwitchRecord], fixture[kSwitchRecord]);
    ExpectOnlyTheseRecordsChanged(
        patched, {3, 4, 5, 6, 7, 8, 9, 10, kP1Record, kP2Record, kP2LowRecord, kDividerRecord});
    EXPECT_EQ(fixture, FixtureTemplate());
}

TEST_F(Patcher, ExtremeParametersAndBytesThatReadFFAgain) {
    // every placeholder receives FF and must not be found twice
    const TemplateRecords patched = Patch(Synthesizer(0, 0xFFFFF, 0x70));
    EXPECT_EQ(Data(patched[kP1Record]).substr(0, 24), "000C2500000C2600000C2700");
    EXPECT_EQ(Data(patched[kP2Record]).substr(0, 16), "FF0C2800FF0C2900");
    EXPECT_EQ(Data(patched[kP2LowRecord]).substr(0, 8), "FF0C2A00");
    EXPECT_EQ(Data(patched[kDividerRecord]).substr(0, 8), "700C2A00");
}

TEST_F(Patcher, SwitchesFollowExternalKeyingAndTheIdentification) {
    const struct {
        bool External;
        bool Ident;
        const char* Record12Data;
    } cases[] = {
        {true, false, "660A0000570A00000000000000000000"},
        {false, false, "00000000570A00000000000000000000"},
        {true, true, "660A0000000000000000000000000000"},
        {false, true, "00000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        PatchValues values = WorkedExampleValues();
        values.ExternalKeying = c.External;
        values.IdentEnabled = c.Ident;
        const TemplateRecords patched = Patch(values);
        EXPECT_EQ(Data(patched[kSwitchRecord]), c.Record12Data) << c.External << c.Ident;
        EXPECT_TRUE(HasCorrectChecksum(patched[kSwitchRecord]));
    }
}

TEST_F(Patcher, IdentificationBytesLandEachInTheSlotOfItsNumber) {
    PatchValues values = WorkedExampleValues();
    values.IdentBytes = {0xB8, 0x00, 0xEA, 0x80};  // "a  b": a zero byte inside
    TemplateRecords patched = Patch(values);
    EXPECT_EQ(Data(patched[3]), "B8080008EA0880080008000800080008");
    for (int n = 4; n <= kLastIdentRecord; ++n) {
        EXPECT_EQ(patched[n], fixture[n]) << n;
    }

    // 64 bytes fill all eight records; bytes beyond the last slot are not written
    values.IdentBytes.assign(kIdentSlotCount + 3, 0x88);
    patched = Patch(values);
    for (int n = kFirstIdentRecord; n <= kLastIdentRecord; ++n) {
        EXPECT_EQ(Data(patched[n]), "88088808880888088808880888088808") << n;
        EXPECT_TRUE(HasCorrectChecksum(patched[n]));
    }
    ExpectOnlyTheseRecordsChanged(
        patched, {3, 4, 5, 6, 7, 8, 9, 10, kP1Record, kP2Record, kP2LowRecord, kDividerRecord});
}

TEST_F(Patcher, WithoutIdentificationTheTableKeepsEverySlot) {
    const TemplateRecords patched = Patch(WorkedExampleValues());
    for (int n = kFirstIdentRecord; n <= kLastIdentRecord; ++n) {
        EXPECT_EQ(patched[n], fixture[n]) << n;
    }
}

TEST_F(Patcher, ChecksumsOfTheIdentificationRecordsAreRecomputedEvenWithoutSlots) {
    TemplateRecords records = fixture;
    records[5] = ":0400000000000000FF";  // wrong checksum, no slot
    const TemplateRecords patched = PatchRecords(records, WorkedExampleValues(), "Wendalux.txt");
    EXPECT_EQ(patched[5], ":0400000000000000FC");
}

TEST_F(Patcher, RefusesParametersBeyondFiveDigits) {
    for (const PatchValues& values : {Synthesizer(1048576, 0, 0), Synthesizer(0, 0x200000, 0)}) {
        EXPECT_THROW(Patch(values), InputError) << values.P1 << " " << values.P2;
    }
    EXPECT_NO_THROW(Patch(Synthesizer(1048575, 1048575, 0)));
}

TEST_F(Patcher, AMissingWordNamesTemplateRecordAndWord) {
    const struct {
        int Record;
        std::string Data;
        bool External;
        bool Ident;
        const char* Message;
    } cases[] = {
        {12, "00000000570A00000000000000000000", false, false,
         "Datensatz 12 das Wort \"660A\" (Schalter für externe Tastung)"},
        {12, "660A0000000000000000000000000000", true, true,
         "Datensatz 12 das Wort \"570A\" (Schalter für Kennung)"},
        {kP1Record, "FF0C2500FF0C26000000000000000000", true, false,
         "Datensatz 52 das Wort \"FF0C\" (3. Platzhalter für Synthesizerdaten)"},
        {kDividerRecord, "00000000000000000000000000000000", true, false,
         "Datensatz 55 das Wort \"FF0C\" (1. Platzhalter für Synthesizerdaten)"},
    };
    for (const auto& c : cases) {
        TemplateRecords records = fixture;
        records[c.Record] = MakeRecord(0, c.Data);
        PatchValues values = WorkedExampleValues();
        values.ExternalKeying = c.External;
        values.IdentEnabled = c.Ident;
        try {
            PatchRecords(records, values, "/dir/Wendalux.txt");
            ADD_FAILURE() << c.Message;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "In der Vorlage „/dir/Wendalux.txt“ fehlt in " +
                                                     std::string(c.Message) + ".");
        }
    }
    // A switch that is not applied need not be there.
    TemplateRecords withoutSwitches = fixture;
    withoutSwitches[kSwitchRecord] = MakeRecord(0, "00000000000000000000000000000000");
    EXPECT_NO_THROW(PatchRecords(withoutSwitches, WorkedExampleValues(), "Wendalux.txt"));
}

TEST_F(Patcher, PatchedRecordsAreNoTemplateAnyMore) {
    // record 52's first byte no longer reads FF
    EXPECT_THROW(PatchRecords(Patch(WorkedExampleValues()), WorkedExampleValues(), "Wendalux.txt"),
                 FileError);
}

TEST(SynthesizerBytes, SplitP1P2AndTheCodeAsTheRecordsTakeThem) {
    const struct {
        PatchValues Values;
        std::array<std::uint8_t, kSynthesizerByteCount> Bytes;
    } cases[] = {
        {Synthesizer(0x00F50, 0xE5603, 0x00), {0x00, 0x0F, 0x50, 0xFE, 0x56, 0x03, 0x00}},
        {Synthesizer(0xFFFFF, 0x00000, 0x70), {0x0F, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x70}},
        {Synthesizer(0x12345, 0x6789A, 0x30), {0x01, 0x23, 0x45, 0xF6, 0x78, 0x9A, 0x30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SynthesizerBytes(c.Values), c.Bytes) << c.Values.P1;
    }
}

TEST(TemplateLayout, FindsEveryWordOnceAndNamesWhatIsMissing) {
    const TemplateLayout layout = FindTemplateLayout(FixtureTemplate());
    EXPECT_EQ(layout.IdentSlots.size(), kIdentSlotCount);
    EXPECT_EQ(layout.IdentSlots.front().Record, kFirstIdentRecord);
    EXPECT_EQ(layout.IdentSlots.back().Record, kLastIdentRecord);
    for (std::size_t i = 0; i < kSynthesizerByteCount; ++i) {
        EXPECT_EQ(layout.Synthesizer[i].Record, kSynthesizerSlots[i].Record);
        EXPECT_TRUE(layout.Synthesizer[i].Offset.has_value()) << i;
    }
    EXPECT_NO_THROW(RequireEveryPatchPoint(layout, "Wendalux.txt"));

    TemplateRecords broken = FixtureTemplate();
    broken[kP2Record] = MakeRecord(0, "FF0C28000000000000000000");  // only one of two placeholders
    const TemplateLayout lacking = FindTemplateLayout(broken);
    EXPECT_TRUE(lacking.Synthesizer[3].Offset.has_value());
    EXPECT_FALSE(lacking.Synthesizer[4].Offset.has_value());
    EXPECT_THROW(RequireEveryPatchPoint(lacking, "Wendalux.txt"), FileError);
}

}  // namespace
}  // namespace wendalux
