#include "sim/beacon_analysis.h"

#include <algorithm>
#include <cmath>

namespace wendalux::sim {
namespace {

bool IsRead(const BusTransfer& transfer) {
    return !transfer.Bytes.empty() && (transfer.Bytes.front().Value & 1) != 0;
}

std::vector<SetUp> SetUpsOf(const BusLog& bus) {
    std::vector<SetUp> setUps;
    std::size_t recovery = 0;
    for (const BusTransfer& transfer : bus.Transfers) {
        bool begins = setUps.empty();
        std::uint64_t start = transfer.StartCycle;
        while (recovery < bus.Recoveries.size() &&
               bus.Recoveries[recovery].Cycle <= transfer.StartCycle) {
            begins = true;
            start = bus.Recoveries[recovery].Cycle;
            ++recovery;
        }
        if (begins) {
            setUps.push_back({start, start, {}, false});
        }
        SetUp& setUp = setUps.back();
        setUp.Transfers.push_back(transfer);
        setUp.EndCycle = transfer.EndCycle;
        const auto& bytes = transfer.Bytes;
        if (bytes.size() == 3 && bytes[0].Value == 0xC0 && bytes[1].Value == 0x03 &&
            (bytes[2].Value & 1) == 0 && bytes[2].Acknowledged) {
            setUp.EnablesClk0 = true;
        }
    }
    for (; recovery < bus.Recoveries.size(); ++recovery) {  // recoveries with no transfer after
        const std::uint64_t cycle = bus.Recoveries[recovery].Cycle;
        setUps.push_back({cycle, cycle, {}, false});
    }
    return setUps;
}

std::vector<UnacknowledgedByte> UnacknowledgedOf(const BusLog& bus) {
    std::vector<UnacknowledgedByte> bytes;
    for (const BusTransfer& transfer : bus.Transfers) {
        // In a read the bytes after the address are the synthesizer's, acknowledged by the PIC.
        const std::size_t own = IsRead(transfer) ? 1 : transfer.Bytes.size();
        for (std::size_t i = 0; i < own && i < transfer.Bytes.size(); ++i) {
            if (!transfer.Bytes[i].Acknowledged) {
                bytes.push_back({transfer.StartCycle, HexBytes(transfer), i});
            }
        }
    }
    return bytes;
}

std::vector<std::string> BusFaultsOf(const SimulationRun& run, const BusLog& bus) {
    std::vector<std::string> faults;
    std::uint64_t heldSince = 0;
    bool held = false;
    for (const PinChange& change : run.Pins) {
        if (change.Which != Pin::Sda) {
            continue;
        }
        if (!change.High && change.SynthesizerDrives && !held) {
            held = true;
            heldSince = change.Cycle;
        } else if (change.High) {
            held = false;
        }
    }
    if (held && run.Cycles - heldSince > kCyclesPerSecond / 10) {
        faults.push_back("SDA bleibt ab Zyklus " + std::to_string(heldSince) +
                         " vom Synthesizer auf low gehalten");
    }
    if (!bus.BothLowOutsideTransfers.empty()) {
        faults.push_back(
            "SCL und SDA zugleich vom PIC auf low außerhalb einer Übertragung, "
            "zuerst bei Zyklus " +
            std::to_string(bus.BothLowOutsideTransfers.front()));
    }
    for (const BusTransfer& transfer : bus.Transfers) {
        if (!transfer.Complete && transfer.EndCycle + 1 < run.Cycles) {
            faults.push_back("Übertragung ab Zyklus " + std::to_string(transfer.StartCycle) +
                             " mitten im Byte abgebrochen (" + HexBytes(transfer) + ")");
        }
    }
    return faults;
}

struct Run {
    bool On = false;
    std::uint64_t Cycles = 0;
    std::uint64_t Start = 0;
};

// The key output from its first switch-on after `from` as runs; the last, still open run is
// left out.
std::vector<Run> KeyRuns(const std::vector<KeyEdge>& edges, std::uint64_t from) {
    std::vector<Run> runs;
    std::optional<KeyEdge> previous;
    for (const KeyEdge& edge : edges) {
        if (edge.Cycle < from || (!previous && !edge.On)) {
            continue;
        }
        if (previous) {
            runs.push_back({previous->On, edge.Cycle - previous->Cycle, previous->Cycle});
        }
        previous = edge;
    }
    return runs;
}

std::uint64_t UnitsOf(std::uint64_t cycles, double unit) {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(cycles) / unit));
}

