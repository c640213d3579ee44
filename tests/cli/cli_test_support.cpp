#include "cli_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace wendalux::cli::testing {

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& stdoutPath) {
    const TemporaryFolder capture;
    const std::string outPath = stdoutPath.empty() ? (capture.path() / "out").string() : stdoutPath;
    const std::string errPath = (capture.path() / "err").string();

    std::vector<std::string> argv_strings = {program};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argv_strings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv_strings[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Out = stdoutPath.empty() ? ReadBytes(outPath) : std::string();
    result.Err = ReadBytes(errPath);
    return result;
}

RunResult RunCli(const std::vector<std::string>& arguments) {
    return RunProgram(WENDALUX_CLI_BINARY, arguments);
}

std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(directory) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        files[entry.path().lexically_relative(directory).string()] =
            entry.is_regular_file() ? ReadBytes(entry.path()) : std::string("<dir>");
    }
    return files;
}

std::vector<std::string> SplitCrLfLines(std::string_view text) {
    bool allCrLf = false;
    std::vector<std::string> lines = test_support::SplitCrLfLines(text, allCrLf);
    EXPECT_TRUE(allCrLf) << "a line does not end with CR LF";
    return lines;
}

void WriteSettings(const std::filesystem::path& directory, std::string_view reference,
                   std::string_view frequency, std::string_view correction,
                   std::string_view ident) {
    WriteBytes(directory / "init.txt",
               " " + std::string(reference) + " \r\n" + std::string(frequency) + "\r\n" +
                   std::string(correction) + "\r\n" + std::string(ident) + "\r\n");
}

// ---- JSON ----

}  // namespace wendalux::cli::testing
