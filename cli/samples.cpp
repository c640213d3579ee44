#include "cli/samples.h"

#include "core/errors.h"
#include "core/program_files.h"

namespace wendalux::cli {

std::filesystem::path InstalledSamples() {
    return FilesOfThisProgram().Samples;
}

std::string InitHint() {
    return "Einen Arbeitsordner mit den Beispieldateien init.txt und Wendalux.txt (mitgeliefert "
           "in " +
           QuotePath(InstalledSamples()) + ") legt „wendalux-cli init [ORDNER]“ an.";
}

}  // namespace wendalux::cli
