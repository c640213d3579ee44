#include "core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define WENDALUX_HAVE_FSYNC 1
#endif

#include "core/errors.h"
#ifdef WENDALUX_WRITE_FAULTS
#include "core/write_faults.h"
#endif

namespace wendalux {
namespace {

constexpr std::size_t kWriteChunk = 256;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowReadError(const std::filesystem::path& path, int errorNumber) {
    throw FileError(path, "Die Datei " + QuotePath(path) + " kann nicht gelesen werden: " +
                              DescribeSystemError(errorNumber) + ".");
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, int errorNumber) {
    throw FileError(path, "Die Datei " + QuotePath(path) + " kann nicht geschrieben werden: " +
                              DescribeSystemError(errorNumber) + ".");
}

#ifdef WENDALUX_WRITE_FAULTS
// The test build counts the low-level write steps and fails the one it was told to, since a
// full disk or a failing fsync or rename cannot be produced on demand otherwise.
WriteFaultInjection gFault;
int gStep = 0;

void StartCountingWriteSteps() {
    gStep = 0;
}

int InjectedFault() {
    ++gStep;
    if (gFault.failAtStep != 0 && gStep == gFault.failAtStep) {
        return gFault.errorNumber != 0 ? gFault.errorNumber : EIO;
    }
    return 0;
}
#else
constexpr void StartCountingWriteSteps() {}
constexpr int InjectedFault() {
    return 0;
}
#endif

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) {
    static std::mt19937_64 generator{std::random_device{}()};
    std::filesystem::path temporary = target;
    temporary += ".tmp-" + std::to_string(generator() % 1000000000ULL);
    return temporary;
}

bool HasOwnerWrite(const std::filesystem::path& path, bool& exists) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    exists = !error && std::filesystem::exists(status);
    if (!exists) {
        return true;
    }
    return (status.permissions() & std::filesystem::perms::owner_write) !=
           std::filesystem::perms::none;
}

// A file or folder marked read-only is respected even by a user whom the system would let
// write (root): the user marked it so that it is not replaced.
void RefuseReadOnlyTarget(const std::filesystem::path& target) {
    bool exists = false;
    if (!HasOwnerWrite(target, exists)) {
        throw FileError(target, "Die Datei " + QuotePath(target) +
                                    " kann nicht geschrieben werden: sie ist schreibgeschützt.");
    }
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    if (!HasOwnerWrite(directory, exists)) {
        throw FileError(target, "Die Datei " + QuotePath(target) +
                                    " kann nicht geschrieben werden: das Verzeichnis " +
                                    QuotePath(directory) + " ist schreibgeschützt.");
    }
}

int WriteAllChunks(std::FILE* file, std::string_view content) {
    for (std::size_t offset = 0; offset < content.size(); offset += kWriteChunk) {
        const std::size_t length = std::min(kWriteChunk, content.size() - offset);
        if (const int fault = InjectedFault()) {
            return fault;
        }
        errno = 0;
        if (std::fwrite(content.data() + offset, 1, length, file) != length) {
            return errno != 0 ? errno : EIO;
        }
    }
    return 0;
}

int FlushToDisk(std::FILE* file) {
    if (const int fault = InjectedFault()) {
        return fault;
    }
    errno = 0;
    if (std::fflush(file) != 0) {
        return errno != 0 ? errno : EIO;
    }
#ifdef WENDALUX_HAVE_FSYNC
    if (::fsync(::fileno(file)) != 0 && errno != EINVAL) {
        return errno;
    }
#endif
    return 0;
}

int WriteTemporary(const std::filesystem::path& temporary, std::string_view content,
                   bool& created) {
    if (const int fault = InjectedFault()) {
        return fault;
    }
    errno = 0;
    // "x": never follow or reuse an existing file of that name.
    FileHandle file(std::fopen(temporary.c_str(), "wbx"));
    if (!file) {
        return errno != 0 ? errno : EIO;
    }
    created = true;
    int error = WriteAllChunks(file.get(), content);
    if (error == 0) {
        error = FlushToDisk(file.get());
    }
    const int closeFault = InjectedFault();
    errno = 0;
    const bool closed = std::fclose(file.release()) == 0;
    if (error == 0) {
        error = closeFault != 0 ? closeFault : (closed ? 0 : (errno != 0 ? errno : EIO));
    }
    return error;
}

}  // namespace

