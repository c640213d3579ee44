#pragma once
// CLK0 of the synthesizer as its registers set it, in exact arithmetic.
#include <array>
#include <cstdint>
#include <optional>

namespace wendalux::sim {

// A feedback or output divider as the registers hold it: (P1 + 512 + P2 / P3) / 128.
struct DividerParameters {
    std::uint32_t P1 = 0;  // 18 bits
    std::uint32_t P2 = 0;  // 20 bits
    std::uint32_t P3 = 0;  // 20 bits
};

enum class Clk0Source { Crystal, MultiSynth0, Other };

struct Clk0Setting {
    bool PoweredUp = false;  // register 16 bit 7 clear
    bool Enabled = false;    // register 3 bit 0 clear
    Clk0Source Source = Clk0Source::Other;
    char Pll = 'A';                // the PLL MultiSynth 0 takes (register 16 bit 5)
    bool PllFromCrystal = true;    // register 15: that PLL's input is the crystal
    DividerParameters Feedback;    // of that PLL
    DividerParameters MultiSynth;  // MultiSynth 0
    bool DivideBy4 = false;        // MultiSynth 0 in its divide-by-4 mode
    unsigned RCode = 0;            // R0 = 2^RCode
    // MHz, each the exact value rounded once; nullopt where the registers give no clock (a
    // denominator P3 of 0, an input the 10-pin part lacks).
    std::optional<double> PllMhz;
    std::optional<double> OutputMhz;  // whether or not CLK0 is on

    bool On() const { return PoweredUp && Enabled && OutputMhz.has_value(); }
    // The whole output divider MultiSynth 0 x R0 when it is a whole number; 0 otherwise.
    std::uint64_t WholeOutputDivider() const;
};

// Registers 3, 15, 16, 26-41 and 42-49 with the given crystal frequency (MHz). Throws
// std::invalid_argument for a crystal frequency that is not positive and finite.
Clk0Setting Clk0FromRegisters(const std::array<std::uint8_t, 256>& registers, double crystalMhz);

}  // namespace wendalux::sim
