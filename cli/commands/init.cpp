// init [ORDNER]: a working folder from the installed samples, as the window's first start makes
// ~/Wendalux. A file that is there already is kept: init never overwrites anything.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_app.h"
#include "cli/console.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/samples.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "hexgen/hex_template.h"

namespace wendalux::cli {
namespace {

// Far more than a sample holds; a bound for reading it.
constexpr std::size_t kMaxSampleBytes = 1 << 20;

std::filesystem::path FolderOf(const CliOptions& options) {
    std::filesystem::path folder = options.WorkingDirectory;
    if (!options.Operands.empty()) {
        if (options.Operands.front().empty()) {
            throw UsageError("init: der Ordner ist leer angegeben („“)");
        }
        folder /= options.Operands.front();
    }
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error) && !error) {
        throw FileError(folder, "Der Arbeitsordner " + QuotePath(folder) +
                                    " kann nicht angelegt werden: dort liegt eine Datei.");
    }
    if (error) {
        throw FileError(
            folder, "Der Arbeitsordner " + QuotePath(folder) +
                        " kann nicht angelegt werden: " + DescribeSystemError(error.value()) + ".");
    }
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    // A dangling link counts as there: writing through it would create a file elsewhere.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

void WriteAll(int descriptor, const std::string& content, const std::filesystem::path& path) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count =
            ::write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            const int reason = errno;
            ::close(descriptor);
            throw FileError(path, QuotePath(path) + " kann nicht geschrieben werden: " +
                                      DescribeSystemError(reason) + ".");
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0) {
        throw FileError(path, QuotePath(path) + " kann nicht geschrieben werden: " +
                                  DescribeSystemError(errno) + ".");
    }
}

// Creates path with content unless it exists: the content is written beside it first and then
// linked into place, which fails rather than replaces when the name has appeared meanwhile.
// Returns false when the file was there.
bool CreateWithoutOverwriting(const std::filesystem::path& path, const std::string& content) {
    const std::filesystem::path partial =
        path.parent_path() /
        ("." + path.filename().string() + ".neu-" + std::to_string(static_cast<long>(::getpid())));
    const int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        throw FileError(partial, QuotePath(partial) + " kann nicht angelegt werden: " +
                                     DescribeSystemError(errno) + ".");
    }
    try {
        WriteAll(descriptor, content, partial);
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
    const int linked = ::link(partial.c_str(), path.c_str());
    const int reason = errno;
    ::unlink(partial.c_str());
    if (linked == 0) {
        return true;
    }
    if (reason == EEXIST) {
        return false;
    }
    throw FileError(path, QuotePath(path) +
                              " kann nicht angelegt werden: " + DescribeSystemError(reason) + ".");
}

}  // namespace

int RunInit(const CliOptions& options) {
    const std::filesystem::path samples = InstalledSamples();
    const std::vector<const char*> names = {kSettingsFileName, kTemplateFileName};
    std::vector<std::string> contents;
    for (const char* name : names) {
        contents.push_back(ReadFileBytes(samples / name, kMaxSampleBytes));
    }
    const std::filesystem::path folder = FolderOf(options);
    MakeFolder(folder);
    std::string report = Line("Ordner", folder.string());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path target = folder / names[i];
        const bool created = !Exists(target) && CreateWithoutOverwriting(target, contents[i]);
        report += Line(names[i], created ? "angelegt aus " + (samples / names[i]).string()
                                         : std::string("vorhanden, nicht überschrieben"));
    }
    return WriteStandardOutput(report);
}

}  // namespace wendalux::cli
