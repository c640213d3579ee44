// When "save HEX" refuses to write: what changed since the values were computed, and which button
// the message sends the user to.
#include "hexgen/save_refusal.h"

#include <gtest/gtest.h>

namespace wendalux {
namespace {

const std::filesystem::path kHex = "/tmp/wendalux/Wendalux.hex";

TEST(SaveRefusal, NamesEveryChangeAndTheButtonToPressAgain) {
    const ComputedInputs computed{.Frequency = 144.3, .CorrectionFactor = 1, .IdentText = "VVV"};
    const ScreenInputs same{
        .Frequency = 144.3, .CorrectionFactor = 1, .IdentEnabled = true, .IdentText = "VVV"};
    const std::string notWritten = "„save HEX“ hat „/tmp/wendalux/Wendalux.hex“ nicht geschrieben.";
    const std::string again = "Bitte „Frequenzdaten berechnen“ erneut drücken.";
    const struct {
        const char* Case;
        ComputedInputs Computed;
        ScreenInputs Screen;
        bool FrequencyData;
        bool MorseCode;
        std::string Text;
    } cases[] = {
        {"nothing changed", computed, same, false, false, ""},
        {"a text with the same Morse code",
         computed,
         {.Frequency = 144.3, .CorrectionFactor = 1, .IdentEnabled = true, .IdentText = "vvv"},
         false,
         false,
         ""},
        {"the identification changed while it is off",
         computed,
         {.Frequency = 144.3, .CorrectionFactor = 1, .IdentEnabled = false, .IdentText = "QRZ"},
         false,
         false,
         ""},
        {"the frequency changed",
         computed,
         {.Frequency = 10.1, .CorrectionFactor = 1, .IdentEnabled = true, .IdentText = "VVV"},
         true,
         false,
         "Die Frequenz wurde seit „Frequenzdaten berechnen“ geändert (144.3 → 10.1 MHz).\n" +
             again + "\n" + notWritten},
        {"frequency and factor changed",
         computed,
         {.Frequency = 10.1, .CorrectionFactor = 1.001, .IdentEnabled = false, .IdentText = ""},
         true,
         false,
         "Die Frequenz wurde seit „Frequenzdaten berechnen“ geändert (144.3 → 10.1 MHz).\n"
         "Der Korrekturfaktor wurde seit „Frequenzdaten berechnen“ geändert (1 → 1.001).\n" +
             again + "\n" + notWritten},
        {"the identification text changed",
         computed,
         {.Frequency = 144.3,
          .CorrectionFactor = 1,
          .IdentEnabled = true,
          .IdentText = "VVV\r\nDE"},
         false,
         true,
         "Der Kennungstext wurde seit „Morsecode berechnen“ geändert („VVV“ → „VVV / DE“). Bitte "
         "„Morsecode berechnen“ erneut drücken.\n" +
             notWritten},
        {"the identification switched on but never encoded",
         {.Frequency = 144.3, .CorrectionFactor = 1, .IdentText = std::nullopt},
         same,
         false,
         true,
         "Der Kennungstext „VVV“ ist noch nicht kodiert, die Kennung ist aber eingeschaltet. Bitte "
         "„Morsecode berechnen“ drücken.\n" +
             notWritten},
        {"an empty text never encoded sends nothing either way",
         {.Frequency = 144.3, .CorrectionFactor = 1, .IdentText = std::nullopt},
         {.Frequency = 144.3, .CorrectionFactor = 1, .IdentEnabled = true, .IdentText = ""},
         false,
         false,
         ""},
        {"everything changed",
         computed,
         {.Frequency = 7, .CorrectionFactor = 1, .IdentEnabled = true, .IdentText = "E"},
         true,
         true,
         "Die Frequenz wurde seit „Frequenzdaten berechnen“ geändert (144.3 → 7 MHz).\n" + again +
             "\nDer Kennungstext wurde seit „Morsecode berechnen“ geändert („VVV“ → „E“). Bitte "
             "„Morsecode berechnen“ erneut drücken.\n" +
             notWritten},
    };
    for (const auto& c : cases) {
        const SaveRefusal refusal = RefuseSave(c.Computed, c.Screen, kHex);
        EXPECT_EQ(refusal.Text, c.Text) << c.Case;
        EXPECT_EQ(refusal.NamesFrequencyData, c.FrequencyData) << c.Case;
        EXPECT_EQ(refusal.NamesMorseCode, c.MorseCode) << c.Case;
    }
}

TEST(SaveRefusal, QuotesLongTextsCutByCharacters) {
    EXPECT_EQ(QuoteTyped("VVV\r\nDE"), "„VVV / DE“");
    EXPECT_EQ(QuoteTyped(std::string(40, 'A')), "„" + std::string(40, 'A') + "“");
    // Forty characters, not bytes: the umlauts are two bytes each.
    std::string umlauts;
    for (int i = 0; i < 41; ++i) {
        umlauts += "Ä";
    }
    EXPECT_EQ(QuoteTyped(umlauts), "„" + umlauts.substr(0, 80) + "…“");
}

}  // namespace
}  // namespace wendalux
