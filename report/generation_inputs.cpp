#include "report/generation_inputs.h"

#include "core/errors.h"
#include "core/number_parser.h"

namespace wendalux {

ImageInputs WithSwitches(ImageInputs values, bool identWanted, bool externalKeying) {
    values.IdentEnabled = identWanted && !values.IdentText.empty();
    values.ExternalKeying = externalKeying;
    return values;
}

std::string SettingsLineSource(const std::filesystem::path& settingsPath, int line,
                               std::string_view text) {
    std::string source = QuotePath(settingsPath) + " Zeile " + std::to_string(line);
    if (!text.empty()) {
        source += ": " + QuoteText(text);
    }
    return source;
}

GenerationInputs InputsOfSettingsFile(const Settings& settings,
                                      const std::filesystem::path& settingsPath) {
    GenerationInputs inputs;
    inputs.Values = InputsFromSettings(settings);
    inputs.ReferenceSource = SettingsLineSource(settingsPath, 1);
    inputs.FrequencySource = SettingsLineSource(settingsPath, 2, settings.FrequencyText);
    inputs.CorrectionSource = SettingsLineSource(settingsPath, 3, settings.CorrectionText);
    return inputs;
}

std::string DescribeInputs(const GenerationInputs& inputs) {
    const ImageInputs& values = inputs.Values;
    return "Eingaben: Referenz " + ShortestDecimal(values.ReferenceFrequency) + " MHz (" +
           inputs.ReferenceSource + "), Frequenz " + ShortestDecimal(values.OutputFrequency) +
           " MHz (" + inputs.FrequencySource + "), Korrekturfaktor " +
           ShortestDecimal(values.CorrectionFactor) + " (" + inputs.CorrectionSource + ")";
}

GeneratedImage GenerateWithInputs(const GenerationInputs& inputs, const TemplateRecords& records,
                                  const std::filesystem::path& templatePath) {
    try {
        return GenerateImage(inputs.Values, records, templatePath);
    } catch (const InputError& error) {
        throw InputError(std::string(error.what()) + "\n" + DescribeInputs(inputs));
    }
}

}  // namespace wendalux
