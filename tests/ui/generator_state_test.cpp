// The window's routines on its state: what each stores, and that a refusal stores nothing.
#include "ui/generator_state.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/number_parser.h"
#include "hexgen/generation.h"
#include "hexgen/patcher.h"
#include "tests/support/test_support.h"
#include "report/frequency_summary.h"
#include "ui/saved_hex_text.h"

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

TEST_F(GeneratorRoutines, ComputeSynthesizerDataParsesTheFieldTextAndStoresTheData) {
    ComputeSynthesizerData(state, "1.000");
    ASSERT_TRUE(state.Synthesizer);
    EXPECT_EQ(state.Synthesizer->CorrectedReference, 25);
    EXPECT_EQ(state.Synthesizer->DividerCode, 0x00);
    EXPECT_EQ(state.Synthesizer->P1, 3920);
    EXPECT_EQ(state.Synthesizer->P2, 939523);
    EXPECT_EQ(state.Synthesizer->P3, 1048575);

    state.OutputFrequency = 10.1;
    ComputeSynthesizerData(state, "1,5");  // the comma ends the number: factor 1
    EXPECT_EQ(state.Synthesizer->DividerCode, 0x40);
    EXPECT_EQ(state.Synthesizer->P1, 4452);
    EXPECT_EQ(state.Synthesizer->P2, 369098);
}

TEST_F(GeneratorRoutines, ARefusedComputationStoresNothing) {
    ComputeSynthesizerData(state, "1.000");
    const SynthesizerData before = *state.Synthesizer;
    for (const char* correction : {"", "0", "-1", "abc"}) {
        EXPECT_THROW(ComputeSynthesizerData(state, correction), InputError) << correction;
        EXPECT_EQ(state.Synthesizer->P1, before.P1);
        EXPECT_EQ(state.Synthesizer->DividerCode, before.DividerCode);
        EXPECT_EQ(state.Synthesizer->CorrectedReference, before.CorrectedReference);
    }
}

TEST_F(GeneratorRoutines, StoringAnIdentificationReplacesItsUnitsAndEveryByte) {
    StoreIdentification(state, EncodeIdentification(state, "VVV TEST DE QZ7XA"));
    StoreIdentification(state, EncodeIdentification(state, "E"));
    EXPECT_EQ(state.MorseUnits.Bits, "1000");
    EXPECT_EQ(state.MorseBytes, (std::vector<std::uint8_t>{0x80}));

    StoreIdentification(state, EncodeIdentification(state, "a  b"));  // a zero byte inside
    EXPECT_EQ(state.MorseBytes, (std::vector<std::uint8_t>{0xB8, 0x00, 0xEA, 0x80}));
}

TEST_F(GeneratorRoutines, PatchTemplateRefusesWhatTheComputationCannotHaveGiven) {
    LoadTemplate(state, templatePath);
    const TemplateRecords before = state.TemplateLines;
    // Before "Frequenzdaten berechnen" there is nothing to patch.
    EXPECT_THROW(PatchTemplate(state, templatePath), InputError);
    EXPECT_EQ(state.TemplateLines, before);

    ComputeSynthesizerData(state, "1.000");
    const struct {
        double P1;
        double P2;
    } cases[] = {{-512, 0}, {1048576, 0}, {0, -1}, {0, 2e6}, {0.5, 0}};
    for (const auto& c : cases) {
        state.Synthesizer->P1 = c.P1;
        state.Synthesizer->P2 = c.P2;
        EXPECT_THROW(PatchTemplate(state, templatePath), InputError) << c.P1 << " " << c.P2;
        EXPECT_EQ(state.TemplateLines, before);
    }
}

TEST_F(GeneratorRoutines, EverySavePatchesTheRecordsAsRead) {
    LoadTemplate(state, templatePath);
    ComputeSynthesizerData(state, "1.000");
    StoreIdentification(state, EncodeIdentification(state, "VVV TEST"));
    state.IdentStatus = true;
    EXPECT_EQ(PatchTemplate(state, templatePath).Transmits, Transmission::IdentificationAndCarrier);
    const TemplateRecords first = state.TemplateLines;

    // The template file is not read again: removed in between, it changes nothing.
    std::filesystem::remove(templatePath);
    state.IdentStatus = false;  // "externe Morsetaste" between two saves
    state.ExternalKeying = true;
    EXPECT_EQ(PatchTemplate(state, templatePath).Transmits, Transmission::ExternalKeying);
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

// The window's route and the command line's give the same image for the same inputs.
TEST_F(GeneratorRoutines, TheWindowsStepsGiveTheCommandLinesImage) {
    LoadTemplate(state, templatePath);
    state.OutputFrequency = 7.03;
    ComputeSynthesizerData(state, "1.001");
    StoreIdentification(state, EncodeIdentification(state, "DL0ABC TEST"));
    state.IdentStatus = true;
    const GeneratedImage window = PatchTemplate(state, templatePath);
    const ImageInputs inputs{.ReferenceFrequency = 25,
                             .CorrectionFactor = 1.001,
                             .OutputFrequency = 7.03,
                             .IdentText = "DL0ABC TEST",
                             .IdentEnabled = true,
                             .ExternalKeying = false};
    const GeneratedImage cli = GenerateImage(inputs, state.TemplateAsRead, templatePath);
    EXPECT_EQ(window.Records, cli.Records);
    EXPECT_EQ(window.IdentBytes, cli.IdentBytes);
    EXPECT_EQ(window.AchievedFrequency, cli.AchievedFrequency);
    EXPECT_EQ(window.Transmits, cli.Transmits);
}

TEST(FrequencySummary, ShowsTheFiguresAsTheCommandLineDoes) {
    // 25 MHz × 1.11 is 27.750000000000004 in double; the exact achieved frequency keeps every
    // digit, so that its error shows.
    const SynthesizerData data = ComputeSynthesizer(25, 1.11, 144.3);
    const std::string summary = FrequencySummary(data, 144.3);
    EXPECT_NE(summary.find("\r\nKorrigierte Referenz: 27.75 MHz\r\n"), std::string::npos)
        << summary;
    EXPECT_NE(
        summary.find("Sendefrequenz: " + ShortestDecimal(AchievedFrequency(data)) + " MHz\r\n"),
        std::string::npos)
        << summary;
    EXPECT_NE(summary.find("PLL-Frequenz: " + ReadableDecimal(PllFrequency(data)) + " MHz"),
              std::string::npos)
        << summary;
}

TEST(SavedHexText, NamesTheWholePathAndWhatTheBeaconTransmits) {
    TemplateRecords records;
    for (int n = kFirstSynthesizerRecord; n <= kLastSynthesizerRecord; ++n) {
        records[n] = ":R" + std::to_string(n);
    }
    const struct {
        Transmission Transmits;
        const char* Text;
    } cases[] = {
        {Transmission::IdentificationAndCarrier, "Sendet: Kennung und Träger"},
        {Transmission::CarrierOnly, "Sendet: nur Träger (ohne Kennung)"},
        {Transmission::ExternalKeying,
         "Sendet: externe Tastung über MCLR (die Bake folgt der Taste, ohne Kennung)"},
    };
    const std::filesystem::path relative = std::filesystem::path("folder") / ".." / "Wendalux.hex";
    const std::string whole = (std::filesystem::current_path() / "Wendalux.hex").string();
    for (const auto& c : cases) {
        EXPECT_EQ(SavedHexText(records, relative, c.Transmits),
                  ":R52:R53:R54:R55\r\nAusgabe: " + whole + " geschrieben\r\n" + c.Text);
    }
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
