#include "cli/generation.h"

#include <sys/stat.h>

#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/morse_audio.h"
#include "core/number_parser.h"
#include "core/settings_file.h"
#include "hexgen/hex_template.h"

namespace wendalux::cli {
namespace {

constexpr const char* kDefaultCorrectionText = "1.000";

std::filesystem::path InDirectory(const std::filesystem::path& directory,
                                  const std::optional<std::filesystem::path>& given,
                                  const char* defaultName) {
    const std::filesystem::path name = given ? *given : std::filesystem::path(defaultName);
    return directory.empty() ? name : directory / name;
}

// A missing default settings file is fine when the options supply what it would have.
bool SettingsFileNeeded(const RunPaths& paths) {
    if (paths.SettingsGiven) {
        return true;
    }
    std::error_code error;
    const bool exists = std::filesystem::exists(paths.Settings, error);
    // Any doubt other than "not there" is left to LoadSettings, which names the reason.
    return exists || error;
}

void RequireInputsWithoutSettings(const CliOptions& options, const RunPaths& paths,
                                  bool frequencyNeeded) {
    std::string missing;
    if (!options.Reference) {
        missing = "--reference";
    }
    if (!options.Frequency && frequencyNeeded) {
        missing += missing.empty() ? "--frequency" : " und --frequency";
    }
    if (!missing.empty()) {
        const bool both = !options.Reference && !options.Frequency && frequencyNeeded;
        throw UsageError("Einstellungsdatei " + QuotePath(paths.Settings) +
                         " nicht vorhanden; ohne sie " + (both ? "fehlen " : "fehlt ") + missing +
                         " (--reference und --frequency ersetzen die Werte der "
                         "Einstellungsdatei, siehe --help)");
    }
}

std::string SettingsSource(const RunPaths& paths, int line) {
    return QuotePath(paths.Settings) + " Zeile " + std::to_string(line);
}

void TakeSettings(const RunPaths& paths, GenerationInputs& inputs) {
    inputs.Values = InputsFromSettings(LoadSettings(paths.Settings));
    inputs.ReferenceSource = SettingsSource(paths, 1);
    inputs.FrequencySource = SettingsSource(paths, 2);
    inputs.CorrectionSource = SettingsSource(paths, 3);
}

void TakeOptions(const CliOptions& options, GenerationInputs& inputs) {
    ImageInputs& values = inputs.Values;
    if (options.Reference) {
        values.ReferenceFrequency = options.Reference->Value;
        inputs.ReferenceSource = "--reference";
    }
    if (options.Frequency) {
        values.OutputFrequency = options.Frequency->Value;
        inputs.FrequencySource = "--frequency";
    }
    if (options.Correction) {
        values.CorrectionFactor = options.Correction->Value;
        inputs.CorrectionSource = "--correction";
    }
    if (options.Ident) {
        values.IdentText = *options.Ident;
    }
    values.IdentEnabled = !values.IdentText.empty() && !options.NoIdent;
    values.ExternalKeying = options.ExternalKey;
}

std::string DescribeInputs(const GenerationInputs& inputs) {
    const ImageInputs& values = inputs.Values;
    return "Eingaben: Referenz " + ShortestDecimal(values.ReferenceFrequency) + " MHz (" +
           inputs.ReferenceSource + "), Frequenz " + ShortestDecimal(values.OutputFrequency) +
           " MHz (" + inputs.FrequencySource + "), Korrekturfaktor " +
           ShortestDecimal(values.CorrectionFactor) + " (" + inputs.CorrectionSource + ")";
}

// A file as the system knows it: the same device and inode where it exists, else the same
// path with links and "..", "." resolved as far as the path exists.
struct FileIdentity {
    bool Exists = false;
    std::uintmax_t Device = 0;
    std::uintmax_t Inode = 0;
    std::filesystem::path Resolved;

