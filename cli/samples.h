#pragma once

#include <filesystem>
#include <string>

namespace wendalux::cli {

// The installed samples (init.txt and Wendalux.txt): beside the program as the installation
// lays them out (bin/../share/wendalux), so that an installation under another prefix finds its
// own; else where the build installs them.
std::filesystem::path InstalledSamples();

// Said where a working folder lacks its files: "wendalux-cli init" makes one from the samples.
std::string InitHint();

}  // namespace wendalux::cli
