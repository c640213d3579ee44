#pragma once

#include <cstdint>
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

// The refusal of a file larger than maxBytes (FileError), for files that come as bytes.
void RefuseOversizedFile(const std::filesystem::path& path, std::size_t size, std::size_t maxBytes);

// Splits text into lines; a line ends with CR LF, CR alone, LF alone or the end of the text.
// Stops after maxLines lines. An empty text has no lines; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines);

// Writes content beside the target and renames it over the target, so that a failure never
// leaves a half-written file and the earlier file survives intact. A target that is a symbolic
// link is followed: the file it leads to is replaced (beside it), and the link stays. A file
// that is replaced keeps its mode, and its owner and group where the system allows. Only a
// regular file is replaced. Throws FileError, before anything is written, for a link that leads
// nowhere, a read-only file or folder, and a folder, FIFO, device or socket at the target;
// otherwise when writing fails.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// One file of a set written together.
struct PendingFile {
    std::filesystem::path Path;
    std::string_view Content;
};

// Writes every file beside its target first, then renames them over their targets: all are
// replaced or none is. Links, modes, owners and refusals as WriteFileAtomically. A rename that
// fails after others succeeded puts their earlier content back (kept as a hard link, or as a
// copy where the file system has none, as FAT and exFAT). Throws FileError naming the file that
// failed.
void WriteFilesAtomically(std::span<const PendingFile> files);

// Creates path with content unless something (a file, a link, a folder) has that name already:
// the content is written beside it and then published under the name without replacing
// anything, so that a failure never leaves a half-written file. Returns false, having written
// nothing, when the name was taken. Works where the file system has no hard links (FAT, exFAT).
// Throws FileError naming the file and the reason.
bool CreateFileAtomically(const std::filesystem::path& path, std::string_view content);

// Throws FileError, as WriteFileAtomically would, when path cannot be written: checked before
// any work whose result would be lost (a link that leads nowhere, a read-only file or folder,
// no regular file there, a folder that is missing or takes no new file).
void RequireWritable(const std::filesystem::path& path);

// A file as the system knows it: the same device and inode where it exists, else the same
// path with links and "..", "." resolved as far as the path exists. Two paths with equal
// identities name one file, whatever links or folders lead to it.
struct FileIdentity {
    bool Exists = false;
    std::uintmax_t Device = 0;
    std::uintmax_t Inode = 0;
    std::filesystem::path Resolved;

    bool operator==(const FileIdentity& other) const {
        return Exists == other.Exists && (Exists ? Device == other.Device && Inode == other.Inode
                                                 : Resolved == other.Resolved);
    }
};

FileIdentity IdentityOf(const std::filesystem::path& path);

}  // namespace wendalux
