// The command-line tool in process: arbitrary arguments and an arbitrary init.txt in a scratch
// working directory that holds the sample template. The exit status is 0, 1 or 2; bad usage
// gives 2; a failure, --help and a dry run leave every file as it was; a successful run changes
// exactly the output file, which holds the 62 records with correct checksums. simulate is left
// out (it would run gpsim): an input that parses as a simulate run is rejected unrun.
//
// Input: the arguments separated by NUL bytes, then two NUL bytes and the content of init.txt.
// Without the two NUL bytes the whole input is arguments and there is no init.txt.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"
#include "cli/options.h"
#include "fuzz/fuzz_support.h"
#include "hexgen/hex_template.h"

namespace {

namespace fs = std::filesystem;
using namespace wendalux::fuzz;

using wendalux::kTemplateRecordCount;

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    FUZZ_REQUIRE(stream.good());
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const fs::path& path, std::string_view content) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    FUZZ_REQUIRE(stream.good());
}

// The working directory of every run: the sample template, init.txt when the input has one, and
// a subfolder "sub" with the same two files (for -C).
class Sandbox {
  public:
    Sandbox() {
        template_ = ReadWholeFile(WENDALUX_SAMPLE_TEMPLATE);
        std::string pattern = (ScratchFolder() / "wendalux-fuzz-cli-XXXXXX").string();
        FUZZ_REQUIRE(::mkdtemp(pattern.data()) != nullptr);
        root_ = pattern;
        home_ = ::open(".", O_RDONLY | O_DIRECTORY);
        FUZZ_REQUIRE(home_ >= 0);
        // The tool's messages are not wanted; a sanitizer's report still is.
        stderr_ = ::dup(2);
        null_ = ::open("/dev/null", O_WRONLY);
        FUZZ_REQUIRE(stderr_ >= 0 && null_ >= 0);
        SendSanitizerReportsTo(stderr_);
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void Prepare(const std::optional<std::string>& settings) const {
        for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
            fs::remove_all(entry.path());
        }
        fs::create_directory(root_ / "sub");
        for (const fs::path& folder : {root_, root_ / "sub"}) {
            WriteWholeFile(folder / "Wendalux.txt", template_);
            if (settings) {
                WriteWholeFile(folder / "init.txt", *settings);
            }
        }
    }

    // Relative path of every entry, with the content of the files.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> entries;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
            const std::string name = entry.path().lexically_relative(root_).generic_string();
            entries[name] = entry.is_directory() ? "<folder>" : ReadWholeFile(entry.path());
        }
        return entries;
    }

    int Run(const std::vector<std::string_view>& arguments) const {
        FUZZ_REQUIRE(::chdir(root_.c_str()) == 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const int savedOut = ::dup(1);
        ::dup2(null_, 1);
        ::dup2(null_, 2);
        const int status = wendalux::cli::RunCli(arguments);
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut, 1);
        ::dup2(stderr_, 2);
        ::close(savedOut);
        FUZZ_REQUIRE(::fchdir(home_) == 0);
        return status;
    }

  private:
    std::string template_;
    fs::path root_;
    int home_ = -1;
    int stderr_ = -1;
    int null_ = -1;
};

struct Invocation {
    std::vector<std::string_view> Arguments;
    std::optional<std::string> Settings;
};

Invocation SplitInput(std::string_view input) {
    Invocation invocation;
    const std::size_t separator = input.find(std::string_view("\0\0", 2));
    std::string_view arguments = input.substr(0, separator);
    if (separator != std::string_view::npos) {
        invocation.Settings = std::string(input.substr(separator + 2));
    }
    while (!arguments.empty()) {
        const std::size_t end = arguments.find('\0');
        invocation.Arguments.push_back(arguments.substr(0, end));
        arguments = end == std::string_view::npos ? "" : arguments.substr(end + 1);
    }
    return invocation;
}

// No argument may lead out of the scratch folder: no absolute paths, no parent folders.
bool StaysInSandbox(const std::vector<std::string_view>& arguments) {
    for (std::string_view argument : arguments) {
        if (argument.find('/') != argument.npos || argument.find("..") != argument.npos) {
            return false;
        }
    }
    return true;
}

