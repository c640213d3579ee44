#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace wendalux {

constexpr const char* kUserFolderName = "Wendalux";

// Where the program works (init.txt, Wendalux.txt, Wendalux.hex):
//  - the folder given on the command line, if one is given; it must exist (else FileError names
//    that folder, not a file in it);
//  - else the current folder, if it holds init.txt and Wendalux.txt (started from a terminal);
//  - else the per-user folder home/Wendalux (started from the desktop menu). When that folder
//    does not exist it is created with copies of the sample init.txt and Wendalux.txt from
//    samples; an existing folder is used as it is and never overwritten.
// home is empty when $HOME is not set. Throws FileError (German: the folder, the file and the
// reason) when the per-user folder is needed but cannot be found or created.
std::filesystem::path ChooseWorkingFolder(const std::optional<std::filesystem::path>& argument,
                                          const std::filesystem::path& current,
                                          const std::filesystem::path& home,
                                          const std::filesystem::path& samples);

}  // namespace wendalux
