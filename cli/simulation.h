#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/inspection.h"
#include "cli/options.h"
#include "sim/beacon_analysis.h"
#include "sim/gpsim_run.h"

namespace wendalux::cli {

// Where the simulation finds gpsim and the board module: the installed ones for the shipped
// program; the tests name the build tree's module.
struct SimulatorPaths {
    std::filesystem::path Gpsim = sim::InstalledGpsim();
    std::filesystem::path BoardModule = sim::InstalledBoardModule();
};

struct SimulationResult {
    InspectionResult Inspection;         // the image read as inspect reads it
    std::vector<sim::KeyStep> KeyInput;  // the pattern the run drove GP3 with
    sim::SimulationOptions Options;
    sim::SimulationRun Run;
    sim::BeaconAnalysis Analysis;
    double CrystalMhz = 0;
    std::optional<double> ImageFrequency;  // what inspect decodes; nullopt for a non-image
    std::optional<std::filesystem::path> Vcd;
};

// simulate FILE: reads the image, runs it, derives the report, writes --vcd. Throws FileError
// (a file), UsageError, InputError, sim::SimulationError (gpsim or the module missing or
// failing; nothing is written then).
SimulationResult SimulateImage(const CliOptions& options, const SimulatorPaths& paths = {});

std::string RenderSimulationReport(const SimulationResult& result);
std::string RenderSimulationJson(const SimulationResult& result);

// 0; 2 for a file that is no image of the template; 3 when, without --fault, CLK0 is not on at
// the end or its frequency differs from the image's.
int SimulationExitStatus(const SimulationResult& result, const CliOptions& options);

}  // namespace wendalux::cli
