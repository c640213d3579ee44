#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wendalux {

constexpr int kTemplateRecordCount = 62;

using TemplateRecords = std::array<std::string, 71>;     // entries 1 to 62 used
using MorseTableEntries = std::array<std::string, 129>;  // index: Windows-1252 code 0 to 128
using MorseByteArray = std::array<std::uint8_t, 72>;     // entries 1 to 64 used
using MorseHexArray = std::array<std::string, 72>;       // entries 1 to 64 used

// The one record of working state shared by every handler and routine. Texts are UTF-8.
struct GeneratorState {
    double ReferenceFrequency = 0;  // MHz, from the settings file
    double OutputFrequency = 0;     // MHz, parsed from the frequency field
    double CorrectedReference = 0;  // MHz
    double P1 = 0;
    double P2 = 0;
    double P3 = 0;
    std::string RDividerCode;
    std::string IdentStatus;  // "ein" switches the identification on
    bool ExternalKeying = false;
    TemplateRecords TemplateLines{};
    // The template's records as last read from Wendalux.txt, never patched: every "save HEX"
    // patches a copy of them.
    TemplateRecords TemplateAsRead{};
    MorseTableEntries MorseTable{};
    MorseByteArray MorseBytes{};
    MorseHexArray MorseHex{};
};

}  // namespace wendalux
