#pragma once

#include <span>
#include <string_view>

namespace wendalux::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitEnvironment = 1;  // a file missing, unreadable or unwritable
constexpr int kExitUsage = 2;        // bad usage, an input the computation cannot use, or an
                                     // inspected file that is not an image of the template
constexpr int kExitNotCurrent = 3;   // inspect --expect-current: an image, but not the one the
                                     // current inputs generate

// The whole command: parses the arguments, runs the generation or the inspection, prints the
// report or JSON on standard output and messages on standard error. Returns the exit status.
int RunCli(std::span<const std::string_view> arguments);

}  // namespace wendalux::cli
