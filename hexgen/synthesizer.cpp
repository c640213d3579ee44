#include "hexgen/synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "core/errors.h"
#include "core/exact_fraction.h"
#include "core/field_rules.h"
#include "core/hex_text.h"
#include "core/i18n.h"
#include "core/number_parser.h"

namespace wendalux {
namespace {

std::string ShowNumber(double value) {
    if (std::isinf(value)) {
        // TRANSLATORS: a value that is not a finite number, in place of the figure in a message.
        return value > 0 ? Tr("unendlich") : Tr("-unendlich");
    }
    if (std::isnan(value)) {
        return Tr("keine Zahl");
    }
    return ShortestDecimal(value);
}

void RefuseUnusableInputs(double reference, double factor, double corrected, double frequency) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        throw InputError(
            // TRANSLATORS: the factor, then the valid range's bounds.
            TrFormat("Der Korrekturfaktor %1$s ist ungültig: zulässig ist %2$s bis "
                     "%3$s.",
                     ShowNumber(factor), ShowNumber(kMinCorrection), ShowNumber(kMaxCorrection)));
    }
    if (!(reference > 0) || !std::isfinite(reference)) {
        throw ReferenceFrequencyError(
            // TRANSLATORS: the reference, then the usual range's bounds.
            TrFormat("Die Referenzfrequenz %1$s MHz ist ungültig: sie muss eine endliche Zahl "
                     "größer als 0 sein (üblich %2$s bis %3$s MHz).",
                     ShowNumber(reference), ShowNumber(kLowestUsualReference),
                     ShowNumber(kHighestUsualReference)));
    }
    if (!(corrected > 0) || !std::isfinite(corrected)) {
        throw InputError(
            // TRANSLATORS: the corrected reference, the reference and the factor.
            TrFormat("Die korrigierte Referenzfrequenz %1$s MHz (Referenzfrequenz "
                     "%2$s MHz × Korrekturfaktor %3$s) ist ungültig: sie muss eine "
                     "endliche Zahl größer als 0 sein.",
                     ShowNumber(corrected), ShowNumber(reference), ShowNumber(factor)));
    }
    if (!(frequency > 0) || !std::isfinite(frequency)) {
        throw InputError(
            // TRANSLATORS: the frequency, then the valid range's bounds.
            TrFormat("Die Frequenz %1$s MHz ist ungültig: zulässig ist %2$s bis %3$s "
                     "MHz.",
                     ShowNumber(frequency), ShowNumber(kMinFrequency), ShowNumber(kMaxFrequency)));
    }
}

void RefuseParametersOutOfRange(const SynthesizerData& data, double reference, double factor,
                                double frequency) {
    if (IsSynthesizerParameter(data.P1) && IsSynthesizerParameter(data.P2)) {
        return;
    }
    const bool p1Bad = !IsSynthesizerParameter(data.P1);
    throw InputError(TrFormat(
        // TRANSLATORS: the reference, the factor and the frequency; "P1" or "P2" and its value; the
        // ratio; the largest P1 and P2; the lowest ratio and the bound it stays under.
        "Mit Referenzfrequenz %1$s MHz, Korrekturfaktor %2$s und Frequenz %3$s MHz ergibt sich "
        "%4$s = %5$s (Verhältnis %6$s); P1 und P2 müssen zwischen 0 und %7$s liegen, das "
        "Verhältnis also zwischen %8$s und unter %9$s.",
        ShowNumber(reference), ShowNumber(factor), ShowNumber(frequency), p1Bad ? "P1" : "P2",
        ShowNumber(p1Bad ? data.P1 : data.P2), ShowNumber(data.Ratio),
        ShowNumber(kMaxSynthesizerParameter), ShowNumber(kLowestRatio), ShowNumber(kRatioBound)));
}

}  // namespace

const DividerRow& DividerRowFor(double outputFrequency) {
    const DividerRow* chosen = &kDividerTable.front();
    // Each threshold tested on its own; the last one reached decides.
    for (const DividerRow& row : kDividerTable) {
        if (outputFrequency >= row.Threshold) {
            chosen = &row;
        }
    }
    return *chosen;
}