std::string InWorkingDirectory(const wendalux::cli::CliOptions& options,
                               const std::optional<fs::path>& given, const char* name) {
    const fs::path file = given ? *given : fs::path(name);
    return (options.WorkingDirectory / file).lexically_normal().generic_string();
}

std::vector<std::string> ChangedEntries(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, content] : after) {
        const auto earlier = before.find(name);
        if (earlier == before.end() || earlier->second != content) {
            changed.push_back(name);
        }
    }
    for (const auto& [name, content] : before) {
        if (!after.contains(name)) {
            changed.push_back(name);
        }
    }
    return changed;
}

bool Patchable(int record) {
    return (record >= 3 && record <= 10) || record == 12 || (record >= 52 && record <= 55);
}

// 62 records, each with CR LF; where the template's record is well formed the output's is too,
// with a correct checksum, and records the patch does not work on are copied unchanged.
void CheckOutput(std::string_view output, std::string_view templateText) {
    const std::vector<std::string> records = ModelLines(templateText, kTemplateRecordCount);
    FUZZ_REQUIRE(records.size() == kTemplateRecordCount);
    std::size_t pos = 0;
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        const std::size_t end = output.find("\r\n", pos);
        FUZZ_REQUIRE(end != std::string_view::npos);
        const std::string_view record = output.substr(pos, end - pos);
        const std::string& original = records[n - 1];
        FUZZ_REQUIRE(record.size() == original.size());
        if (!Patchable(n)) {
            FUZZ_REQUIRE(record == original);
        } else if (IsWellFormedRecord(original) && HasCorrectChecksum(original)) {
            FUZZ_REQUIRE(IsWellFormedRecord(record) && HasCorrectChecksum(record));
        }
        pos = end + 2;
    }
    FUZZ_REQUIRE(pos == output.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sandbox sandbox;
    const Invocation invocation = SplitInput(AsText(data, size));
    if (!StaysInSandbox(invocation.Arguments)) {
        return -1;  // not kept in the corpus
    }
    std::optional<wendalux::cli::CliOptions> options;
    try {
        options = wendalux::cli::ParseArguments(invocation.Arguments);
    } catch (const wendalux::cli::UsageError&) {
    }
    // simulate would start gpsim for each input (seconds of simulated time, a child process):
    // its own tests cover it. Its usage errors and its --help still run here.
    if (options && options->Command == "simulate" && !options->Help && !options->Version) {
        return -1;  // not kept in the corpus
    }
    sandbox.Prepare(invocation.Settings);
    const auto before = sandbox.Snapshot();
    const int status = sandbox.Run(invocation.Arguments);
    const auto after = sandbox.Snapshot();

    FUZZ_REQUIRE(status == 0 || status == 1 || status == 2 || status == 3);
    FUZZ_REQUIRE(options || status == 2);
    // 3 only from inspect --expect-current
    FUZZ_REQUIRE(status != 3 ||
                 (options && options->Command == "inspect" && options->ExpectCurrent));
    const std::vector<std::string> changed = ChangedEntries(before, after);
    if (options && status == 0 && options->Command == "init") {
        return 0;  // makes a working folder from the installed samples, where there are any
    }
    if (status != 0 || !options || options->Help || options->Version || options->DryRun ||
        !options->Command.empty()) {
        FUZZ_REQUIRE(changed.empty());
        return 0;
    }
    const std::string output = InWorkingDirectory(*options, options->OutputPath, "Wendalux.hex");
    const std::string templateName =
        InWorkingDirectory(*options, options->TemplatePath, "Wendalux.txt");
    std::vector<std::string> expected = {output};
    if (options->WavPath) {
        const std::string wav = InWorkingDirectory(*options, options->WavPath, "");
        if (wav == output) {
            return 0;  // the sound file replaced the HEX file
        }
        expected.push_back(wav);
    }
    std::vector<std::string> sortedChanged = changed;
    std::sort(sortedChanged.begin(), sortedChanged.end());
    std::sort(expected.begin(), expected.end());
    FUZZ_REQUIRE(sortedChanged == expected);
    FUZZ_REQUIRE(before.contains(templateName));
    CheckOutput(after.at(output), before.at(templateName));
    return 0;
}
