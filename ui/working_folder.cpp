#include "ui/working_folder.h"

#include <unistd.h>
#include <system_error>

#include "core/errors.h"
#include "core/settings_file.h"
#include "hexgen/hex_template.h"

namespace wendalux {
namespace {

bool HoldsTheFiles(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / kSettingsFileName, error) &&
           std::filesystem::is_regular_file(folder / kTemplateFileName, error);
}

// The folder is made complete under a temporary name beside it and then renamed into place, so
// that a failed first start leaves no half-filled folder that a later start would take as it is.
void CreateFromSamples(const std::filesystem::path& folder, const std::filesystem::path& samples) {
    for (const char* name : {kSettingsFileName, kTemplateFileName}) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(samples / name, error)) {
            throw FileError(samples / name,
                            "Der Arbeitsordner " + QuotePath(folder) +
                                " kann nicht angelegt werden: die mitgelieferte Datei " +
                                QuotePath(samples / name) + " fehlt.");
        }
    }
    const std::filesystem::path partial =
        folder.parent_path() / ("." + folder.filename().string() + ".neu-" +
                                std::to_string(static_cast<long>(::getpid())));
    std::error_code error;
    std::filesystem::remove_all(partial, error);
    error.clear();
    std::filesystem::create_directories(partial, error);
    for (const char* name : {kSettingsFileName, kTemplateFileName}) {
        if (!error) {
            std::filesystem::copy_file(samples / name, partial / name, error);
        }
    }
    if (!error) {
        std::filesystem::rename(partial, folder, error);
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove_all(partial, ignored);
        throw FileError(
            folder, "Der Arbeitsordner " + QuotePath(folder) +
                        " kann nicht angelegt werden: " + DescribeSystemError(error.value()) + ".");
    }
}

}  // namespace

std::filesystem::path ChooseWorkingFolder(const std::optional<std::filesystem::path>& argument,
                                          const std::filesystem::path& current,
                                          const std::filesystem::path& home,
                                          const std::filesystem::path& samples) {
    if (argument) {
        const std::filesystem::path folder = std::filesystem::absolute(*argument);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (status.type() == std::filesystem::file_type::not_found) {
            throw FileError(folder,
                            "Der Arbeitsordner " + QuotePath(*argument) + " existiert nicht.");
        }
        if (error) {
            throw FileError(
                folder, "Der Arbeitsordner " + QuotePath(*argument) +
                            " ist nicht erreichbar: " + DescribeSystemError(error.value()) + ".");
        }
        if (status.type() != std::filesystem::file_type::directory) {
            throw FileError(folder,
                            "Der Arbeitsordner " + QuotePath(*argument) + " ist kein Ordner.");
        }
        return folder;
    }
    if (HoldsTheFiles(current)) {
        return current;
    }
    if (home.empty()) {
        throw FileError(kUserFolderName,
                        std::string("Im aktuellen Ordner ") + QuotePath(current) + " fehlen " +
                            kSettingsFileName + " und " + kTemplateFileName +
                            ", und der Arbeitsordner ~/" + kUserFolderName +
                            " kann nicht bestimmt werden: die Umgebungsvariable HOME ist nicht "
                            "gesetzt.");
    }
    const std::filesystem::path folder = home / kUserFolderName;
    std::error_code error;
    if (std::filesystem::symlink_status(folder, error).type() ==
        std::filesystem::file_type::not_found) {
        CreateFromSamples(folder, samples);
    }
    return folder;
}

}  // namespace wendalux
