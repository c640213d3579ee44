#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/synthesizer.h"

namespace wendalux {

using MorseByteArray = std::array<std::uint8_t, 72>;  // entries 1 to 64 used
using MorseHexArray = std::array<std::string, 72>;    // entries 1 to 64 used

// The one record of working state shared by the window's handlers. Texts are UTF-8.
struct GeneratorState {
    double ReferenceFrequency = 0;  // MHz, from the settings file
    double OutputFrequency = 0;     // MHz, parsed from the frequency field
    double CorrectedReference = 0;  // MHz
    double P1 = 0;
    double P2 = 0;
    double P3 = 0;
    std::string RDividerCode;  // "70" down to "00"
    std::string IdentStatus;   // "ein" switches the identification on
    bool ExternalKeying = false;
    TemplateRecords TemplateLines{};
    // The template's records as last read, never patched: every "save HEX" patches a copy of
    // them.
    TemplateRecords TemplateAsRead{};
    MorseTableEntries MorseTable{};
    MorseByteArray MorseBytes{};
    MorseHexArray MorseHex{};  // two digits for every byte that received a unit, else empty
};

// The window's routines on its state: each hands the state's fields to the generation layer
// and stores what comes back.

// Reads the template into TemplateLines and TemplateAsRead; throws FileError, and the state is
// then unchanged.
void LoadTemplate(GeneratorState& state, const std::filesystem::path& path);

// Parses the correction factor from its field text and computes the synthesizer data from it,
// ReferenceFrequency and OutputFrequency; stores CorrectedReference, RDividerCode, P1, P2 and P3
// together. Throws InputError, and the state is then unchanged.
SynthesizerData ComputeSynthesizerData(GeneratorState& state, std::string_view correctionText);

// The identification's Morse units on the state's table, cut to 512 units.
MorseBitString EncodeIdentification(const GeneratorState& state, std::string_view identUtf8);
// Packs the units (as the output box holds them) into MorseBytes and MorseHex, replacing all of
// both.
void PackMorseBits(GeneratorState& state, std::string_view bits);

// Patches a copy of TemplateAsRead with P1, P2, RDividerCode, the switches (external keying;
// identification when IdentStatus is exactly "ein") and MorseHex into TemplateLines. Throws
// InputError (P1 or P2 outside 0 to 1048575, RDividerCode not a divider code) or FileError (a
// word missing; names templatePath), and TemplateLines is then unchanged. Reads no file, so a
// second "save HEX" patches the same records again.
void PatchTemplate(GeneratorState& state, const std::filesystem::path& templatePath);

// Writes TemplateLines to the HEX file atomically; throws FileError.
void WriteHexFile(const GeneratorState& state, const std::filesystem::path& path);

}  // namespace wendalux
