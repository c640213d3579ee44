#include "sim_test_support.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendalux::test_support {

cli::SimulatorPaths BuildTreeSimulator() {
    cli::SimulatorPaths paths;
    paths.Gpsim = WENDALUX_GPSIM;
    paths.BoardModule = WENDALUX_BOARD_MODULE;
    return paths;
}

SampleFolder::SampleFolder() {
    for (const char* name : {"Wendalux.txt", "init.txt"}) {
        WriteBytes(*this / name, ReadBytes(std::filesystem::path(WENDALUX_DATA_DIR) / name));
    }
}

JsonValue SampleFolder::Generate(const std::string& name,
                                 const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"-C", path().string(), "--json", "-o", name};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const RunResult run = RunProgram(WENDALUX_CLI_BINARY, all);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return ParseJson(run.Out);
}

SimulateRun Simulate(const TemporaryFolder& folder, const std::string& file,
                     const std::vector<std::string>& arguments, const cli::SimulatorPaths& paths) {
    std::vector<std::string> all = {"-C", folder.path().string(), "simulate", file};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<std::string_view> views(all.begin(), all.end());
    SimulateRun run;
    run.Options = cli::ParseArguments(views);
    run.Result = cli::SimulateImage(run.Options, paths);
    run.Report = cli::RenderSimulationReport(run.Result);
    run.Json = ParseJson(cli::RenderSimulationJson(run.Result));
    run.ExitStatus = cli::SimulationExitStatus(run.Result, run.Options);
    return run;
}

}  // namespace wendalux::test_support
