#pragma once

#include <filesystem>
#include <string>

#include "core/generator_state.h"

namespace wendalux {

constexpr const char* kTemplateFileName = "Wendalux.txt";
constexpr const char* kHexFileName = "Wendalux.hex";

// Reads records 1 to 62 of the template into entries 1 to 62; lines after the 62nd are not
// read. Throws FileError (file missing or unreadable, fewer than 62 lines); records is then
// unchanged.
void LoadTemplate(const std::filesystem::path& path, TemplateRecords& records);

// Entries 1 to 62, each followed by CR LF.
std::string HexFileBytes(const TemplateRecords& records);
// Writes HexFileBytes atomically; throws FileError. records is not changed.
void WriteHexFile(const std::filesystem::path& path, const TemplateRecords& records);

// Replaces the record's last two characters by the Intel HEX checksum of the digit pairs from
// the 2nd character up to the 3rd-last. Records shorter than three characters have no room for
// a checksum and are left as they are.
void UpdateRecordChecksum(std::string& record);

}  // namespace wendalux
