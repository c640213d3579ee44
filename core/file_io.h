#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendalux {

// Reads a whole file of at most maxBytes bytes. Reads no more than maxBytes + 1 bytes, so that a
// file without end (/dev/zero) or a huge one is refused at once and in little memory. Throws
// FileError naming the file and the reason, or the file and the bound when it is larger.
std::string ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

// Splits text into lines; a line ends with CR LF, CR alone, LF alone or the end of the text.
// Stops after maxLines lines. An empty text has no lines; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines);

// Writes content beside the target and renames it over the target, so that a failure never
// leaves a half-written file and the earlier file survives intact. Throws FileError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// One file of a set written together.
struct PendingFile {
    std::filesystem::path Path;
    std::string_view Content;
};

// Writes every file beside its target first, then renames them over their targets: all are
// replaced or none is. A rename that fails after others succeeded puts their earlier content
// back. Throws FileError naming the file that failed.
void WriteFilesAtomically(std::span<const PendingFile> files);

}  // namespace wendalux
