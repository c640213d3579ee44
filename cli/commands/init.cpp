// init [ORDNER]: a working folder from the installed samples, as the window's first start makes
// ~/Wendalux. A file that is there already is kept: init never overwrites anything.
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_app.h"
#include "cli/console.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/samples.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "hexgen/hex_template.h"

namespace wendalux::cli {
namespace {

// Far more than a sample holds; a bound for reading it.
constexpr std::size_t kMaxSampleBytes = 1 << 20;

std::filesystem::path FolderOf(const CliOptions& options) {
    std::filesystem::path folder = options.WorkingDirectory;
    if (!options.Operands.empty()) {
        if (options.Operands.front().empty()) {
            throw UsageError("init: der Ordner ist leer angegeben („“)");
        }
        folder /= options.Operands.front();
    }
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error) && !error) {
        throw FileError(folder, "Der Arbeitsordner " + QuotePath(folder) +
                                    " kann nicht angelegt werden: dort liegt eine Datei.");
    }
    if (error) {
        throw FileError(
            folder, "Der Arbeitsordner " + QuotePath(folder) +
                        " kann nicht angelegt werden: " + DescribeSystemError(error.value()) + ".");
    }
}

}  // namespace

int RunInit(const CliOptions& options) {
    const std::filesystem::path samples = InstalledSamples();
    const std::vector<const char*> names = {kSettingsFileName, kTemplateFileName};
    std::vector<std::string> contents;
    for (const char* name : names) {
        contents.push_back(ReadFileBytes(samples / name, kMaxSampleBytes));
    }
    const std::filesystem::path folder = FolderOf(options);
    MakeFolder(folder);
    std::string report = Line("Ordner", folder.string());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path target = folder / names[i];
        const bool created = CreateFileAtomically(target, contents[i]);
        report += Line(names[i], created ? "angelegt aus " + (samples / names[i]).string()
                                         : std::string("vorhanden, nicht überschrieben"));
    }
    return WriteStandardOutput(report);
}

}  // namespace wendalux::cli
