#pragma once

#include <filesystem>
#include <string>

#include "core/generator_state.h"

namespace wendalux {

// Patches state.TemplateLines in place: the two switches into record 12, the synthesizer bytes
// into records 52 to 55, the identification bytes into records 3 to 10, checksums recomputed.
// Returns the text the output box shows: records 52 to 55 joined without separator.
// All or nothing: throws InputError (P1 or P2 outside 0 to 1048575, RDividerCode not two hex
// digits) or FileError (a placeholder is missing; names the template path, record and word),
// and then TemplateLines is unchanged.
std::string PatchTemplate(GeneratorState& state,
                          const std::filesystem::path& templatePath = "Wendalux.txt");

// "save HEX": patches a copy of templateAsRead (entries 1 to 62, unpatched, as LoadTemplate read
// them from templatePath, which messages name), writes the output atomically, and only then
// stores the patched records in state.TemplateLines. Reads no file, so a second save patches
// the same records again. Returns the output box text. On any failure nothing is written and
// the state is unchanged.
std::string SaveHexFile(GeneratorState& state, const TemplateRecords& templateAsRead,
                        const std::filesystem::path& templatePath,
                        const std::filesystem::path& outputPath);

}  // namespace wendalux