std::optional<int> DividerForCode(std::uint8_t code) {
    for (const DividerRow& row : kDividerTable) {
        if (row.Code == code) {
            return row.Divider;
        }
    }
    return std::nullopt;
}

std::string DividerCodeText(std::uint8_t code) {
    return HexText(code, 2);
}

bool IsSynthesizerParameter(double value) {
    return value >= 0 && value <= kMaxSynthesizerParameter && std::floor(value) == value;
}

namespace {

// P1, P2 and P3 for the total divider data.Divider: ratio = (f * D) / corrected reference,
// each operation in this order.
void SetParameters(SynthesizerData& data, double outputFrequency) {
    const double c = kFeedbackDenominator;
    const double product = outputFrequency * data.Divider;
    data.Ratio = product / data.CorrectedReference;
    const double a = std::floor(data.Ratio);
    const double b = (data.Ratio - a) * c;
    const double scaled = 128 * b;  // both floors below are taken of this unrounded product
    data.P2 = std::floor(scaled) - c * std::floor(scaled / c);
    data.P1 = 128 * a + std::floor(scaled / c) - 512;
    data.P3 = c;
}

// The fixed MultiSynth 0's route without the refusal of P1 or P2 out of range.
SynthesizerData FixedRoute(double referenceFrequency, double correctionFactor,
                           double outputFrequency) {
    SynthesizerData data;
    data.CorrectedReference = correctionFactor * referenceFrequency;
    RefuseUnusableInputs(referenceFrequency, correctionFactor, data.CorrectedReference,
                         outputFrequency);

    const DividerRow& row = DividerRowFor(outputFrequency);
    data.Divider = row.Divider;
    data.DividerCode = row.Code;
    data.MultiSynth = kFixedMultiSynth;
    data.RDivider = row.Divider / kFixedMultiSynth;
    SetParameters(data, outputFrequency);
    return data;
}

// R for a chosen MultiSynth divider: 1, or the smallest 2^n that brings the MultiSynth's output
// to its lowest rated frequency; 0 where none does, or the output lies above its highest.
int RDividerFor(double outputFrequency) {
    int r = 1;
    while (r < kLargestRDivider && outputFrequency * r < kLowestMultiSynthOutput) {
        r *= 2;
    }
    const double multiSynthOutput = outputFrequency * r;
    return multiSynthOutput >= kLowestMultiSynthOutput &&
                   multiSynthOutput <= kHighestMultiSynthOutput
               ? r
               : 0;
}

// The chosen divider of the sample firmware (step 2 of ComputeSynthesizer's rule); nullopt
// where none puts both the PLL and the ratio within their ratings.
std::optional<SynthesizerData> ChosenDivider(const SynthesizerData& fixed, double outputFrequency) {
    const double corrected = fixed.CorrectedReference;
    const double lowest = std::max(kRatedPllMinimum, kRatedRatioMinimum * corrected);
    const double highest = std::min(kRatedPllMaximum, kRatedRatioMaximum * corrected);
    const int r = RDividerFor(outputFrequency);
    if (!(lowest <= highest) || r == 0) {
        return std::nullopt;
    }
    const double middle = (lowest + highest) / 2;
    const double step = outputFrequency * r;  // the PLL per unit of the MultiSynth divider
    // The even dividers around those whose PLL lies within the window, one more on each side
    // for the rounding of the bounds, tried from the middle outwards: of two equally near the
    // smaller first.
    const int first =
        std::max(kSmallestMultiSynth,
                 static_cast<int>(std::clamp(std::floor(lowest / step / 2) * 2 - 2, 0.0, 4096.0)));
    const int last =
        std::min(kLargestMultiSynth,
                 static_cast<int>(std::clamp(std::ceil(highest / step / 2) * 2 + 2, 0.0, 4096.0)));
    const auto distance = [&](int m) { return std::fabs(outputFrequency * (m * r) - middle); };
    int below = std::clamp(static_cast<int>(std::floor(middle / step / 2)) * 2, first - 2, last);
    int above = below + 2;
    while (below >= first || above <= last) {
        const bool takeBelow =
            below >= first && (above > last || distance(below) <= distance(above));
        const int m = takeBelow ? below : above;
        (takeBelow ? below : above) += takeBelow ? -2 : 2;
        SynthesizerData data = fixed;
        data.MultiSynth = m;
        data.RDivider = r;
        data.Divider = m * r;
        data.DividerCode = MultiSynthRegister44(m, r);
        SetParameters(data, outputFrequency);
        if (WithinRating(data)) {
            return data;
        }
    }
    return std::nullopt;
}

}  // namespace

