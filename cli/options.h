#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wendalux::cli {

// Bad usage: an unknown option, a missing or malformed value, a value out of range. The message
// is German and names the option, the value and the valid range. Exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An input value given on the command line: the text as typed and its strictly parsed value.
struct NumberOption {
    std::string Text;
    double Value = 0;
};

struct CliOptions {
    std::filesystem::path WorkingDirectory;  // empty: the current one
    std::optional<std::filesystem::path> TemplatePath;
    std::optional<std::filesystem::path> SettingsPath;
    std::optional<std::filesystem::path> OutputPath;
    std::optional<NumberOption> Reference;
    std::optional<NumberOption> Frequency;
    std::optional<NumberOption> Correction;
    std::optional<std::string> Ident;
    bool NoIdent = false;
    bool ExternalKey = false;
    bool DryRun = false;
    bool Json = false;
    bool Help = false;
};

// Parses the arguments after the program name; throws UsageError.
CliOptions ParseArguments(std::span<const std::string_view> arguments);

// The --help text, German.
std::string HelpText();

// Quotes a value for a German message: „value“.
std::string QuoteValue(std::string_view value);

}  // namespace wendalux::cli
