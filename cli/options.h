#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/arguments.h"
#include "core/help_document.h"
#include "sim/board_files.h"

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

// The groups of options, as a command names those it takes (-C, --help and --version go with
// every command).
enum OptionGroup : unsigned {
    kTemplateOption = 1u << 0,       // --template
    kSettingsOption = 1u << 1,       // --settings
    kOutputOptions = 1u << 2,        // -o/--output, -n/--dry-run
    kSoundOptions = 1u << 3,         // --wav, --unit-ms
    kFrequencyOptions = 1u << 4,     // --reference, --frequency, --correction
    kIdentOptions = 1u << 5,         // --ident, --no-ident, --external-key
    kJsonOption = 1u << 6,           // --json
    kExpectCurrentOption = 1u << 7,  // --expect-current
    kEveryCommand = 1u << 8,         // -C, --help, --version
    kSimulateOptions = 1u << 9,      // --seconds, --vcd, --fault, --key-pattern
};

// simulate --fault: what goes wrong on the simulated board (a word of sim::kFaults).
struct FaultOption {
    std::string Text;  // as typed
    sim::Fault Kind = sim::Fault::None;
    double UpsetSeconds = 0;  // with upset
};

// simulate --key-pattern: the key input's level from a time on (ms after power-up).
struct KeyPatternStep {
    double Ms = 0;
    bool Open = true;
};

struct CliOptions {
    std::string Command;                     // the command word; "" without one
    std::vector<std::string> Operands;       // what follows the command word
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
    bool ExpectCurrent = false;  // with inspect only
    // With simulate only:
    std::optional<NumberOption> Seconds;
    std::optional<std::filesystem::path> VcdPath;
    std::optional<FaultOption> Fault;
    std::optional<std::vector<KeyPatternStep>> KeyPattern;
    bool Help = false;
    bool Version = false;
};

// Parses the arguments after the program name as getopt_long does (see WalkArguments): options
// and the command word with its operands in any order. Refuses a command that does not exist,
// the wrong number of operands and an option that the command does not take. Throws UsageError.
CliOptions ParseArguments(std::span<const std::string_view> arguments);

// The help as data (for --help and the man page), and the options as the walker and the bash
// completion take them.
HelpDocument CliHelp();
std::vector<OptionSpec> CliOptionSpecs();

// The --help text, German.
std::string HelpText();

// COMMAND --help: the command's usage, its paragraph and the options it takes, from the same
// tables as the whole help. name is a command word of the table.
std::string CommandHelpText(std::string_view name);

// The --version text: program name and version, one line.
std::string VersionText();

}  // namespace wendalux::cli
