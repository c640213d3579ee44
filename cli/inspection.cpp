#include "cli/inspection.h"

#include <cmath>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/number_parser.h"
#include "hexgen/hex_template.h"

namespace wendalux::cli {
namespace {

void RequireUsableReference(const GenerationInputs& inputs, double corrected) {
    if (corrected > 0 && std::isfinite(corrected)) {
        return;
    }
    throw InputError(
        "Die korrigierte Referenzfrequenz " + ShortestDecimal(corrected) + " MHz (Referenz " +
        ShortestDecimal(inputs.Values.ReferenceFrequency) + " MHz aus " + inputs.ReferenceSource +
        " × Korrekturfaktor " + ShortestDecimal(inputs.Values.CorrectionFactor) + " aus " +
        inputs.CorrectionSource + ") ist ungültig: sie muss eine endliche Zahl größer als 0 sein.");
}

}  // namespace

InspectionResult RunInspection(const CliOptions& options) {
    RequireWorkingDirectory(options.WorkingDirectory);
    InspectionResult result;
    result.Paths = ResolvePaths(options);
    result.Paths.Inspected = options.WorkingDirectory / options.Operands.front();
    const RunPaths& paths = result.Paths;
    result.Inputs = GatherInputs(options, paths, options.ExpectCurrent);

    const TemplateRecords records = ReadTemplate(paths.Template);
    const std::string bytes = ReadFileBytes(paths.Inspected, kMaxHexFileBytes);
    // Every line counts here, so the bound on the file bounds their number.
    const std::vector<std::string> lines = SplitLines(bytes, kMaxHexFileBytes);
    result.RecordCount = lines.size();
    result.Image = InspectImageLines(lines, records, paths.Template);
    if (!result.Image.Defects.empty()) {
        return result;
    }

    const double corrected =
        result.Inputs.Values.CorrectionFactor * result.Inputs.Values.ReferenceFrequency;
    RequireUsableReference(result.Inputs, corrected);
    result.Synthesizer = SynthesizerOf(result.Image.Contents, corrected);
    result.AchievedFrequency = AchievedFrequency(result.Synthesizer);
    result.PllFrequency = PllFrequency(result.Synthesizer);
    result.Warnings = SynthesizerWarnings(result.Synthesizer);

    if (options.ExpectCurrent) {
        const GeneratedImage current = GenerateWithInputs(result.Inputs, records, paths);
        const HexMemory& memory = result.Image.Memory;
        result.FirstDifferentWord = FirstDifferentWord(memory, MemoryOfRecords(current.Records));
        result.Current = !result.FirstDifferentWord;
        result.SameBytes = bytes == HexFileBytes(current.Records);
        if (result.FirstDifferentWord) {
            result.FirstDifferentLine = LineOfWord(memory, *result.FirstDifferentWord);
        }
    }
    return result;
}

}  // namespace wendalux::cli