// Reads one beacon cycle from the runs: the identification (tones and gaps, ending with a
// tone), the pause, the carrier (the longest key-on run) and the gap after it.
void ReadBeaconCycle(const std::vector<Run>& runs, Keying& key) {
    if (runs.empty()) {
        return;
    }
    std::size_t carrier = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].On && runs[i].Cycles > runs[carrier].Cycles) {
            carrier = i;
        }
    }
    // The first carrier: the first on-run as long as the longest, within 1 %.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].On && runs[i].Cycles * 100 >= runs[carrier].Cycles * 99) {
            carrier = i;
            break;
        }
    }
    const std::uint64_t carrierCycles = runs[carrier].Cycles;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        if (runs[i].On && runs[i].Cycles * 100 >= carrierCycles * 99) {
            ++key.WholeCycles;
        }
    }
    if (carrier + 1 >= runs.size() || runs[carrier + 1].Cycles * 5 > carrierCycles) {
        // The carrier's gap was not seen, or the longest key-on run is no carrier: a carrier is
        // far longer than the gap after it.
        key.WholeCycles = 0;
        return;
    }
    std::vector<Run> ident;
    if (carrier >= 2) {
        ident.assign(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(carrier) - 1);
    }
    if (!ident.empty()) {
        std::uint64_t shortest = ident.front().Cycles;
        for (const Run& run : ident) {
            shortest = std::min(shortest, run.Cycles);
        }
        std::uint64_t units = 0;
        std::uint64_t cycles = 0;
        std::string pattern;
        for (const Run& run : ident) {
            const std::uint64_t n = UnitsOf(run.Cycles, static_cast<double>(shortest));
            units += n;
            cycles += run.Cycles;
            pattern.append(n, run.On ? '1' : '0');
        }
        key.UnitCycles = static_cast<double>(cycles) / static_cast<double>(units);
        key.Identification = DecodeMorseUnits(pattern);
        key.Cycle.push_back({"Kennung", true, cycles, units});
        key.Cycle.push_back({"Pause", false, runs[carrier - 1].Cycles, std::nullopt});
    } else if (carrier == 1) {
        key.Cycle.push_back({"Pause", false, runs[0].Cycles, std::nullopt});
    }
    key.Cycle.push_back({"Träger", true, carrierCycles, std::nullopt});
    key.Cycle.push_back({"Lücke", false, runs[carrier + 1].Cycles, std::nullopt});
    for (CyclePart& part : key.Cycle) {
        key.CycleCycles += part.Cycles;
        if (key.UnitCycles > 0 && !part.Units) {
            part.Units = UnitsOf(part.Cycles, key.UnitCycles);
        }
    }
}

void FollowKeyInput(const std::vector<KeyEdge>& output, const std::vector<KeyStep>& input,
                    Keying& key) {
    key.KeyInputDriven = !input.empty();
    std::vector<KeyStep> steps;
    bool level = true;  // open
    for (const KeyStep& step : input) {
        if (step.Cycle > key.FromCycle && step.High != level) {
            steps.push_back(step);
        }
        level = step.High;
    }
    key.StepsAfterSetUp = steps.size();
    std::vector<KeyEdge> edges;
    for (const KeyEdge& edge : output) {
        if (edge.Cycle > key.FromCycle) {
            edges.push_back(edge);
        }
    }
    bool follows = !steps.empty() && edges.size() == steps.size();
    for (std::size_t i = 0; follows && i < steps.size(); ++i) {
        const bool rightWay = edges[i].On == !steps[i].High && edges[i].Cycle >= steps[i].Cycle;
        const bool inTime = i + 1 >= steps.size() || edges[i].Cycle < steps[i + 1].Cycle;
        follows = rightWay && inTime;
        if (follows) {
            key.LongestDelay = std::max(key.LongestDelay, edges[i].Cycle - steps[i].Cycle);
        }
    }
    key.FollowsKeyInput = follows;
}

}  // namespace

double WordsPerMinute(double unitCycles) {
    return 1200.0 / (unitCycles / 1000.0);
}

BeaconAnalysis AnalyseRun(const SimulationRun& run, double crystalMhz,
                          const std::vector<KeyStep>& keyInput) {
    BeaconAnalysis analysis;
    analysis.Bus = DecodeBus(BusStates(run.Pins));
    analysis.SetUps = SetUpsOf(analysis.Bus);
    analysis.Unacknowledged = UnacknowledgedOf(analysis.Bus);
    analysis.BusFaults = BusFaultsOf(run, analysis.Bus);
    analysis.Clk0 = Clk0FromRegisters(run.Registers, crystalMhz);

    const std::vector<KeyEdge> key = PinEdges(run.Pins, Pin::Key);
    Keying& keying = analysis.Key;
    // From the end of the last set-up that enabled CLK0; without one, from the end of the last
    // set-up at all: a firmware that believes a dead synthesizer ready keys without a carrier.
    for (const SetUp& setUp : analysis.SetUps) {
        if (setUp.EnablesClk0) {
            keying.FromCycle = setUp.EndCycle;
        }
    }
    if (keying.FromCycle == 0 && !analysis.SetUps.empty()) {
        keying.FromCycle = analysis.SetUps.back().EndCycle;
    }
    for (const KeyEdge& edge : key) {
        keying.Edges += edge.Cycle > keying.FromCycle ? 1 : 0;
    }
    if (!keyInput.empty()) {
        FollowKeyInput(key, keyInput, keying);
        return analysis;
    }
    ReadBeaconCycle(KeyRuns(key, keying.FromCycle), keying);
    // The firmware's fault indication: the key output on for a while, and the set-up starting
    // again (a bus recovery) before it comes on again.
    for (std::size_t i = 0; i + 1 < key.size(); ++i) {
        if (!key[i].On || key[i + 1].On) {
            continue;
        }
        const std::uint64_t next = i + 2 < key.size() ? key[i + 2].Cycle : run.Cycles;
        const bool setUpAgain = std::any_of(
            analysis.Bus.Recoveries.begin(), analysis.Bus.Recoveries.end(),
            [&](const BusRecovery& r) { return r.Cycle > key[i + 1].Cycle && r.Cycle < next; });
        if (setUpAgain) {
            analysis.FaultFlashes.push_back({key[i].Cycle, key[i + 1].Cycle - key[i].Cycle});
        }
    }
    return analysis;
}

}  // namespace wendalux::sim
