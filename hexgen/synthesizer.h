#pragma once

#include <string>
#include <string_view>

#include "core/generator_state.h"

namespace wendalux {

constexpr double kFeedbackDenominator = 1048575;      // c = 2^20 - 1, P3
constexpr double kMaxSynthesizerParameter = 1048575;  // five hexadecimal digits
constexpr int kLargestDivider = 768;                  // below 1.5 MHz
constexpr const char* kLargestDividerCode = "70";
constexpr const char* kSmallestDividerCode = "00";  // divider 6, from 96 MHz on
// P1 = 128 * a + ... - 512 fits 0 to kMaxSynthesizerParameter for a ratio from 4 up to below 8196.
constexpr double kLowestRatio = 512.0 / 128;
constexpr double kRatioBound = (kMaxSynthesizerParameter + 1 + 512) / 128;
// References for which every frequency and factor the fields admit gives such a ratio.
constexpr double kLowestUsualReference = 0.15;
constexpr double kHighestUsualReference = 54;

// Whether value fits a synthesizer parameter's five hexadecimal digits: a whole number from 0 to
// kMaxSynthesizerParameter.
bool IsSynthesizerParameter(double value);

struct SynthesizerData {
    double CorrectedReference = 0;
    int Divider = 0;           // total output divider D, 6 to 768
    std::string RDividerCode;  // "70" down to "00"
    double Ratio = 0;
    double P1 = 0;
    double P2 = 0;
    double P3 = 0;
};

// The synthesizer parameters, bit for bit in IEEE double, each operation in the fixed order.
// Throws InputError (German, naming the value and the valid range) when the corrected reference
// is not a positive finite number, the output frequency is not above 0, or P1 or P2 falls
// outside 0 to 1048575.
SynthesizerData ComputeSynthesizer(double referenceFrequency, double correctionFactor,
                                   double outputFrequency);

// Writes CorrectedReference, RDividerCode, P1, P2 and P3 together.
void StoreSynthesizerData(GeneratorState& state, const SynthesizerData& data);

// Parses the correction factor from its field text and writes CorrectedReference, RDividerCode,
// P1, P2 and P3 together; on InputError the state is unchanged.
SynthesizerData ComputeSynthesizerData(GeneratorState& state, std::string_view correctionText);

// The frequency the synthesizer really produces, in MHz:
// corrected reference * (P1 + 512 + P2 / P3) / (128 * D), evaluated exactly and rounded once.
// Throws std::invalid_argument for data that is not a synthesizer setting (a corrected
// reference that is not positive and finite, parameters that are not whole or out of range).
double AchievedFrequency(const SynthesizerData& data);

// The frequency of the synthesizer's PLL before the output divider, in MHz:
// corrected reference * (P1 + 512 + P2 / P3) / 128, evaluated exactly and rounded once. Throws
// std::invalid_argument as AchievedFrequency does (the divider is not used).
double PllFrequency(const SynthesizerData& data);

// Achieved minus requested frequency in Hz, evaluated exactly and rounded once (subtracting the
// rounded achieved frequency would lose the last digits). Throws std::invalid_argument as
// AchievedFrequency does, and for a requested frequency that is not positive and finite.
double FrequencyErrorHz(const SynthesizerData& data, double requestedFrequency);

}  // namespace wendalux
