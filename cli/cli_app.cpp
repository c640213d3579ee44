#include "cli/cli_app.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include "cli/generation.h"
#include "cli/inspection.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/simulation.h"
#include "core/errors.h"
#include "hexgen/morse.h"

namespace wendalux::cli {
namespace {

constexpr const char* kProgramName = "wendalux-cli";

void PrintMessage(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

// A report that cannot be written (a closed pipe, a full disk) is a failure of the environment.
int WriteStandardOutput(const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0) {
        PrintMessage("Standardausgabe: " + DescribeSystemError(errno));
        return kExitEnvironment;
    }
    return kExitSuccess;
}

int Generate(const CliOptions& options) {
    const GenerationResult result = RunGeneration(options);
    if (result.Image.Morse.Truncated) {
        PrintMessage(kMorseTruncatedMessage);
    }
    for (const std::string& warning : result.Image.TemplateWarnings) {
        PrintMessage("Warnung: " + warning);
    }
    return WriteStandardOutput(options.Json ? RenderJson(result) : RenderReport(result));
}

int Inspect(const CliOptions& options) {
    const InspectionResult result = RunInspection(options);
    if (!result.Image.Defects.empty()) {
        for (const std::string& message : DefectMessages(result)) {
            PrintMessage(message);
        }
        if (options.Json) {
            WriteStandardOutput(RenderDefectsJson(result));
        }
        return kExitUsage;
    }
    const int written = WriteStandardOutput(options.Json ? RenderInspectionJson(result)
                                                         : RenderInspectionReport(result));
    if (written != kExitSuccess) {
        return written;
    }
    return result.Current.value_or(true) ? kExitSuccess : kExitNotCurrent;
}

int Simulate(const CliOptions& options) {
    const SimulationResult result = RunSimulate(options);
    const int written = WriteStandardOutput(options.Json ? RenderSimulationJson(result)
                                                         : RenderSimulationReport(result));
    return written != kExitSuccess ? written : SimulationExitStatus(result, options);
}

}  // namespace

int RunCli(std::span<const std::string_view> arguments) {
    try {
        const CliOptions options = ParseArguments(arguments);
        if (options.Help) {
            return WriteStandardOutput(HelpText());
        }
        if (options.Version) {
            return WriteStandardOutput(VersionText());
        }
        if (options.Mode == Command::Simulate) {
            return Simulate(options);
        }
        return options.Mode == Command::Inspect ? Inspect(options) : Generate(options);
    } catch (const UsageError& error) {
        PrintMessage(error.what());
        return kExitUsage;
    } catch (const InputError& error) {
        PrintMessage(error.what());
        return kExitUsage;
    } catch (const sim::SimulationError& error) {
        PrintMessage(error.what());
        return kExitEnvironment;
    } catch (const FileError& error) {
        PrintMessage(error.what());
        return kExitEnvironment;
    } catch (const std::exception& error) {
        PrintMessage(std::string("unerwarteter Fehler: ") + error.what());
        return kExitEnvironment;
    }
}

}  // namespace wendalux::cli
