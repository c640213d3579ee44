#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"

namespace wendalux {

constexpr double kFeedbackDenominator = 1048575;      // c = 2^20 - 1, P3
constexpr double kMaxSynthesizerParameter = 1048575;  // five hexadecimal digits

// The output divider: D = 6 * 2^n with the code byte n * 16, chosen by the output frequency in
// MHz. A frequency exactly on a threshold belongs to the row that starts there.
struct DividerRow {
    double Threshold;  // MHz, the lowest frequency of the row
    int Divider;
    std::uint8_t Code;
};
inline constexpr std::array<DividerRow, 8> kDividerTable = {{
    {0, 768, 0x70},
    {1.5, 384, 0x60},
    {3, 192, 0x50},
    {6, 96, 0x40},
    {12, 48, 0x30},
    {24, 24, 0x20},
    {48, 12, 0x10},
    {96, 6, 0x00},
}};
constexpr int kLargestDivider = kDividerTable.front().Divider;

// The row for a positive output frequency: the last row whose threshold it reaches.
const DividerRow& DividerRowFor(double outputFrequency);
// The divider a code byte stands for; nullopt for a byte that is no code of the table.
std::optional<int> DividerForCode(std::uint8_t code);
// The code as the template takes it: two upper-case digits, "70" down to "00".
std::string DividerCodeText(std::uint8_t code);
// P1 = 128 * a + ... - 512 fits 0 to kMaxSynthesizerParameter for a ratio from 4 up to below 8196.
constexpr double kLowestRatio = 512.0 / 128;
constexpr double kRatioBound = (kMaxSynthesizerParameter + 1 + 512) / 128;
// References for which every frequency and factor the fields admit gives such a ratio.
constexpr double kLowestUsualReference = 0.15;
constexpr double kHighestUsualReference = 54;

// A fractional divider of the synthesizer, (P1 + 512 + P2 / P3) / 128, as a fraction of whole
// numbers: (P1 + 512) * P3 + P2 over 128 * P3. For P1 below 2^18 and P2, P3 below 2^20.
struct DividerFraction {
    std::uint64_t Numerator = 0;
    std::uint64_t Denominator = 0;
};
DividerFraction DividerFractionOf(std::uint64_t p1, std::uint64_t p2, std::uint64_t p3);

// Whether value fits a synthesizer parameter's five hexadecimal digits: a whole number from 0 to
// kMaxSynthesizerParameter.
bool IsSynthesizerParameter(double value);

struct SynthesizerData {
    double CorrectedReference = 0;
    int Divider = 0;               // total output divider D, 6 to 768
    std::uint8_t DividerCode = 0;  // 0x70 down to 0x00
    double Ratio = 0;
    double P1 = 0;
    double P2 = 0;
    double P3 = 0;
};

// A reference frequency that is not a positive finite number. The message names the value and
// the usual range, not where the value came from: the caller adds that (a settings file's line,
// an option).
class ReferenceFrequencyError : public InputError {
  public:
    using InputError::InputError;
};

// The synthesizer parameters, bit for bit in IEEE double, each operation in the fixed order.
// Throws InputError (German, naming the value and the valid range) when the corrected reference
// is not a positive finite number (ReferenceFrequencyError when the reference itself is not), the
// output frequency is not above 0, or P1 or P2 falls outside 0 to 1048575.
SynthesizerData ComputeSynthesizer(double referenceFrequency, double correctionFactor,
                                   double outputFrequency);

// The frequency the synthesizer really produces, in MHz:
// corrected reference * (P1 + 512 + P2 / P3) / (128 * D), evaluated exactly and rounded once.
// Throws std::invalid_argument for data that is not a synthesizer setting (a corrected
// reference that is not positive and finite, parameters that are not whole or out of range).
double AchievedFrequency(const SynthesizerData& data);

// The frequency of the synthesizer's PLL before the output divider, in MHz:
// corrected reference * (P1 + 512 + P2 / P3) / 128, evaluated exactly and rounded once. Throws
// std::invalid_argument as AchievedFrequency does (the divider is not used).
double PllFrequency(const SynthesizerData& data);

// The synthesizer's rated range: the PLL from 600 to 900 MHz, the feedback ratio (PLL ÷
// corrected reference) from 15 to 90. Many parts work beyond it, so a setting outside it is
// warned about, not refused.
constexpr double kRatedPllMinimum = 600;
constexpr double kRatedPllMaximum = 900;
constexpr double kRatedRatioMinimum = 15;
constexpr double kRatedRatioMaximum = 90;

// One German warning for each rated range the setting leaves, naming the value and the range
// (without a leading "Warnung:"); none inside. Throws std::invalid_argument as PllFrequency does.
std::vector<std::string> SynthesizerWarnings(const SynthesizerData& data);

// Achieved minus requested frequency in Hz, evaluated exactly and rounded once (subtracting the
// rounded achieved frequency would lose the last digits). Throws std::invalid_argument as
// AchievedFrequency does, and for a requested frequency that is not positive and finite.
double FrequencyErrorHz(const SynthesizerData& data, double requestedFrequency);

}  // namespace wendalux
