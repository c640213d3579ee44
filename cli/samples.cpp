#include "cli/samples.h"

#include <system_error>

#include "core/errors.h"

namespace wendalux::cli {

std::filesystem::path InstalledSamples() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside =
            (program.parent_path() / WENDALUX_SAMPLES_FROM_BINDIR).lexically_normal();
        if (std::filesystem::is_directory(beside, error)) {
            return beside;
        }
    }
    return WENDALUX_SAMPLES_DIR;
}

std::string InitHint() {
    return "Einen Arbeitsordner mit den Beispieldateien init.txt und Wendalux.txt (mitgeliefert "
           "in " +
           QuotePath(InstalledSamples()) + ") legt „wendalux-cli init [ORDNER]“ an.";
}

}  // namespace wendalux::cli
