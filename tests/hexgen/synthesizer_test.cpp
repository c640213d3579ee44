#include "hexgen/synthesizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "core/errors.h"
#include "core/number_parser.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using test_support::SynthesizerCase;

class SynthesizerTable : public testing::TestWithParam<SynthesizerCase> {};

TEST_P(SynthesizerTable, MatchesHandCheckedValuesBitForBit) {
    const SynthesizerCase& c = GetParam();
    const SynthesizerData data = ComputeSynthesizer(25, std::strtod(c.Correction, nullptr),
                                                    std::strtod(c.Frequency, nullptr));
    EXPECT_EQ(data.Divider, c.Divider);
    EXPECT_EQ(DividerCodeText(data.DividerCode), c.DividerCode);
    EXPECT_EQ(data.P1, c.P1);
    EXPECT_EQ(data.P2, c.P2);
    EXPECT_EQ(data.P3, 1048575);
    EXPECT_EQ(AchievedFrequency(data), c.Achieved);
    EXPECT_EQ(FrequencyErrorHz(data, std::strtod(c.Frequency, nullptr)), c.ErrorHz);
}

INSTANTIATE_TEST_SUITE_P(Reference25MHz, SynthesizerTable,
                         testing::ValuesIn(test_support::SynthesizerCases()));

TEST(Synthesizer, DividerBoundariesBelongToTheRowThatStartsThere) {
    const struct {
        double Frequency;
        int Divider;
        const char* Code;
    } cases[] = {{1.4999, 768, "70"}, {1.5, 384, "60"}, {2.9999, 384, "60"}, {3, 192, "50"},
                 {6, 96, "40"},       {12, 48, "30"},   {24, 24, "20"},      {47.999, 24, "20"},
                 {48, 12, "10"},      {96, 6, "00"},    {200, 6, "00"}};
    for (const auto& c : cases) {
        const SynthesizerData data = ComputeSynthesizer(25, 1, c.Frequency);
        EXPECT_EQ(data.Divider, c.Divider) << c.Frequency;
        EXPECT_EQ(DividerCodeText(data.DividerCode), c.Code) << c.Frequency;
        EXPECT_EQ(DividerForCode(data.DividerCode), c.Divider) << c.Frequency;
    }
}

TEST(DividerTable, CodesAndDividersBothWays) {
    for (const DividerRow& row : kDividerTable) {
        EXPECT_EQ(DividerForCode(row.Code), row.Divider);
        EXPECT_EQ(row.Divider, 6 << (row.Code >> 4));
        EXPECT_EQ(&DividerRowFor(row.Threshold > 0 ? row.Threshold : 0.313), &row);
    }
    for (const std::uint8_t notACode : {0x01, 0x08, 0x80, 0x75, 0xFF}) {
        EXPECT_FALSE(DividerForCode(notACode).has_value()) << int(notACode);
    }
    EXPECT_EQ(DividerCodeText(0x70), "70");
    EXPECT_EQ(DividerCodeText(0x00), "00");
}

TEST(Synthesizer, WorkedExampleIntermediates) {
    const SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    EXPECT_EQ(data.CorrectedReference, 25);
    EXPECT_EQ(data.Ratio, 34.632000000000005);
}

TEST(Synthesizer, RefusesUnusableInputsNamingTheValueAndTheRange) {
    const struct {
        double Reference;
        const char* Correction;
        double Frequency;
        const char* MessagePart;
    } cases[] = {
        {25, "", 144.3, "Korrekturfaktor 0 "},
        {25, "-1", 144.3, "0.99 bis 1.11"},
        {0, "1", 144.3, "Referenzfrequenz 0 MHz ist ungültig"},
        {-25, "1", 144.3, "größer als 0"},
        {std::numeric_limits<double>::infinity(), "1", 144.3, "unendlich"},
        {1.7e308, "1.11", 144.3, "korrigierte Referenzfrequenz unendlich"},
        {25, "1", 0, "Frequenz 0 MHz ist ungültig: zulässig ist 0.313 bis 200 MHz"},
        {25, "1", -5, "Frequenz -5 MHz"},
        {100, "1", 0.313, "P1 = -"},   // ratio below 4
        {0.001, "1", 144.3, "P1 = "},  // ratio far above 8196
    };
    for (const auto& c : cases) {
        try {
            ComputeSynthesizer(c.Reference, ParseNumber(c.Correction), c.Frequency);
            ADD_FAILURE() << "accepted " << c.Reference << " " << c.Correction << " "
                          << c.Frequency;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.MessagePart), std::string::npos)
                << error.what();
        }
    }
}

