#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace wendalux {

constexpr const char* kSettingsFileName = "init.txt";
// Four short lines; a larger file is not a settings file and is refused unread.
constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// The four values of init.txt. The texts are UTF-8, without line ends.
struct Settings {
    double ReferenceFrequency = 0;
    std::string FrequencyText;
    std::string CorrectionText;
    std::string IdentText;
};

// Reads init.txt; throws FileError when it is missing, unreadable, larger than
// kMaxSettingsFileBytes or has fewer than four lines.
Settings LoadSettings(const std::filesystem::path& path);
// Writes init.txt atomically; throws FileError.
void SaveSettings(const std::filesystem::path& path, const Settings& settings);

// The file's bytes: line 1 the reference as " 25 ", then the three texts, each line ending in
// CR LF. Windows-1252 when every character has a Windows-1252 code, else UTF-8 with a
// byte-order mark.
std::string SettingsFileBytes(const Settings& settings);
// Parses the bytes; a leading UTF-8 byte-order mark selects UTF-8, anything else is
// Windows-1252. Throws FileError (naming path) when fewer than four lines are present.
Settings ParseSettingsBytes(std::string_view bytes, const std::filesystem::path& path);

// Line 1 without its line end: a space (a minus sign for a negative value), the value with at
// most 15 significant digits where that reads back exactly, a space.
std::string FormatReferenceLine(double value);

}  // namespace wendalux
