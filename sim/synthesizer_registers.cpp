#include "sim/synthesizer_registers.h"

#include <cmath>
#include <stdexcept>

#include "core/exact_fraction.h"
#include "hexgen/synthesizer.h"

namespace wendalux::sim {
namespace {

using Wide = WideUnsigned;

Wide Gcd(Wide a, Wide b) {
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

DividerParameters ParametersAt(const std::array<std::uint8_t, 256>& r, unsigned base) {
    DividerParameters p;
    p.P3 = static_cast<std::uint32_t>((r[base + 5] >> 4) << 16 | r[base] << 8 | r[base + 1]);
    p.P1 = static_cast<std::uint32_t>((r[base + 2] & 0x03) << 16 | r[base + 3] << 8 | r[base + 4]);
    p.P2 = static_cast<std::uint32_t>((r[base + 5] & 0x0F) << 16 | r[base + 6] << 8 | r[base + 7]);
    return p;
}

DividerFraction FractionOf(const DividerParameters& p) {
    return DividerFractionOf(p.P1, p.P2, p.P3);
}

}  // namespace

std::uint64_t Clk0Setting::WholeOutputDivider() const {
    const std::uint64_t r = std::uint64_t{1} << RCode;
    if (DivideBy4) {
        return 4 * r;
    }
    if (MultiSynth.P3 == 0) {
        return 0;
    }
    const DividerFraction divider = FractionOf(MultiSynth);
    return divider.Numerator % divider.Denominator == 0
               ? divider.Numerator / divider.Denominator * r
               : 0;
}

Clk0Setting Clk0FromRegisters(const std::array<std::uint8_t, 256>& registers, double crystalMhz) {
    if (!std::isfinite(crystalMhz) || crystalMhz <= 0) {
        throw std::invalid_argument("crystal frequency not positive and finite");
    }
    Clk0Setting clk0;
    const std::uint8_t control = registers[16];
    clk0.PoweredUp = (control & 0x80) == 0;
    clk0.Enabled = (registers[3] & 0x01) == 0;
    clk0.Pll = (control & 0x20) ? 'B' : 'A';
    const unsigned source = (control >> 2) & 0x03;
    clk0.Source = source == 0   ? Clk0Source::Crystal
                  : source == 3 ? Clk0Source::MultiSynth0
                                : Clk0Source::Other;
    clk0.PllFromCrystal = (registers[15] & (clk0.Pll == 'A' ? 0x04 : 0x08)) == 0;
    clk0.Feedback = ParametersAt(registers, clk0.Pll == 'A' ? 26 : 34);
    clk0.MultiSynth = ParametersAt(registers, 42);
    clk0.DivideBy4 = (registers[44] & 0x0C) == 0x0C;
    clk0.RCode = (registers[44] >> 4) & 0x07;

    int exponent = 0;
    const double fraction = std::frexp(crystalMhz, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    if (clk0.Source == Clk0Source::Crystal) {
        clk0.OutputMhz = crystalMhz;
        return clk0;
    }
    if (clk0.Source != Clk0Source::MultiSynth0 || !clk0.PllFromCrystal || clk0.Feedback.P3 == 0) {
        return clk0;
    }
    // PLL = crystal * (P1 + 512 + P2 / P3) / 128
    const DividerFraction feedback = FractionOf(clk0.Feedback);
    const Wide pllNumerator = Wide{mantissa} * feedback.Numerator;
    const Wide pllDenominator = feedback.Denominator;
    clk0.PllMhz = RoundedQuotient(pllNumerator, exponent, pllDenominator);
    // Output = PLL / MultiSynth / R, MultiSynth = (P1 + 512 + P2 / P3) / 128 or 4.
    const Wide r = Wide{1} << clk0.RCode;
    if (clk0.DivideBy4) {
        clk0.OutputMhz = RoundedQuotient(pllNumerator, exponent, pllDenominator * 4 * r);
    } else if (clk0.MultiSynth.P3 != 0) {
        // Reduced first: the product of both denominators can exceed 128 bits otherwise.
        const DividerFraction multiSynth = FractionOf(clk0.MultiSynth);
        Wide numerator = pllNumerator;
        Wide msNumerator = multiSynth.Denominator;
        Wide msDenominator = multiSynth.Numerator;
        Wide denominator = pllDenominator;
        const Wide g1 = Gcd(numerator, msDenominator);
        numerator /= g1;
        msDenominator /= g1;
        const Wide g2 = Gcd(msNumerator, denominator);
        msNumerator /= g2;
        denominator /= g2;
        clk0.OutputMhz =
            RoundedQuotient(numerator * msNumerator, exponent, denominator * msDenominator * r);
    }
    return clk0;
}

}  // namespace wendalux::sim
