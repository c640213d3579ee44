#include "report/generation_inputs.h"

#include "core/errors.h"
#include "core/number_parser.h"

namespace wendalux {

ImageInputs WithSwitches(ImageInputs values, bool identWanted, bool externalKeying) {
    values.IdentEnabled = identWanted && !values.IdentText.empty();
    values.ExternalKeying = externalKeying;
    return values;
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
