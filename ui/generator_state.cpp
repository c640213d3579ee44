#include "ui/generator_state.h"

#include "core/errors.h"
#include "core/hex_text.h"
#include "core/number_parser.h"
#include "core/settings_file.h"
#include "hexgen/patcher.h"

namespace wendalux {
namespace {

std::uint8_t DividerCodeOf(const std::string& text) {
    if (text.size() == 2 && IsUpperHexDigit(text[0]) && IsUpperHexDigit(text[1])) {
        const auto code =
            static_cast<std::uint8_t>(HexDigitValue(text[0]) * 16 + HexDigitValue(text[1]));
        if (DividerForCode(code)) {
            return code;
        }
    }
    throw InputError("Der Teilercode \"" + text +
                     "\" ist ungültig: die Frequenzdaten müssen zuerst berechnet werden "
                     "(Teilercode " +
                     DividerCodeText(kDividerTable.front().Code) + " bis " +
                     DividerCodeText(kDividerTable.back().Code) + ").");
}

// The bytes of MorseHex from entry 1 up to the first empty entry.
std::vector<std::uint8_t> IdentBytesOf(const MorseHexArray& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 1; k < hex.size() && hex[k].size() == 2; ++k) {
        bytes.push_back(
            static_cast<std::uint8_t>(HexDigitValue(hex[k][0]) * 16 + HexDigitValue(hex[k][1])));
    }
    return bytes;
}

}  // namespace

void LoadTemplate(GeneratorState& state, const std::filesystem::path& path) {
    state.TemplateLines = ReadTemplate(path);
    state.TemplateAsRead = state.TemplateLines;
}

SynthesizerData ComputeSynthesizerData(GeneratorState& state, std::string_view correctionText) {
    const double factor = ParseNumber(correctionText);
    SynthesizerData data;
    try {
        data = ComputeSynthesizer(state.ReferenceFrequency, factor, state.OutputFrequency);
    } catch (const ReferenceFrequencyError& error) {
        // The window has no field for the reference: it comes from the settings file alone.
        throw InputError(std::string(error.what()) + " Sie steht in Zeile 1 von " +
                         kSettingsFileName + ".");
    }
    state.CorrectedReference = data.CorrectedReference;
    state.RDividerCode = DividerCodeText(data.DividerCode);
    state.P1 = data.P1;
    state.P2 = data.P2;
    state.P3 = data.P3;
    return data;
}

MorseBitString EncodeIdentification(const GeneratorState& state, std::string_view identUtf8) {
    return BuildMorseBitString(state.MorseTable, identUtf8);
}

void PackMorseBits(GeneratorState& state, std::string_view bits) {
    state.MorseBytes.fill(0);
    state.MorseHex.fill(std::string());
    const std::vector<std::uint8_t> packed = PackMorseUnits(bits);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        state.MorseBytes[i + 1] = packed[i];
        state.MorseHex[i + 1] = HexText(packed[i], 2);
    }
}

void PatchTemplate(GeneratorState& state, const std::filesystem::path& templatePath) {
    const PatchValues values{.P1 = SynthesizerParameter("P1", state.P1),
                             .P2 = SynthesizerParameter("P2", state.P2),
                             .DividerCode = DividerCodeOf(state.RDividerCode),
                             .ExternalKeying = state.ExternalKeying,
                             .IdentEnabled = state.IdentStatus == "ein",
                             .IdentBytes = IdentBytesOf(state.MorseHex)};
    state.TemplateLines = PatchRecords(state.TemplateAsRead, values, templatePath);
}

void WriteHexFile(const GeneratorState& state, const std::filesystem::path& path) {
    WriteImageFile(path, state.TemplateLines);
}

}  // namespace wendalux
