#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/json_reader.h"
#include "tests/support/test_support.h"

namespace wendalux::cli::testing {

using test_support::FixtureRecordList;
using test_support::JoinRecords;
using test_support::JsonValue;
using test_support::ParseJson;
using test_support::ReadBytes;
using test_support::RecordChecksum;
using test_support::TemporaryFolder;
using test_support::WriteBytes;

struct RunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs a program with these arguments (no shell involved), capturing both outputs; standard
// output goes to stdoutPath instead when one is given.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& stdoutPath = "");
// The same for the built wendalux-cli.
RunResult RunCli(const std::vector<std::string>& arguments);
// Full path of a program found on PATH, or empty.
std::string FindOnPath(std::string_view name);

// Files of a directory with their contents, to show that a run left it untouched.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& directory);

// Splits a HEX file's text at CR LF; fails the calling test on a line without CR LF.
std::vector<std::string> SplitCrLfLines(std::string_view text);

// Writes init.txt as the window would: four lines ending in CR LF.
void WriteSettings(const std::filesystem::path& directory, std::string_view reference,
                   std::string_view frequency, std::string_view correction, std::string_view ident);

}  // namespace wendalux::cli::testing
