#pragma once
// Helpers of the simulation tests: a working folder with the sample's template and settings,
// images written by wendalux-cli, and simulate runs in-process on the build tree's board module.
#include <string>
#include <vector>

#include "cli/simulation.h"
#include "tests/support/json_reader.h"
#include "tests/support/test_support.h"

namespace wendalux::test_support {

// The build tree's gpsim module and the system's gpsim.
cli::SimulatorPaths BuildTreeSimulator();

// A temporary working folder holding Wendalux.txt and init.txt of the sample.
class SampleFolder : public TemporaryFolder {
  public:
    SampleFolder();
    // Runs the built wendalux-cli in the folder with -o NAME and these arguments; returns its
    // JSON report.
    JsonValue Generate(const std::string& name, const std::vector<std::string>& arguments = {});
};

struct SimulateRun {
    cli::CliOptions Options;
    cli::SimulationResult Result;
    std::string Report;
    JsonValue Json;
    int ExitStatus = -1;
};

// simulate FILE in the folder with the arguments after it, in-process.
SimulateRun Simulate(const TemporaryFolder& folder, const std::string& file,
                     const std::vector<std::string>& arguments = {},
                     const cli::SimulatorPaths& paths = BuildTreeSimulator());

}  // namespace wendalux::test_support
