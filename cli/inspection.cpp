#include "cli/inspection.h"

#include <cmath>
#include <cstdio>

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

// A frequency to the hertz, without trailing zeros: "7.03", "144.299999".
std::string MhzToTheHertz(double mhz) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.6f", mhz);
    std::string text = buffer;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string OnOff(bool on) {
    return on ? "ein" : "aus";
}

// What the file sends and what the inputs give, where they differ: the frequency, the
// identification and the two switches.
std::vector<std::string> InputDifferences(const InspectionResult& result,
                                          const ImageContents& expected, double expectedFrequency) {
    const ImageContents& file = result.Image.Contents;
    std::vector<std::string> differences;
    if (file.P1 != expected.P1 || file.P2 != expected.P2 || file.P3Nibble != expected.P3Nibble ||
        file.DividerCode != expected.DividerCode) {
        differences.push_back("Die Datei sendet " + MhzToTheHertz(result.AchievedFrequency) +
                              " MHz, die Eingaben ergeben " + MhzToTheHertz(expectedFrequency) +
                              " MHz");
    }
    if (file.IdentBytes != expected.IdentBytes) {
        differences.push_back("die Kennung der Datei ist " + QuoteText(file.Morse.Text) +
                              ", die der Eingaben " + QuoteText(expected.Morse.Text));
    }
    if (file.IdentEnabled != expected.IdentEnabled) {
        differences.push_back("Kennung senden: in der Datei " + OnOff(file.IdentEnabled) +
                              ", nach den Eingaben " + OnOff(expected.IdentEnabled));
    }
    if (file.ExternalKeying != expected.ExternalKeying) {
        differences.push_back("externe Taste: in der Datei " + OnOff(file.ExternalKeying) +
                              ", nach den Eingaben " + OnOff(expected.ExternalKeying));
    }
    return differences;
}

}  // namespace

InspectionResult RunInspection(const CliOptions& options) {
    RequireWorkingDirectory(options.WorkingDirectory);
    InspectionResult result;
    result.Paths = ResolvePaths(options);
    result.Paths.Inspected = options.WorkingDirectory / options.Operands.front();
    const RunPaths& paths = result.Paths;
    result.Inputs = GatherInputs(options, paths, options.ExpectCurrent);

    const TemplateRecords records = ReadTemplateOf(paths);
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
            const std::string currentBytes = HexFileBytes(current.Records);
            const ImageInspection expected = InspectImageLines(
                SplitLines(currentBytes, kMaxHexFileBytes), records, paths.Template);
            result.Differences =
                InputDifferences(result, expected.Contents, current.AchievedFrequency);
        }
    }
    return result;
}

}  // namespace wendalux::cli
