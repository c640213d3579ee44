#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

constexpr const char* kInspectCommand = "inspect";
constexpr const char* kSimulateCommand = "simulate";

enum class Command {
    Generate,  // no command word: generate the image
    Inspect,   // "inspect FILE": read an image back
    Simulate,  // "simulate FILE": run an image on the simulated board
};

// simulate --fault: what goes wrong on the simulated board.
struct FaultOption {
    std::string Text;         // as typed
    std::string Kind;         // no-answer, sda-low, no-lock, upset
    double UpsetSeconds = 0;  // with upset
};

// simulate --key-pattern: the key input's level from a time on (ms after power-up).
struct KeyPatternStep {
    double Ms = 0;
    bool Open = true;
};

struct CliOptions {
    Command Mode = Command::Generate;
    std::filesystem::path InspectedFile;     // with Command::Inspect and Command::Simulate
    std::filesystem::path WorkingDirectory;  // empty: the current one
    std::optional<std::filesystem::path> TemplatePath;
    std::optional<std::filesystem::path> SettingsPath;
    std::optional<std::filesystem::path> OutputPath;
    std::optional<std::filesystem::path> WavPath;
    std::optional<int> UnitMs;  // with WavPath only
    std::optional<NumberOption> Reference;
    std::optional<NumberOption> Frequency;
    std::optional<NumberOption> Correction;
    std::optional<std::string> Ident;
    bool NoIdent = false;
    bool ExternalKey = false;
    bool DryRun = false;
    bool Json = false;
    bool ExpectCurrent = false;  // with Command::Inspect only
    // With Command::Simulate only:
    std::optional<NumberOption> Seconds;
    std::optional<std::filesystem::path> VcdPath;
    std::optional<FaultOption> Fault;
    std::optional<std::vector<KeyPatternStep>> KeyPattern;
    bool Help = false;
    bool Version = false;
};

// Parses the arguments after the program name as getopt_long does: options and the command
// word with its file in any order, short flags bundled (-nh), a short option's value attached
// or next (-Cdir, -C dir), a long option's value after "=" or next, "--" ends the options.
// Throws UsageError.
CliOptions ParseArguments(std::span<const std::string_view> arguments);

// The --help text, German.
std::string HelpText();

// The --version text: program name and version, one line.
std::string VersionText();

}  // namespace wendalux::cli
