#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/json_reader.h"
#include "tests/support/test_support.h"

namespace wendalux::test_support {

// The built wendalux-cli with these arguments.
RunResult RunBuiltCli(const std::vector<std::string>& arguments);

// A working directory of its own per test, with the fixture template and the worked example's
// settings (25 MHz, 144.3 MHz, 1.000, "VVV TEST"); Run passes -C with it.
class CliWorkingDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override;

    const std::filesystem::path& Dir() const { return directory_.path(); }
    RunResult Run(std::vector<std::string> arguments) const;

  private:
    TemporaryFolder directory_;
};

// The lines of a HEX file's text; fails the calling test on a line without CR LF.
std::vector<std::string> CheckedCrLfLines(std::string_view text);

// Writes init.txt as the window would: four lines ending in CR LF.
void WriteSettings(const std::filesystem::path& directory, std::string_view reference,
                   std::string_view frequency, std::string_view correction, std::string_view ident);

}  // namespace wendalux::test_support