std::uint8_t MultiSynthRegister44(int multiSynth, int rDivider) {
    unsigned code = 0;
    while ((1 << code) < rDivider) {
        ++code;
    }
    const unsigned p1 = 128u * static_cast<unsigned>(multiSynth - kSmallestMultiSynth);
    const unsigned divideBy4 = multiSynth == kSmallestMultiSynth ? kDivideBy4Bits : 0u;
    return static_cast<std::uint8_t>(code << 4 | divideBy4 | (p1 >> 16 & 0x03));
}

std::uint8_t MultiSynthRegister45(int multiSynth) {
    const unsigned p1 = 128u * static_cast<unsigned>(multiSynth - kSmallestMultiSynth);
    return static_cast<std::uint8_t>(p1 >> 8 & 0xFF);
}

std::optional<OutputDividerParts> OutputDividerOf(std::uint8_t register44,
                                                  std::uint8_t register45) {
    const unsigned divideBy4 = register44 & kDivideBy4Bits;
    const unsigned p1 = (register44 & 0x03u) << 16 | unsigned{register45} << 8;
    const int r = 1 << (register44 >> 4 & 0x07);
    if ((register44 & 0x80) != 0 || (divideBy4 != 0 && divideBy4 != kDivideBy4Bits) ||
        (divideBy4 != 0) != (p1 == 0)) {
        return std::nullopt;
    }
    const int multiSynth = static_cast<int>((p1 + 512) / 128);
    if (multiSynth > kLargestMultiSynth) {
        return std::nullopt;
    }
    return OutputDividerParts{multiSynth, r};
}

SynthesizerData ComputeSynthesizer(double referenceFrequency, double correctionFactor,
                                   double outputFrequency) {
    SynthesizerData data = FixedRoute(referenceFrequency, correctionFactor, outputFrequency);
    RefuseParametersOutOfRange(data, referenceFrequency, correctionFactor, outputFrequency);
    return data;
}

SynthesizerData ComputeSynthesizer(double referenceFrequency, double correctionFactor,
                                   double outputFrequency, TemplateKind kind) {
    if (kind == TemplateKind::FixedMultiSynth) {
        return ComputeSynthesizer(referenceFrequency, correctionFactor, outputFrequency);
    }
    SynthesizerData fixed = FixedRoute(referenceFrequency, correctionFactor, outputFrequency);
    fixed.Kind = TemplateKind::SampleFirmware;
    if (WithinRating(fixed)) {
        return fixed;
    }
    if (std::optional<SynthesizerData> chosen = ChosenDivider(fixed, outputFrequency)) {
        return *chosen;
    }
    RefuseParametersOutOfRange(fixed, referenceFrequency, correctionFactor, outputFrequency);
    return fixed;
}

namespace {

std::uint64_t WholeNumber(double value, double lowest, double highest) {
    if (!(value >= lowest && value <= highest) || std::floor(value) != value) {
        throw std::invalid_argument("not a whole number in range");
    }
    return static_cast<std::uint64_t>(value);
}

std::uint64_t SynthesizerParameter(double value) {
    if (!IsSynthesizerParameter(value)) {
        throw std::invalid_argument("not a synthesizer parameter");
    }
    return static_cast<std::uint64_t>(value);
}

// The PLL's multiple of the corrected reference.
DividerFraction PllFractionOf(const SynthesizerData& data) {
    return DividerFractionOf(SynthesizerParameter(data.P1), SynthesizerParameter(data.P2),
                             WholeNumber(data.P3, 1, kMaxSynthesizerParameter));
}

// The same fraction over the output divider too: the output's multiple of the corrected
// reference.
struct FeedbackFraction {
    std::uint64_t Numerator = 0;    // (P1 + 512) * P3 + P2
    std::uint64_t Denominator = 0;  // 128 * D * P3
};

FeedbackFraction FeedbackFractionOf(const SynthesizerData& data) {
    const DividerFraction pll = PllFractionOf(data);
    const std::uint64_t divider = WholeNumber(data.Divider, 1, kLargestDivider);
    return {pll.Numerator, pll.Denominator * divider};
}

}  // namespace

