#pragma once
// What a simulated run shows, derived from the pins alone and from the synthesizer's registers:
// the set-ups, resets, bus faults, CLK0, and the key output read back as Morse and as the
// beacon's cycle, or as the key input followed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hexgen/morse_decoder.h"
#include "sim/bus_decoder.h"
#include "sim/gpsim_run.h"
#include "sim/synthesizer_registers.h"

namespace wendalux::sim {

struct SetUp {
    std::uint64_t StartCycle = 0;  // the bus recovery's stop, or the first transfer's start
    std::uint64_t EndCycle = 0;    // the last transfer's end
    std::vector<BusTransfer> Transfers;
    bool EnablesClk0 = false;  // it wrote register 3 with CLK0 enabled, acknowledged
};

struct UnacknowledgedByte {
    std::uint64_t Cycle = 0;  // of the transfer's start
    std::string Transfer;     // its bytes, "C0 03 FF"
    std::size_t Index = 0;    // of the byte in it
};

// One part of the beacon's cycle: "Kennung", "Pause", "Träger", "Lücke".
struct CyclePart {
    std::string Name;
    bool KeyOn = false;
    std::uint64_t Cycles = 0;
    std::optional<std::uint64_t> Units;  // when the unit is known
};

struct Keying {
    std::uint64_t FromCycle = 0;  // the end of the last set-up that enabled CLK0
    std::size_t Edges = 0;        // of the key output from then on
    // The identification read back, when the key output shows a beacon cycle with one.
    std::optional<DecodedMorse> Identification;
    double UnitCycles = 0;         // 0: no identification to measure it on
    std::vector<CyclePart> Cycle;  // one whole cycle, when one was seen
    std::uint64_t CycleCycles = 0;
    std::size_t WholeCycles = 0;  // carriers seen, each followed by its gap
    // With a key input pattern: whether every step after the set-up reached the key output,
    // inverted (key closed, input low: key output on), and nothing else did; the longest delay.
    bool KeyInputDriven = false;
    bool FollowsKeyInput = false;
    std::size_t StepsAfterSetUp = 0;
    std::uint64_t LongestDelay = 0;
};

// A key-on run after which the set-up starts again: the firmware's fault indication.
struct Flash {
    std::uint64_t Cycle = 0;
    std::uint64_t Cycles = 0;
};

struct BeaconAnalysis {
    BusLog Bus;
    std::vector<SetUp> SetUps;
    std::vector<UnacknowledgedByte> Unacknowledged;
    std::vector<std::string> BusFaults;  // German, each with its cycle
    std::vector<Flash> FaultFlashes;
    Clk0Setting Clk0;  // at the end of the run
    Keying Key;
};

// The analysis of a run on a board whose crystal runs at crystalMhz; keyInput is the pattern
// the run drove the key input with (empty: open).
BeaconAnalysis AnalyseRun(const SimulationRun& run, double crystalMhz,
                          const std::vector<KeyStep>& keyInput);

// Words per minute of a Morse unit (PARIS: 50 units a word).
double WordsPerMinute(double unitCycles);

}  // namespace wendalux::sim
