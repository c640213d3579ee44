#include "hexgen/synthesizer.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace wendalux {
namespace {

struct SynthesizerCase {
    double Frequency;
    double Factor;
    int Divider;
    const char* Code;
    double P1;
    double P2;
};

class SynthesizerTable : public testing::TestWithParam<SynthesizerCase> {};

TEST_P(SynthesizerTable, MatchesHandCheckedValuesBitForBit) {
    const SynthesizerCase& c = GetParam();
    const SynthesizerData data = ComputeSynthesizer(25, c.Factor, c.Frequency);
    EXPECT_EQ(data.Divider, c.Divider);
    EXPECT_EQ(data.RDividerCode, c.Code);
    EXPECT_EQ(data.P1, c.P1);
    EXPECT_EQ(data.P2, c.P2);
    EXPECT_EQ(data.P3, 1048575);
}

INSTANTIATE_TEST_SUITE_P(
    Reference25MHz, SynthesizerTable,
    testing::Values(SynthesizerCase{144.3, 1.0, 6, "00", 3920, 939523},
                    SynthesizerCase{10.1, 1.0, 96, "40", 4452, 369098},
                    SynthesizerCase{100, 1.0, 6, "00", 2560, 0},
                    // the ratio 23.04 is held slightly below; exact arithmetic would give 125829
                    SynthesizerCase{1.5, 1.0, 384, "60", 2437, 125828},
                    SynthesizerCase{96, 1.0, 6, "00", 2437, 125828},
                    // exact arithmetic would give 63550
                    SynthesizerCase{200, 0.99, 6, "00", 5694, 63549},
                    SynthesizerCase{0.313, 1.0, 768, "70", 718, 803292},
                    SynthesizerCase{95.999, 1.0, 12, "10", 5386, 187233}));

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
        EXPECT_EQ(data.RDividerCode, c.Code) << c.Frequency;
    }
}

TEST(Synthesizer, WorkedExampleIntermediates) {
    const SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    EXPECT_EQ(data.CorrectedReference, 25);
    EXPECT_EQ(data.Ratio, 34.632000000000005);
}

TEST(Synthesizer, StateVersionParsesTheFieldTextAndWritesAllFiveResults) {
    GeneratorState state;
    state.ReferenceFrequency = 25;
    state.OutputFrequency = 144.3;
    ComputeSynthesizerData(state, "1.000");
    EXPECT_EQ(state.CorrectedReference, 25);
    EXPECT_EQ(state.RDividerCode, "00");
    EXPECT_EQ(state.P1, 3920);
    EXPECT_EQ(state.P2, 939523);
    EXPECT_EQ(state.P3, 1048575);
    ComputeSynthesizerData(state, "1.000");  // same inputs, same values
    EXPECT_EQ(state.P2, 939523);
}

TEST(Synthesizer, RefusesUnusableInputsAndLeavesTheStateUnchanged) {
    const struct {
        double Reference;
        const char* Correction;
        double Frequency;
        const char* MessagePart;
    } cases[] = {
        {25, "", 144.3, "Korrekturfaktor 0 "},
        {25, "-1", 144.3, "0.99 bis 1.11"},
        {0, "1", 144.3, "Referenzfrequenz 0 MHz"},
        {-25, "1", 144.3, "größer als 0"},
        {std::numeric_limits<double>::infinity(), "1", 144.3, "unendlich"},
        {1.7e308, "1.11", 144.3, "korrigierte Referenzfrequenz unendlich"},
        {25, "1", 0, "Frequenz 0 MHz ist ungültig: zulässig ist 0.313 bis 200 MHz"},
        {25, "1", -5, "Frequenz -5 MHz"},
        {100, "1", 0.313, "P1 = -"},   // ratio below 4
        {0.001, "1", 144.3, "P1 = "},  // ratio far above 8196
    };
    for (const auto& c : cases) {
        GeneratorState state;
        state.ReferenceFrequency = c.Reference;
        state.OutputFrequency = c.Frequency;
        state.P1 = 7;
        state.RDividerCode = "40";
        try {
            ComputeSynthesizerData(state, c.Correction);
            ADD_FAILURE() << "accepted " << c.Reference << " " << c.Correction << " "
                          << c.Frequency;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.MessagePart), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(state.P1, 7);
        EXPECT_EQ(state.RDividerCode, "40");
        EXPECT_EQ(state.CorrectedReference, 0);
    }
}

TEST(Synthesizer, RatioRangeEdgesForP1) {
    // ratio exactly 4 gives P1 = 0; just below refuses
    EXPECT_EQ(ComputeSynthesizer(300, 1, 200).P1, 0);  // 200 * 6 / 300 = 4
    EXPECT_THROW(ComputeSynthesizer(300.0001, 1, 200), InputError);
}

TEST(Synthesizer, AchievedFrequencyIsTheExactRationalRoundedOnce) {
    // Values checked against exact rational arithmetic (Python fractions).
    const SynthesizerData example = ComputeSynthesizer(25, 1, 144.3);
    EXPECT_EQ(AchievedFrequency(example), 144.29999999379118);
    const SynthesizerData whole = ComputeSynthesizer(25, 1, 100);
    EXPECT_EQ(AchievedFrequency(whole), 100);
    const SynthesizerData low = ComputeSynthesizer(25, 1, 1.5);
    EXPECT_EQ(AchievedFrequency(low), 1.4999999995149358);
    const SynthesizerData corrected = ComputeSynthesizer(25, 0.99, 200);
    EXPECT_EQ(AchievedFrequency(corrected), 199.99999996926633);
}

}  // namespace
}  // namespace wendalux
