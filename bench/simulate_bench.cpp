// One simulate run of an image in a working folder, timed on the wall clock: the simulated
// seconds per wall second. bench/simulate_speed.sh runs it under /usr/bin/time -v for the peak
// memory.
//
//   wendalux_simulate_bench FOLDER FILE SECONDS
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/simulation.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER FILE SECONDS\n", argv[0]);
        return 2;
    }
    using namespace wendalux;
    const std::vector<std::string_view> arguments = {"-C",    argv[1],     "simulate",
                                                     argv[2], "--seconds", argv[3]};
    try {
        const cli::CliOptions options = cli::ParseArguments(arguments);
        cli::SimulatorPaths paths;
        paths.BoardModule = WENDALUX_BOARD_MODULE;
        const auto start = std::chrono::steady_clock::now();
        const cli::SimulationResult result = cli::SimulateImage(options, paths);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double simulated = static_cast<double>(result.Run.Cycles) / 1e6;
        std::printf(
            "simulated %.3f s in %.3f s wall: %.1f x real time; %zu pin changes, "
            "%zu set-ups, %zu checks, identification \"%s\", %zu whole cycles\n",
            simulated, wall, simulated / wall, result.Run.Pins.size(),
            result.Analysis.SetUps.size(), result.Analysis.Checks.size(),
            result.Analysis.Key.Identification ? result.Analysis.Key.Identification->Text.c_str()
                                               : "",
            result.Analysis.Key.WholeCycles);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
