#pragma once

#include <string>

#include "cli/generation.h"

namespace wendalux::cli {

// One JSON object with the keys in their documented order, ending in a line feed.
std::string RenderJson(const GenerationResult& result);

// The short German report for a terminal.
std::string RenderReport(const GenerationResult& result);

}  // namespace wendalux::cli
