#pragma once

#include <string>

namespace wendalux::cli {

// "wendalux-cli: MESSAGE" on standard error.
void PrintMessage(const std::string& message);

// The report on standard output; a report that cannot be written (a closed pipe, a full disk)
// is a failure of the environment: returns kExitEnvironment after saying so, else kExitSuccess.
int WriteStandardOutput(const std::string& text);

}  // namespace wendalux::cli
