// A simulated run's trace of any shape, without gpsim: pin changes in any order of pins and at
// any times, resets, upsets, a record cut or a stop anywhere, any registers at the end. The bus
// decoder, the beacon analysis, the report, the JSON and the VCD must neither crash nor hang, stay
// within memory that the run's records bound, and keep the report's size bounded whatever the
// simulated time: the text below 512 KB, the JSON below 16 MB and valid, the VCD linear in the
// pins. The input format: fuzz/trace_input.h.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "cli/simulation.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/trace_input.h"
#include "sim/beacon_analysis.h"
#include "sim/vcd.h"
#include "tests/support/json_reader.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;

constexpr std::size_t kMaxReportBytes = 512 * 1024;
constexpr std::size_t kMaxJsonBytes = 16 * 1024 * 1024;
constexpr std::size_t kVcdHeaderBytes = 512;
constexpr std::size_t kVcdBytesPerChange = 16;  // "#600000000\n" and "1#\n"

void CheckAnalysis(const sim::BeaconAnalysis& analysis, const sim::SimulationRun& run) {
    for (const sim::UnacknowledgedByte& byte : analysis.Unacknowledged) {
        FUZZ_REQUIRE(byte.TransferIndex < analysis.Bus.Transfers.size());
    }
    for (const sim::SetUp& setUp : analysis.SetUps) {
        FUZZ_REQUIRE(setUp.StartCycle <= setUp.EndCycle);
    }
    FUZZ_REQUIRE(analysis.Key.Edges <= run.Pins.size());
    if (analysis.Key.Identification) {
        FUZZ_REQUIRE(analysis.Key.IdentificationUnits <= sim::kMaxIdentificationUnits);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TraceInput trace = DecodeTrace(std::span(data, size));
    cli::SimulationResult result;
    result.Run = std::move(trace.Run);
    result.CrystalMhz = trace.CrystalMhz;
    result.KeyInput = std::move(trace.KeyInput);
    result.Options.Cycles = result.Run.Cycles;
    result.Options.KeyInput = result.KeyInput;
    result.Analysis = sim::AnalyseRun(result.Run, result.CrystalMhz, result.KeyInput);
    CheckAnalysis(result.Analysis, result.Run);

    const std::string report = cli::RenderSimulationReport(result);
    FUZZ_REQUIRE(report.size() < kMaxReportBytes);
    const std::string json = cli::RenderSimulationJson(result);
    FUZZ_REQUIRE(json.size() < kMaxJsonBytes);
    try {
        test_support::ParseJson(json);
    } catch (const std::runtime_error&) {
        FUZZ_REQUIRE(!"the JSON report is valid JSON");
    }
    const std::string vcd = sim::VcdText(result.Run);
    FUZZ_REQUIRE(vcd.size() <= kVcdHeaderBytes + kVcdBytesPerChange * (result.Run.Pins.size() + 1));
    return 0;
}
