#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/generator_state.h"
#include "core/settings_file.h"
#include "hexgen/morse.h"
#include "hexgen/synthesizer.h"

namespace wendalux {

// The inputs of one beacon image, as the computation reads them.
struct ImageInputs {
    double ReferenceFrequency = 0;  // MHz
    double CorrectionFactor = 0;
    double OutputFrequency = 0;  // MHz
    std::string IdentText;       // UTF-8; encoded whether or not it is switched on
    bool IdentEnabled = false;   // identification status "ein"
    bool ExternalKeying = false;
};

// The inputs as the window's start-up leaves them: the stored texts corrected by their fields'
// rules. Both switches off.
ImageInputs InputsFromSettings(const Settings& settings);

// One patched image and the figures a report shows of it.
struct GeneratedImage {
    SynthesizerData Synthesizer;
    double AchievedFrequency = 0;  // MHz, exact and rounded once
    double ErrorHz = 0;            // achieved minus requested, exact and rounded once
    MorseBitString Morse;
    std::vector<std::string> IdentBytes;  // the identification table's bytes, two digits each
    std::string SynthesizerRecords;       // records 52 to 55 joined, as the output box shows them
    TemplateRecords Records{};            // the patched image, entries 1 to 62
};

// The window's usual course in one call, for every caller but the window itself: frequency
// data, identification, switches and the patch of templateRecords (entries 1 to 62, as
// LoadTemplate read them from templatePath, which messages name; taken by value so that a
// caller that needs them no more can move them in). Writes no file: WriteHexFile
// takes Records. Throws InputError (inputs the computation cannot use) or FileError (a
// placeholder missing from the template).
GeneratedImage GenerateImage(const ImageInputs& inputs, TemplateRecords templateRecords,
                             const std::filesystem::path& templatePath);

}  // namespace wendalux
