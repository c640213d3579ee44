// The whole generation in one call: the image it patches, the figures it reports, and what it
// refuses.
#include "hexgen/generation.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "hexgen/template_layout.h"
#include "hexgen_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

std::string Data(const std::string& record) {
    return record.substr(kRecordDataStart, record.size() - kRecordDataStart - 2);
}

TEST(Generation, WorkedExampleGivesItsParametersIdentificationAndFigures) {
    const TemplateRecords fixture = FixtureTemplate();
    const GeneratedImage image = GenerateImage(WorkedExampleInputs(), fixture, "Wendalux.txt");
    EXPECT_EQ(image.Synthesizer.P1, 3920);
    EXPECT_EQ(image.Synthesizer.P2, 939523);
    EXPECT_EQ(image.AchievedFrequency, 144.29999999379118);
    EXPECT_EQ(image.ErrorHz, -0.006208834453982074);
    EXPECT_EQ(image.Morse.Bits.size(), 64u);
    EXPECT_EQ(image.IdentBytes,
              (std::vector<std::uint8_t>{0xAB, 0x8A, 0xB8, 0xAB, 0x80, 0xE2, 0x2A, 0x38}));
    EXPECT_EQ(Data(image.Records[3]), "AB088A08B808AB088008E2082A083808");
    EXPECT_EQ(Data(image.Records[12]), "00000000000000000000000000000000");
    EXPECT_EQ(Data(image.Records[kP1Record]), "000C25000F0C2600500C270000000000");
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        EXPECT_TRUE(HasCorrectChecksum(image.Records[n])) << n;
    }
    EXPECT_EQ(fixture, FixtureTemplate());  // the template itself is not touched
}

TEST(Generation, SwitchesDecideRecordTwelve) {
    const struct {
        bool IdentEnabled;
        bool ExternalKeying;
        const char* Record12;
    } cases[] = {
        {true, false, "00000000000000000000000000000000"},
        {false, false, "00000000570A00000000000000000000"},
        {false, true, "660A0000570A00000000000000000000"},
        {true, true, "660A0000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        ImageInputs inputs = WorkedExampleInputs();
        inputs.IdentEnabled = c.IdentEnabled;
        inputs.ExternalKeying = c.ExternalKeying;
        const GeneratedImage image = GenerateImage(inputs, FixtureTemplate(), "Wendalux.txt");
        EXPECT_EQ(Data(image.Records[12]), c.Record12) << c.IdentEnabled << c.ExternalKeying;
        // the identification bytes go in whether or not the switch sends them
        EXPECT_EQ(Data(image.Records[3]).substr(0, 4), "AB08");
    }
}

TEST(Generation, RefusesUnusableInputsAndIncompleteTemplates) {
    ImageInputs zero = WorkedExampleInputs();
    zero.OutputFrequency = 0;
    EXPECT_THROW(GenerateImage(zero, FixtureTemplate(), "Wendalux.txt"), InputError);

    TemplateRecords broken = FixtureTemplate();
    broken[kDividerRecord] = MakeRecord(0x350, "00000000000000000000000000000000");
    try {
        GenerateImage(WorkedExampleInputs(), broken, "vorlage.txt");
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("vorlage.txt"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("55"), std::string::npos);
    }
}

TEST(Generation, SettingsAreCorrectedAsTheWindowsStartUpCorrectsThem) {
    const ImageInputs inputs = InputsFromSettings({25, "300,5", "0.5", "QZ7XA"});
    EXPECT_EQ(inputs.ReferenceFrequency, 25);
    EXPECT_EQ(inputs.OutputFrequency, 200);
    EXPECT_EQ(inputs.CorrectionFactor, 0.99);
    EXPECT_EQ(inputs.IdentText, "QZ7XA");
    EXPECT_FALSE(inputs.IdentEnabled);
    EXPECT_FALSE(inputs.ExternalKeying);
}

}  // namespace
}  // namespace wendalux
