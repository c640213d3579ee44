#pragma once

#include <filesystem>
#include <string>

namespace wendalux::cli {

// The samples (init.txt and Wendalux.txt) of the running program: its installation's, or its
// build tree's (core/program_files.h).
std::filesystem::path InstalledSamples();

// Said where a working folder lacks its files: "wendalux-cli init" makes one from the samples.
std::string InitHint();

}  // namespace wendalux::cli