#ifdef WENDALUX_WRITE_FAULTS
void SetWriteFaultInjection(WriteFaultInjection fault) {
    gFault = fault;
}

int CountAtomicWriteSteps(std::string_view content) {
    const int chunks = static_cast<int>((content.size() + kWriteChunk - 1) / kWriteChunk);
    return 1 + chunks + 1 + 1 + 1;  // open, writes, flush, close, rename
}
#endif

std::string ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ThrowReadError(path, errno != 0 ? errno : ENOENT);
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        // One byte beyond the bound is enough to know that the file is too large.
        const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - content.size());
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, wanted, file.get());
        content.append(buffer, got);
        if (content.size() > maxBytes) {
            throw FileError(path, "Die Datei " + QuotePath(path) + " ist zu groß: erlaubt sind " +
                                      "höchstens " + std::to_string(maxBytes) +
                                      " Bytes; sie wird nicht gelesen.");
        }
        if (got < wanted) {
            if (std::ferror(file.get())) {
                ThrowReadError(path, errno != 0 ? errno : EIO);
            }
            break;
        }
    }
    return content;
}

std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < maxLines) {
        // A plain scan: find_first_of calls memchr on the two line-end characters for every
        // character of the text, which cost a quarter of a whole run of the command-line tool.
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        if (end == text.size()) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return lines;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
    const PendingFile file{path, content};
    WriteFilesAtomically({&file, 1});
}

namespace {

// One target of a set being written: its temporary file beside it, and a second name for its
// earlier content while the set is renamed, so that a failed rename can put it back.
struct Staged {
    const PendingFile* File = nullptr;
    std::filesystem::path Temporary;
    std::filesystem::path Earlier;  // empty: the target did not exist or cannot be kept
    bool Existed = false;
    bool Replaced = false;
};

void RemoveQuietly(const std::filesystem::path& path) {
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

// Puts back every target already replaced and removes what the set left beside them.
void UndoSet(std::vector<Staged>& set) {
    for (Staged& staged : set) {
        std::error_code ignored;
        if (staged.Replaced) {
            if (!staged.Earlier.empty()) {
                std::filesystem::rename(staged.Earlier, staged.File->Path, ignored);
            } else if (!staged.Existed) {
                std::filesystem::remove(staged.File->Path, ignored);
            }
        }
        RemoveQuietly(staged.Temporary);
        if (!staged.Replaced) {
            RemoveQuietly(staged.Earlier);
        }
    }
}

// A hard link to the target's earlier content; none when the target does not exist or the
// file system cannot link.
void KeepEarlier(Staged& staged) {
    std::error_code error;
    staged.Existed = std::filesystem::is_regular_file(staged.File->Path, error);
    if (!staged.Existed) {
        return;
    }
    const std::filesystem::path earlier = TemporaryPathBeside(staged.File->Path);
    std::filesystem::create_hard_link(staged.File->Path, earlier, error);
    if (!error) {
        staged.Earlier = earlier;
    }
}

}  // namespace

void WriteFilesAtomically(std::span<const PendingFile> files) {
    StartCountingWriteSteps();
    for (const PendingFile& file : files) {
        RefuseReadOnlyTarget(file.Path);
    }
    std::vector<Staged> set;
    set.reserve(files.size());
    for (const PendingFile& file : files) {
        Staged& staged = set.emplace_back();
        staged.File = &file;
        const std::filesystem::path temporary = TemporaryPathBeside(file.Path);
        bool created = false;
        if (const int error = WriteTemporary(temporary, file.Content, created)) {
            if (created) {
                RemoveQuietly(temporary);
            }
            UndoSet(set);
            ThrowWriteError(file.Path, error);
        }
        staged.Temporary = temporary;
    }
    for (Staged& staged : set) {
        if (set.size() > 1) {
            KeepEarlier(staged);
        }
        int error = InjectedFault();
        if (error == 0) {
            std::error_code renameError;
            std::filesystem::rename(staged.Temporary, staged.File->Path, renameError);
            error = renameError.value();
        }
        if (error != 0) {
            UndoSet(set);
            ThrowWriteError(staged.File->Path, error);
        }
        staged.Replaced = true;
        staged.Temporary.clear();
    }
    for (const Staged& staged : set) {
        RemoveQuietly(staged.Earlier);
    }
}

}  // namespace wendalux
