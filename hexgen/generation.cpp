#include "hexgen/generation.h"

#include <memory>

#include "core/field_rules.h"
#include "core/number_parser.h"
#include "hexgen/patcher.h"

namespace wendalux {
namespace {

std::vector<std::string> IdentTableBytes(const MorseHexArray& hex) {
    std::vector<std::string> bytes;
    for (std::size_t index = 1; index < hex.size() && !hex[index].empty(); ++index) {
        bytes.push_back(hex[index]);
    }
    return bytes;
}

}  // namespace

ImageInputs InputsFromSettings(const Settings& settings) {
    ImageInputs inputs;
    inputs.ReferenceFrequency = settings.ReferenceFrequency;
    inputs.OutputFrequency = ApplyFrequencyFieldRules(settings.FrequencyText).Value;
    inputs.CorrectionFactor = ParseNumber(ApplyCorrectionFieldRules(settings.CorrectionText));
    inputs.IdentText = settings.IdentText;
    return inputs;
}

GeneratedImage GenerateImage(const ImageInputs& inputs, TemplateRecords templateRecords,
                             const std::filesystem::path& templatePath) {
    GeneratedImage image;
    image.Synthesizer = ComputeSynthesizer(inputs.ReferenceFrequency, inputs.CorrectionFactor,
                                           inputs.OutputFrequency);
    image.AchievedFrequency = AchievedFrequency(image.Synthesizer);
    image.ErrorHz = FrequencyErrorHz(image.Synthesizer, inputs.OutputFrequency);

    // The state is large (every record and table entry); keep it off the stack.
    const auto state = std::make_unique<GeneratorState>();
    state->ReferenceFrequency = inputs.ReferenceFrequency;
    state->OutputFrequency = inputs.OutputFrequency;
    StoreSynthesizerData(*state, image.Synthesizer);
    image.Morse = BuildMorseBitString(SharedMorseTable(), inputs.IdentText);
    PackMorseBits(image.Morse.Bits, state->MorseBytes, state->MorseHex);
    image.IdentBytes = IdentTableBytes(state->MorseHex);
    state->IdentStatus = inputs.IdentEnabled ? "ein" : "aus";
    state->ExternalKeying = inputs.ExternalKeying;
    state->TemplateLines = std::move(templateRecords);

    image.SynthesizerRecords = PatchTemplate(*state, templatePath);
    image.Records = std::move(state->TemplateLines);
    return image;
}

}  // namespace wendalux
