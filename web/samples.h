#pragma once

#include <string_view>

namespace wendalux::web {

// The sample working folder's files (data/), built into the page as its defaults.
std::string_view SampleTemplateBytes();
std::string_view SampleSettingsBytes();

}  // namespace wendalux::web
