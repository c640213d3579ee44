// simulate FILE: the image run on the simulated board, and what the beacon then does.
#include <csignal>

#include "cli/cli_app.h"
#include "cli/console.h"
#include "cli/simulation.h"

namespace wendalux::cli {

int RunSimulate(const CliOptions& options) {
    try {
        const SimulationResult result = SimulateImage(options);
        const int written = WriteStandardOutput(options.Json ? RenderSimulationJson(result) + "\n"
                                                             : RenderSimulationReport(result));
        return written != kExitSuccess ? written : SimulationExitStatus(result, options);
    } catch (const sim::SimulationError& error) {
        PrintMessage(error.what());
        return kExitEnvironment;
    } catch (const sim::SimulationInterrupted& interrupted) {
        // gpsim is ended and its folder removed: the program ends as the signal asked, so that
        // a shell sees the interruption (status 128 + the signal).
        std::signal(interrupted.signal(), SIG_DFL);
        std::raise(interrupted.signal());
        return 128 + interrupted.signal();
    }
}

}  // namespace wendalux::cli