DividerFraction DividerFractionOf(std::uint64_t p1, std::uint64_t p2, std::uint64_t p3) {
    return {(p1 + 512) * p3 + p2, 128 * p3};
}

double AchievedFrequency(const SynthesizerData& data) {
    const FeedbackFraction fraction = FeedbackFractionOf(data);
    return ExactScaledFraction(data.CorrectedReference, fraction.Numerator, fraction.Denominator);
}

double PllFrequency(const SynthesizerData& data) {
    const DividerFraction fraction = PllFractionOf(data);
    return ExactScaledFraction(data.CorrectedReference, fraction.Numerator, fraction.Denominator);
}

namespace {

// Five significant digits: enough to see how far outside a range a value lies.
std::string FewDigits(double value) {
    return GeneralDecimal(value, 5);
}

bool PllOutsideRating(double pll) {
    return pll < kRatedPllMinimum || pll > kRatedPllMaximum;
}

// PLL ÷ corrected reference = (P1 + 512 + P2 / P3) / 128, compared in whole numbers:
// ratio < r exactly when (P1 + 512) * P3 + P2 < r * 128 * P3.
bool RatioOutsideRating(const DividerFraction& fraction) {
    const auto times = [&](double bound) {
        return static_cast<std::uint64_t>(bound) * fraction.Denominator;
    };
    return fraction.Numerator < times(kRatedRatioMinimum) ||
           fraction.Numerator > times(kRatedRatioMaximum);
}

}  // namespace

std::vector<std::string> SynthesizerWarnings(const SynthesizerData& data) {
    std::vector<std::string> warnings;
    const double pll = PllFrequency(data);
    if (PllOutsideRating(pll)) {
        warnings.push_back(TrFormat(
            // TRANSLATORS: follows "Warnung: "; the PLL frequency, then the rated range's bounds.
            "die PLL-Frequenz %1$s MHz liegt außerhalb des Nennbereichs "
            "des Synthesizers (%2$s bis %3$s MHz); viele Bausteine "
            "arbeiten dort trotzdem.",
            FewDigits(pll), ShortestDecimal(kRatedPllMinimum), ShortestDecimal(kRatedPllMaximum)));
    }
    if (RatioOutsideRating(PllFractionOf(data))) {
        const double ratio = pll / data.CorrectedReference;
        warnings.push_back(
            // TRANSLATORS: follows "Warnung: "; the feedback ratio, then the rated range's bounds.
            TrFormat("das Rückkopplungsverhältnis %1$s (PLL ÷ korrigierte "
                     "Referenz) liegt außerhalb des Nennbereichs %2$s bis %3$s.",
                     FewDigits(ratio), ShortestDecimal(kRatedRatioMinimum),
                     ShortestDecimal(kRatedRatioMaximum)));
    }
    return warnings;
}

bool WithinRating(const SynthesizerData& data) {
    if (!IsSynthesizerParameter(data.P1) || !IsSynthesizerParameter(data.P2) ||
        !(data.CorrectedReference > 0) || !std::isfinite(data.CorrectedReference)) {
        return false;
    }
    // As SynthesizerWarnings checks: the rounded PLL, the ratio in whole numbers.
    return !PllOutsideRating(PllFrequency(data)) && !RatioOutsideRating(PllFractionOf(data));
}

double FrequencyErrorHz(const SynthesizerData& data, double requestedFrequency) {
    const FeedbackFraction fraction = FeedbackFractionOf(data);
    constexpr std::uint64_t kHzPerMHz = 1000000;
    // (reference * numerator - requested * denominator) / denominator, in Hz
    return ExactScaledDifference(data.CorrectedReference, fraction.Numerator, requestedFrequency,
                                 fraction.Denominator, fraction.Denominator, kHzPerMHz);
}

}  // namespace wendalux
