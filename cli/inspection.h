#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/generation.h"
#include "cli/options.h"
#include "hexgen/image_decoder.h"

namespace wendalux::cli {

struct InspectionResult {
    RunPaths Paths;
    std::size_t RecordCount = 0;
    GenerationInputs Inputs;            // reference and correction; the rest with --expect-current
    ImageInspection Image;              // defects, or the decoded contents
    SynthesizerData Synthesizer;        // decoded, with the corrected reference of the inputs
    double AchievedFrequency = 0;       // MHz
    double PllFrequency = 0;            // MHz
    std::vector<std::string> Warnings;  // the decoded setting outside the synthesizer's ratings
    // With --expect-current: whether the file holds the program the current inputs generate,
    // whatever its layout, and whether it is byte for byte the file they write.
    std::optional<bool> Current;
    std::optional<bool> SameBytes;
    std::optional<std::uint32_t> FirstDifferentWord;  // when not current
    int FirstDifferentLine = 0;  // the file's line that holds that word; 0: the file lacks it
    // When not current: German, one for each of the frequency, the identification and the two
    // switches where the file and the inputs differ ("Die Datei sendet 7.03 MHz, die Eingaben
    // ergeben 144.3 MHz").
    std::vector<std::string> Differences;
};

// inspect FILE: the template, the inputs, the image read and decoded, and with
// --expect-current the comparison with what the current inputs generate. Defects of the image
// are returned, not thrown. Throws FileError (a file cannot be read), InputError or UsageError.
InspectionResult RunInspection(const CliOptions& options);

}  // namespace wendalux::cli
