#pragma once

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
    GenerationInputs Inputs;       // reference and correction; the rest with --expect-current
    ImageInspection Image;         // defects, or the decoded contents
    SynthesizerData Synthesizer;   // decoded, with the corrected reference of the inputs
    double AchievedFrequency = 0;  // MHz
    double PllFrequency = 0;       // MHz
    std::optional<bool> Current;   // with --expect-current: the file is what they generate
    int FirstDifferentLine = 0;    // when not current: the first line that differs, 0 line ends
};

// inspect FILE: the template, the inputs, the image read and decoded, and with
// --expect-current the comparison with what the current inputs generate. Defects of the image
// are returned, not thrown. Throws FileError (a file cannot be read), InputError or UsageError.
InspectionResult RunInspection(const CliOptions& options);

}  // namespace wendalux::cli
