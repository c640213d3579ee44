// The window's routines on its state: what each stores, and that a refusal stores nothing.
#include "ui/generator_state.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "hexgen/generation.h"
#include "hexgen/patcher.h"
#include "tests/support/test_support.h"
#include "ui/frequency_summary.h"

namespace wendalux {
namespace {

using namespace test_support;

class GeneratorRoutines : public testing::Test {
  protected:
    GeneratorRoutines() {
        WriteBytes(templatePath, JoinRecords(FixtureRecords()));
        BuildMorseTable(state.MorseTable);
        state.ReferenceFrequency = 25;
        state.OutputFrequency = 144.3;
    }

    TemporaryFolder folder;
    const std::filesystem::path templatePath = folder / "Wendalux.txt";
    GeneratorState state;
};

TEST_F(GeneratorRoutines, ComputeSynthesizerDataParsesTheFieldTextAndStoresAllFive) {
    ComputeSynthesizerData(state, "1.000");
    EXPECT_EQ(state.CorrectedReference, 25);
    EXPECT_EQ(state.RDividerCode, "00");
    EXPECT_EQ(state.P1, 3920);
    EXPECT_EQ(state.P2, 939523);
    EXPECT_EQ(state.P3, 1048575);

    state.OutputFrequency = 10.1;
    ComputeSynthesizerData(state, "1,5");  // the comma ends the number: factor 1
    EXPECT_EQ(state.RDividerCode, "40");
    EXPECT_EQ(state.P1, 4452);
    EXPECT_EQ(state.P2, 369098);
}

TEST_F(GeneratorRoutines, ARefusedComputationStoresNothing) {
    ComputeSynthesizerData(state, "1.000");
    const GeneratorState before = state;
    for (const char* correction : {"", "0", "-1", "abc"}) {
        EXPECT_THROW(ComputeSynthesizerData(state, correction), InputError) << correction;
        EXPECT_EQ(state.P1, before.P1);
        EXPECT_EQ(state.RDividerCode, before.RDividerCode);
        EXPECT_EQ(state.CorrectedReference, before.CorrectedReference);
    }
}

TEST_F(GeneratorRoutines, PackingReplacesEveryByteAndText) {
    PackMorseBits(state, EncodeIdentification(state, "VVV TEST DE QZ7XA").Bits);
    PackMorseBits(state, EncodeIdentification(state, "E").Bits);
    EXPECT_EQ(state.MorseHex[1], "80");
    EXPECT_EQ(state.MorseBytes[1], 0x80);
    for (std::size_t k = 2; k < state.MorseHex.size(); ++k) {
        EXPECT_TRUE(state.MorseHex[k].empty()) << k;
        EXPECT_EQ(state.MorseBytes[k], 0) << k;
    }
    EXPECT_TRUE(state.MorseHex[0].empty());

    PackMorseBits(state, EncodeIdentification(state, "a  b").Bits);  // a zero byte inside
    EXPECT_EQ(state.MorseHex[2], "00");
    EXPECT_EQ(state.MorseHex[4], "80");
    EXPECT_TRUE(state.MorseHex[5].empty());
}

TEST_F(GeneratorRoutines, PatchTemplateRefusesWhatTheComputationCannotHaveGiven) {
    LoadTemplate(state, templatePath);
    ComputeSynthesizerData(state, "1.000");
    const TemplateRecords before = state.TemplateLines;
    const struct {
        double P1;
        double P2;
        const char* Code;
    } cases[] = {{-512, 0, "70"}, {1048576, 0, "00"}, {0, -1, "00"}, {0, 2e6, "00"}, {0.5, 0, "00"},
                 {0, 0, ""},      {0, 0, "7"},        {0, 0, "G0"},  {0, 0, "35"},   {0, 0, "000"}};
    for (const auto& c : cases) {
        state.P1 = c.P1;
        state.P2 = c.P2;
        state.RDividerCode = c.Code;
        EXPECT_THROW(PatchTemplate(state, templatePath), InputError)
            << c.P1 << " " << c.P2 << " " << c.Code;
        EXPECT_EQ(state.TemplateLines, before);
    }
}

TEST_F(GeneratorRoutines, EverySavePatchesTheRecordsAsRead) {
    LoadTemplate(state, templatePath);
    ComputeSynthesizerData(state, "1.000");
    PackMorseBits(state, EncodeIdentification(state, "VVV TEST").Bits);
    state.IdentStatus = "ein";
    PatchTemplate(state, templatePath);
    const TemplateRecords first = state.TemplateLines;

    // The template file is not read again: removed in between, it changes nothing.
    std::filesystem::remove(templatePath);
    state.IdentStatus = "aus";  // "externe Morsetaste" between two saves
    state.ExternalKeying = true;
    PatchTemplate(state, templatePath);
    WriteHexFile(state, folder / "Wendalux.hex");
    EXPECT_NE(state.TemplateLines, first);
    EXPECT_EQ(state.TemplateLines[kFirstSynthesizerRecord], first[kFirstSynthesizerRecord]);

    PatchValues values;
    values.P1 = 3920;
    values.P2 = 939523;
    values.ExternalKeying = true;
    values.IdentBytes = {0xAB, 0x8A, 0xB8, 0xAB, 0x80, 0xE2, 0x2A, 0x38};
    EXPECT_EQ(ReadBytes(folder / "Wendalux.hex"),
              HexFileBytes(PatchRecords(state.TemplateAsRead, values, "Wendalux.txt")));
}

TEST_F(GeneratorRoutines, AMissingPlaceholderLeavesTheRecordsAndNamesTheTemplate) {
    FixtureRecordArray broken = FixtureRecords();
    broken[53] = MakeRecord(0, "00000000000000000000000000000000");
    WriteBytes(templatePath, JoinRecords(broken));
    LoadTemplate(state, templatePath);
    ComputeSynthesizerData(state, "1.000");
    const TemplateRecords before = state.TemplateLines;
    try {
        PatchTemplate(state, templatePath);
        ADD_FAILURE() << "a record without its placeholder was patched";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(templatePath.string()), std::string::npos);
    }
    EXPECT_EQ(state.TemplateLines, before);
}

TEST(FrequencySummary, WarnsOutsideTheRatedRangeAndAboutTheTemplate) {
    const std::string quiet = FrequencySummary(ComputeSynthesizer(25, 1, 14.1), 14.1);
    EXPECT_EQ(quiet.find("Warnung"), std::string::npos) << quiet;  // PLL 676.8 MHz

    const std::string above = FrequencySummary(ComputeSynthesizer(25, 1, 10.1), 10.1);
    EXPECT_NE(above.find("\r\nWarnung: die PLL-Frequenz 969.6 MHz liegt außerhalb des "
                         "Nennbereichs des Synthesizers (600 bis 900 MHz)"),
              std::string::npos)
        << above;
    const std::string both = FrequencySummary(ComputeSynthesizer(10, 1, 10.1), 10.1, {"Vorlage X"});
    EXPECT_NE(both.find("Warnung: das Rückkopplungsverhältnis 96.96"), std::string::npos) << both;
    EXPECT_NE(both.find("Warnung: Vorlage X\r\n"), std::string::npos) << both;
}

TEST_F(GeneratorRoutines, TheWindowWarnsAboutATemplateRecordWithAWrongChecksum) {
    FixtureRecordArray records = FixtureRecords();
    records[30].back() = records[30].back() == '0' ? '1' : '0';
    WriteBytes(templatePath, JoinRecords(records));
    LoadTemplate(state, templatePath);
    const std::vector<std::string> warnings =
        TemplateChecksumWarnings(state.TemplateLines, templatePath, false);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Zeile 30: falsche Prüfsumme"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace wendalux