TEST(Synthesizer, RatioRangeEdgesForP1) {
    // ratio exactly 4 gives P1 = 0; just below refuses
    EXPECT_EQ(ComputeSynthesizer(300, 1, 200).P1, 0);  // 200 * 6 / 300 = 4
    EXPECT_THROW(ComputeSynthesizer(300.0001, 1, 200), InputError);
}

struct ExactCase {
    double Reference;
    double Correction;
    double Frequency;
    double Achieved;  // exact fraction rounded once, from Python's fractions module
    double ErrorHz;
};

void PrintTo(const ExactCase& c, std::ostream* out) {
    *out << c.Reference << " MHz x " << c.Correction << ", " << c.Frequency << " MHz";
}

class ExactFrequencyTest : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactFrequencyTest, AchievedFrequencyAndErrorAreTheExactFractionsRoundedOnce) {
    const ExactCase& c = GetParam();
    const SynthesizerData data = ComputeSynthesizer(c.Reference, c.Correction, c.Frequency);
    EXPECT_EQ(AchievedFrequency(data), c.Achieved);
    EXPECT_EQ(FrequencyErrorHz(data, c.Frequency), c.ErrorHz);
}

// The reference-25-MHz cases are in the shared table above; this one has another reference.
INSTANTIATE_TEST_SUITE_P(HandChecked, ExactFrequencyTest,
                         testing::Values(ExactCase{27.5, 1.05, 28.123456, 28.123455991427353,
                                                   -0.008572647108686464}));

TEST(ExactFrequencyTest, ErrorIsExactWhereSubtractingTheRoundedFrequencyIsNot) {
    // 144.3 MHz: the rounded achieved frequency minus 144.3 gives -0.0062088361119... Hz; the
    // exact difference is -0.0062088344539820...
    const SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    const double naive = (AchievedFrequency(data) - 144.3) * 1e6;
    EXPECT_NE(naive, FrequencyErrorHz(data, 144.3));
    EXPECT_NEAR(naive, FrequencyErrorHz(data, 144.3), 1e-7);
}

TEST(ExactFrequencyTest, PllFrequencyIsTheExactFractionRoundedOnce) {
    // corrected reference * (P1 + 512 + P2 / 1048575) / 128, from Python's fractions module
    const struct {
        double Correction;
        double Frequency;
        double Pll;
    } cases[] = {{1, 144.3, 865.799999962747},
                 {1, 100, 600.0},  // ratio exactly 24, P2 = 0
                 {1, 10.1, 969.5999999254941},
                 {0.99, 200, 1199.999999815598},
                 {1, 0.313, 240.38399993741507}};
    for (const auto& c : cases) {
        const SynthesizerData data = ComputeSynthesizer(25, c.Correction, c.Frequency);
        EXPECT_EQ(PllFrequency(data), c.Pll) << c.Frequency;
    }
    SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    data.P2 = 0.5;
    EXPECT_THROW(PllFrequency(data), std::invalid_argument);
    data.P2 = kMaxSynthesizerParameter + 1;
    EXPECT_THROW(PllFrequency(data), std::invalid_argument);
}

TEST(ExactFrequencyTest, ValuesThatAreNotParametersAreRefused) {
    SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    data.P1 = -512;
    EXPECT_THROW(FrequencyErrorHz(data, 144.3), std::invalid_argument);
    data = ComputeSynthesizer(25, 1, 144.3);
    EXPECT_THROW(FrequencyErrorHz(data, 0), std::invalid_argument);
    data.CorrectedReference = std::numeric_limits<double>::infinity();
    EXPECT_THROW(AchievedFrequency(data), std::invalid_argument);
}

}  // namespace
}  // namespace wendalux
