#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wendalux {

// A failure of the environment: a file that cannot be opened, read or written, a template or
// settings file with too few lines, a template that lacks a placeholder the patch needs.
// The message is German and names the file (and record) and the reason.
class FileError : public std::runtime_error {
  public:
    FileError(std::filesystem::path path, const std::string& message)
        : std::runtime_error(message), path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// An input value the computation cannot use. The message is German and names the value and the
// valid range; nothing has been changed when it is thrown.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// German text for an errno value as the user should read it.
std::string DescribeSystemError(int errorNumber);

// A count with its noun in the right number: "1 Zeile", "3 Zeilen".
std::string Counted(std::size_t count, std::string_view one, std::string_view many);

// Quotes a text for a German message: „text“.
std::string QuoteText(std::string_view text);
// The same for a path: „/dir/file“.
std::string QuotePath(const std::filesystem::path& path);

}  // namespace wendalux
