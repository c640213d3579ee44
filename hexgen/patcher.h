#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

#include "core/generator_state.h"

namespace wendalux {

// Where the patch writes, each word searched in the template's record text as below.
// Record 12: the two switches; a switch applied becomes a NOP.
constexpr int kSwitchRecord = 12;
constexpr const char* kExternalKeyingSwitch = "660A";  // stays with external keying
constexpr const char* kIdentSwitch = "570A";           // becomes a NOP with identification on
constexpr const char* kNopWord = "0000";
// Records 3 to 10: the identification table, RETLW slots searched from the 10th character
// (the first data character); slot k takes byte k as its low byte.
constexpr int kFirstIdentRecord = 3;
constexpr int kLastIdentRecord = 10;
constexpr std::size_t kIdentSearchStart = 9;
constexpr const char* kIdentSlot = "0008";
// Records 52 to 55: 3, 2, 1 and 1 MOVLW placeholders, each taking one byte as its low byte:
// "0" and P1's first digit, P1's digits 2-3 and 4-5; "F" (of P3) and P2's first digit, P2's
// digits 2-3; P2's digits 4-5; the divider code.
constexpr int kFirstSynthesizerRecord = 52;
constexpr std::array<int, 4> kSynthesizerPlaceholderCounts = {3, 2, 1, 1};
constexpr const char* kSynthesizerPlaceholder = "FF0C";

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
