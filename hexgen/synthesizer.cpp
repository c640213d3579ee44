#include "hexgen/synthesizer.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "core/errors.h"
#include "core/field_rules.h"
#include "core/number_parser.h"

namespace wendalux {
namespace {

struct DividerRow {
    double Threshold;
    int Divider;
    const char* Code;
};

constexpr std::array<DividerRow, 7> kDividerRows = {{
    {1.5, 384, "60"},
    {3, 192, "50"},
    {6, 96, "40"},
    {12, 48, "30"},
    {24, 24, "20"},
    {48, 12, "10"},
    {96, 6, "00"},
}};

std::string ShowNumber(double value) {
    if (std::isinf(value)) {
        return value > 0 ? "unendlich" : "-unendlich";
    }
    if (std::isnan(value)) {
        return "keine Zahl";
    }
    return ShortestDecimal(value);
}

void RefuseUnusableInputs(double reference, double factor, double corrected, double frequency) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        throw InputError("Der Korrekturfaktor " + ShowNumber(factor) +
                         " ist ungültig: zulässig ist 0.99 bis 1.11.");
    }
    if (!(reference > 0) || !std::isfinite(reference)) {
        throw InputError("Die Referenzfrequenz " + ShowNumber(reference) +
                         " MHz aus init.txt ist ungültig: sie muss eine endliche Zahl größer "
                         "als 0 sein (üblich 0.15 bis 54 MHz).");
    }
    if (!(corrected > 0) || !std::isfinite(corrected)) {
        throw InputError("Die korrigierte Referenzfrequenz " + ShowNumber(corrected) +
                         " MHz (Referenzfrequenz " + ShowNumber(reference) +
                         " MHz × Korrekturfaktor " + ShowNumber(factor) +
                         ") ist ungültig: sie muss eine endliche Zahl größer als 0 sein.");
    }
    if (!(frequency > 0) || !std::isfinite(frequency)) {
        throw InputError("Die Frequenz " + ShowNumber(frequency) +
                         " MHz ist ungültig: zulässig ist 0.313 bis 200 MHz.");
    }
}

bool IsSynthesizerParameter(double value) {
    return value >= 0 && value <= kMaxSynthesizerParameter;
}

void RefuseParametersOutOfRange(const SynthesizerData& data, double reference, double factor,
                                double frequency) {
    if (IsSynthesizerParameter(data.P1) && IsSynthesizerParameter(data.P2)) {
        return;
    }
    const bool p1Bad = !IsSynthesizerParameter(data.P1);
    throw InputError(std::string("Mit Referenzfrequenz ") + ShowNumber(reference) +
                     " MHz, Korrekturfaktor " + ShowNumber(factor) + " und Frequenz " +
                     ShowNumber(frequency) + " MHz ergibt sich " + (p1Bad ? "P1" : "P2") + " = " +
                     ShowNumber(p1Bad ? data.P1 : data.P2) + " (Verhältnis " +
                     ShowNumber(data.Ratio) +
                     "); P1 und P2 müssen zwischen 0 und 1048575 liegen, das Verhältnis "
                     "also zwischen 4 und unter 8196.");
}

}  // namespace

SynthesizerData ComputeSynthesizer(double referenceFrequency, double correctionFactor,
                                   double outputFrequency) {
    SynthesizerData data;
    data.CorrectedReference = correctionFactor * referenceFrequency;
    RefuseUnusableInputs(referenceFrequency, correctionFactor, data.CorrectedReference,
                         outputFrequency);

    data.Divider = 768;
    data.RDividerCode = "70";
    for (const DividerRow& row : kDividerRows) {
        if (outputFrequency >= row.Threshold) {
            data.Divider = row.Divider;
            data.RDividerCode = row.Code;
        }
    }

    const double c = kFeedbackDenominator;
    const double product = outputFrequency * data.Divider;
    data.Ratio = product / data.CorrectedReference;
    const double a = std::floor(data.Ratio);
    const double b = (data.Ratio - a) * c;
    const double scaled = 128 * b;  // both floors below are taken of this unrounded product
    data.P2 = std::floor(scaled) - c * std::floor(scaled / c);
    data.P1 = 128 * a + std::floor(scaled / c) - 512;
    data.P3 = c;
    RefuseParametersOutOfRange(data, referenceFrequency, correctionFactor, outputFrequency);
    return data;
}

void StoreSynthesizerData(GeneratorState& state, const SynthesizerData& data) {
    state.CorrectedReference = data.CorrectedReference;
    state.RDividerCode = data.RDividerCode;
    state.P1 = data.P1;
    state.P2 = data.P2;
    state.P3 = data.P3;
}

SynthesizerData ComputeSynthesizerData(GeneratorState& state, std::string_view correctionText) {
    const double factor = ParseNumber(correctionText);
    SynthesizerData data =
        ComputeSynthesizer(state.ReferenceFrequency, factor, state.OutputFrequency);
    StoreSynthesizerData(state, data);
    return data;
}

namespace {

__extension__ typedef unsigned __int128 Wide;

int BitLength(Wide value) {
    int bits = 0;
    while (value != 0) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

// value * 2^exponent, rounded once to the nearest double; sticky marks a non-zero remainder
// below value's last bit.
double RoundToDouble(Wide value, bool sticky, int exponent) {
    const int bits = BitLength(value);
    if (bits > 64) {
        const int drop = bits - 64;
        const Wide dropped = value & ((Wide{1} << drop) - 1);
        sticky = sticky || dropped != 0;
        value >>= drop;
        exponent += drop;
    }
    auto top = static_cast<std::uint64_t>(value);
    if (sticky) {
        top |= 1;  // far below the rounding position of a 53-bit mantissa
    }
    return std::ldexp(static_cast<double>(top), exponent);
}

}  // namespace

double AchievedFrequency(const SynthesizerData& data) {
    // corrected reference = mantissa * 2^exponent exactly
    int exponent = 0;
    const double fraction = std::frexp(data.CorrectedReference, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const auto denominatorP3 = static_cast<std::uint64_t>(kFeedbackDenominator);
    const auto numerator = static_cast<std::uint64_t>(data.P1 + 512) * denominatorP3 +
                           static_cast<std::uint64_t>(data.P2);
    const std::uint64_t denominator =
        denominatorP3 * 128 * static_cast<std::uint64_t>(data.Divider);
    Wide product = Wide{mantissa} * numerator;
    if (product == 0) {
        return 0;
    }
    const int shift = 126 - BitLength(product);
    product <<= shift;
    const Wide quotient = product / denominator;
    const bool sticky = product % denominator != 0;
    return RoundToDouble(quotient, sticky, exponent - shift);
}

}  // namespace wendalux
