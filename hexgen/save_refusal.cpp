#include "hexgen/save_refusal.h"

#include <vector>

#include "core/errors.h"
#include "core/number_parser.h"
#include "core/text_codec.h"
#include "hexgen/morse.h"

namespace wendalux {
namespace {

bool SameMorseCode(const std::string& a, const std::string& b) {
    return BuildMorseBitString(SharedMorseTable(), a).Bits ==
           BuildMorseBitString(SharedMorseTable(), b).Bits;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += text.empty() ? "" : "\n";
        text += line;
    }
    return text;
}

}  // namespace

std::string QuoteTyped(std::string text) {
    constexpr std::size_t kShown = 40;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, " / ");
    }
    const std::u32string characters = DecodeUtf8(text);
    if (characters.size() > kShown) {
        text = EncodeUtf8(std::u32string_view(characters).substr(0, kShown)) + "…";
    }
    return QuoteText(text);
}

SaveRefusal RefuseSave(const ComputedInputs& computed, const ScreenInputs& screen,
                       const std::filesystem::path& hexPath) {
    SaveRefusal refusal;
    std::vector<std::string> changes;
    if (computed.Frequency && screen.Frequency != *computed.Frequency) {
        changes.push_back("Die Frequenz wurde seit „Frequenzdaten berechnen“ geändert (" +
                          ShortestDecimal(*computed.Frequency) + " → " +
                          ShortestDecimal(screen.Frequency) + " MHz).");
        refusal.NamesFrequencyData = true;
    }
    if (computed.CorrectionFactor && screen.CorrectionFactor != *computed.CorrectionFactor) {
        changes.push_back("Der Korrekturfaktor wurde seit „Frequenzdaten berechnen“ geändert (" +
                          ShortestDecimal(*computed.CorrectionFactor) + " → " +
                          ShortestDecimal(screen.CorrectionFactor) + ").");
        refusal.NamesFrequencyData = true;
    }
    if (refusal.NamesFrequencyData) {
        changes.push_back("Bitte „Frequenzdaten berechnen“ erneut drücken.");
    }
    const std::string encoded = computed.IdentText.value_or("");
    if (screen.IdentEnabled && !SameMorseCode(screen.IdentText, encoded)) {
        changes.push_back(computed.IdentText
                              ? "Der Kennungstext wurde seit „Morsecode berechnen“ geändert (" +
                                    QuoteTyped(encoded) + " → " + QuoteTyped(screen.IdentText) +
                                    "). Bitte „Morsecode berechnen“ erneut drücken."
                              : "Der Kennungstext " + QuoteTyped(screen.IdentText) +
                                    " ist noch nicht kodiert, die Kennung ist aber eingeschaltet. "
                                    "Bitte „Morsecode berechnen“ drücken.");
        refusal.NamesMorseCode = true;
    }
    if (changes.empty()) {
        return refusal;
    }
    changes.push_back("„save HEX“ hat " + QuotePath(hexPath) + " nicht geschrieben.");
    refusal.Text = Joined(changes);
    return refusal;
}

}  // namespace wendalux
