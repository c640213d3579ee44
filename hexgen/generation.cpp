#include "hexgen/generation.h"

#include "core/field_rules.h"
#include "core/number_parser.h"
#include "hexgen/patcher.h"

namespace wendalux {

ImageInputs InputsFromSettings(const Settings& settings) {
    ImageInputs inputs;
    inputs.ReferenceFrequency = settings.ReferenceFrequency;
    inputs.OutputFrequency = ApplyFrequencyFieldRules(settings.FrequencyText).Value;
    inputs.CorrectionFactor = ParseNumber(ApplyCorrectionFieldRules(settings.CorrectionText));
    inputs.IdentText = settings.IdentText;
    return inputs;
}

GeneratedImage GenerateImage(const ImageInputs& inputs, const TemplateRecords& templateRecords,
                             const std::filesystem::path& templatePath) {
    GeneratedImage image;
    image.Synthesizer = ComputeSynthesizer(inputs.ReferenceFrequency, inputs.CorrectionFactor,
                                           inputs.OutputFrequency);
    image.AchievedFrequency = AchievedFrequency(image.Synthesizer);
    image.ErrorHz = FrequencyErrorHz(image.Synthesizer, inputs.OutputFrequency);
    image.Morse = BuildMorseBitString(SharedMorseTable(), inputs.IdentText);
    image.IdentBytes = PackMorseUnits(image.Morse.Bits);

    const PatchValues values{.P1 = SynthesizerParameter("P1", image.Synthesizer.P1),
                             .P2 = SynthesizerParameter("P2", image.Synthesizer.P2),
                             .DividerCode = image.Synthesizer.DividerCode,
                             .ExternalKeying = inputs.ExternalKeying,
                             .IdentEnabled = inputs.IdentEnabled,
                             .IdentBytes = image.IdentBytes};
    image.Records = PatchRecords(templateRecords, values, templatePath);
    return image;
}

}  // namespace wendalux