    bool operator==(const FileIdentity& other) const {
        return Exists == other.Exists && (Exists ? Device == other.Device && Inode == other.Inode
                                                 : Resolved == other.Resolved);
    }
};

FileIdentity IdentityOf(const std::filesystem::path& path) {
    FileIdentity identity;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        identity.Exists = true;
        identity.Device = status.st_dev;
        identity.Inode = status.st_ino;
        return identity;
    }
    std::error_code error;
    identity.Resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    if (error) {
        identity.Resolved = std::filesystem::absolute(path).lexically_normal();
    }
    return identity;
}

void RefuseOutputsOverInputs(const RunPaths& paths) {
    struct Named {
        const char* Role;
        std::filesystem::path Path;
    };
    std::vector<Named> inputs = {{"die Vorlage", paths.Template},
                                 {"die Einstellungsdatei", paths.Settings}};
    std::vector<Named> outputs = {{"-o/--output", paths.Output}};
    if (paths.Wav) {
        outputs.push_back({"--wav", *paths.Wav});
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const FileIdentity output = IdentityOf(outputs[i].Path);
        for (const Named& input : inputs) {
            if (output == IdentityOf(input.Path)) {
                throw UsageError(std::string(outputs[i].Role) + " " + QuotePath(outputs[i].Path) +
                                 " ist " + input.Role + " " + QuotePath(input.Path) +
                                 "; sie würde überschrieben. Bitte eine andere Ausgabedatei "
                                 "nennen.");
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (output == IdentityOf(outputs[j].Path)) {
                throw UsageError(std::string(outputs[i].Role) + " " + QuotePath(outputs[i].Path) +
                                 " ist dieselbe Datei wie " + outputs[j].Role + " " +
                                 QuotePath(outputs[j].Path) +
                                 "; bitte zwei verschiedene Dateien nennen.");
            }
        }
    }
}

void RefuseSilentSound(const MorseBitString& morse, const std::string& ident) {
    if (morse.Bits.find('1') != std::string::npos) {
        return;
    }
    throw UsageError("--wav: die Kennung " + QuoteText(ident) +
                     (ident.empty() ? " ist leer" : " hat kein Zeichen mit Morsezeichen") +
                     " und gibt keinen Ton; es wird keine Tondatei geschrieben.");
}

// The HEX file and the sound file together: both are written or neither.
void WriteOutputs(const RunPaths& paths, GenerationResult& result) {
    const std::string hex = HexFileBytes(result.Image.Records);
    std::string wav;
    std::vector<PendingFile> files = {{paths.Output, hex}};
    if (paths.Wav) {
        wav = MorseWaveBytes(result.Image.Morse.Bits, result.UnitMs);
        files.push_back({*paths.Wav, wav});
    }
    WriteFilesAtomically(files);
    result.Output = paths.Output;
    result.Wav = paths.Wav;
}

}  // namespace

void RequireWorkingDirectory(const std::filesystem::path& directory) {
    if (directory.empty()) {
        return;
    }
    std::error_code error;
    const bool isDirectory = std::filesystem::is_directory(directory, error);
    if (error) {
        throw FileError(directory, "Arbeitsverzeichnis " + QuotePath(directory) + ": " +
                                       DescribeSystemError(error.value()));
    }
    if (!isDirectory) {
        throw FileError(directory,
                        "Arbeitsverzeichnis " + QuotePath(directory) + ": kein Verzeichnis");
    }
}

GeneratedImage GenerateWithInputs(const GenerationInputs& inputs, const TemplateRecords& records,
                                  const RunPaths& paths) {
    try {
        return GenerateImage(inputs.Values, records, paths.Template);
    } catch (const InputError& error) {
        throw InputError(std::string(error.what()) + "\n" + DescribeInputs(inputs));
    }
}

RunPaths ResolvePaths(const CliOptions& options) {
    RunPaths paths;
    paths.Template = InDirectory(options.WorkingDirectory, options.TemplatePath, kTemplateFileName);
    paths.Settings = InDirectory(options.WorkingDirectory, options.SettingsPath, kSettingsFileName);
    paths.Output = InDirectory(options.WorkingDirectory, options.OutputPath, kHexFileName);
    if (options.WavPath) {
        paths.Wav = InDirectory(options.WorkingDirectory, options.WavPath, "");
    }
    paths.SettingsGiven = options.SettingsPath.has_value();
    return paths;
}

GenerationInputs GatherInputs(const CliOptions& options, const RunPaths& paths,
                              bool frequencyNeeded) {
    GenerationInputs inputs;
    if (SettingsFileNeeded(paths)) {
        TakeSettings(paths, inputs);
    } else {
        RequireInputsWithoutSettings(options, paths, frequencyNeeded);
        inputs.Values.CorrectionFactor = ParseNumber(kDefaultCorrectionText);
        inputs.CorrectionSource = "Vorgabe";
    }
    TakeOptions(options, inputs);
    return inputs;
}

GenerationResult RunGeneration(const CliOptions& options) {
    RequireWorkingDirectory(options.WorkingDirectory);
    const RunPaths paths = ResolvePaths(options);
    RefuseOutputsOverInputs(paths);

    GenerationResult result;
    result.Inputs = GatherInputs(options, paths, true);
    result.Image = GenerateWithInputs(result.Inputs, ReadTemplate(paths.Template), paths);
    result.UnitMs = options.UnitMs.value_or(kDefaultUnitMs);
    if (paths.Wav) {
        RefuseSilentSound(result.Image.Morse, result.Inputs.Values.IdentText);
    }
    if (!options.DryRun) {
        WriteOutputs(paths, result);
    }
    return result;
}

}  // namespace wendalux::cli
