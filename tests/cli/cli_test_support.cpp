#include "cli_test_support.h"

#include <gtest/gtest.h>

namespace wendalux::test_support {

RunResult RunBuiltCli(const std::vector<std::string>& arguments) {
    return RunProgram(WENDALUX_CLI_BINARY, arguments);
}

void CliWorkingDirectoryTest::SetUp() {
    WriteBytes(Dir() / "Wendalux.txt", JoinRecords(FixtureRecordList()));
    WriteSettings(Dir(), "25", "144.3", "1.000", "VVV TEST");
}

RunResult CliWorkingDirectoryTest::Run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"-C", Dir().string()});
    return RunBuiltCli(arguments);
}

std::vector<std::string> CheckedCrLfLines(std::string_view text) {
    bool allCrLf = false;
    std::vector<std::string> lines = SplitCrLfLines(text, allCrLf);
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

}  // namespace wendalux::test_support
