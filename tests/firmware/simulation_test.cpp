// Runs the sample firmware in gpsim after wendalux-cli has patched it, and checks on the
// simulated pins what the beacon does: the bus recovery and the synthesizer set-up on the I2C bus
// (GP0 SDA, GP1 SCL) and the key output GP2, for a table of configurations, all with the
// watchdog on as the configuration word sets it.
//
// gpsim has no PIC10F206; its PIC10F202 has the same 512-word baseline core and pins, and its
// watchdog. The comparator of the PIC10F206 is simulated on gpsim's PIC10F204, the same chip with
// 256 words. A FileRecorder on each pin writes every change of the pin with its cycle (1 us at
// 4 MHz): its level and its voltage. The voltage tells a driven SDA from a released one. The
// simulated board has a 4.7 kOhm pull-up on SCL and a 22 kOhm pull-down on the key output, as
// docs/firmware.md asks. A 2 kOhm pull-down on SDA stands in for a synthesizer that answers every
// read with 0x00 and holds SDA low whenever the PIC lets go of it: the status polls end at once,
// and the bus recovery clocks nine times. Without it a 4.7 kOhm pull-up makes every read 0xFF, a
// synthesizer that never gets ready and never holds SDA.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "firmware_support.h"

namespace wendalux {
namespace {

using namespace test_support;

const std::filesystem::path kSource = WENDALUX_SOURCE_DIR;

constexpr std::uint64_t kUnitCycles = 80000;  // 80 ms at 1 us per instruction cycle
// Power-up to the end of the set-up: the 0.8 s start-up wait, the bus traffic and the two
// pauses after the PLL reset take about 0.85 s.
constexpr std::uint64_t kSetUpCycles = 1'000'000;
// The beacon looks for the last table byte that holds a tone before every identification.
constexpr std::uint64_t kTableScanCycles = 1000;
constexpr std::uint64_t kStartWaitCycles = 10 * kUnitCycles;  // the set-up's first wait
// SDA driven low reads below 0.2 V (0.15 V against the 4.7 kOhm pull-up); released, the 2 kOhm
// pull-down against the weak pull-up leaves some 0.45 V.
constexpr double kDrivenLowVolts = 0.3;
constexpr double kDrivenHighVolts = 4.0;  // a pin driven high against the 2 kOhm pull-down

// ---- What the simulation shows ------------------------------------------------------------

struct PinChange {
    std::uint64_t Cycle = 0;
    bool High = false;
    double Volts = 0;
};

// A FileRecorder writes two lines a change: "cycle level" and "cycle volts".
std::vector<PinChange> ReadPinRecord(const std::filesystem::path& file) {
    std::vector<PinChange> changes;
    std::istringstream lines(ReadBytes(file));
    std::uint64_t cycle = 0;
    std::uint64_t again = 0;
    double level = 0;
    double volts = 0;
    while (lines >> cycle >> level >> again >> volts) {
        changes.push_back({cycle, level != 0, volts});
    }
    return changes;
}

struct BusState {
    std::uint64_t Cycle = 0;
    bool Sda = true;
    double SdaVolts = 5;
    bool Scl = true;
};

// Both records in one timeline; changes of the same cycle count as one.
std::vector<BusState> MergeBus(const std::vector<PinChange>& sda,
                               const std::vector<PinChange>& scl) {
    std::vector<BusState> states;
    BusState state;
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < sda.size() || b < scl.size()) {
        const std::uint64_t cycle = std::min(a < sda.size() ? sda[a].Cycle : UINT64_MAX,
                                             b < scl.size() ? scl[b].Cycle : UINT64_MAX);
        for (; a < sda.size() && sda[a].Cycle == cycle; ++a) {
            state.Sda = sda[a].High;
            state.SdaVolts = sda[a].Volts;
        }
        for (; b < scl.size() && scl[b].Cycle == cycle; ++b) {
            state.Scl = scl[b].High;
        }
        state.Cycle = cycle;
        states.push_back(state);
    }
    return states;
}

bool SdaDrivenLow(const BusState& state) {
    return !state.Sda && state.SdaVolts < kDrivenLowVolts;
}

bool SdaReleased(const BusState& state) {
    return !state.Sda && state.SdaVolts >= kDrivenLowVolts;  // pulled low, not driven
}

// One transfer on the bus, from a start condition to a stop or a repeated start.
struct BusTransfer {
    std::uint64_t StartCycle = 0;
    std::uint64_t EndCycle = 0;
    std::vector<std::uint8_t> Bytes;
    bool Complete = true;  // a whole number of bytes, each with its acknowledge clock
};

// A start directly followed by a stop, SCL high all along: the end of a bus recovery. The
// set-up waits 0.8 s before it, so the clocks of the half second before the start are the
// recovery's.
struct Recovery {
    std::uint64_t Cycle = 0;      // of the stop
    unsigned Clocks = 0;          // SCL clocks in the half second before the start
    unsigned ReleasedClocks = 0;  // those with SDA released
    bool SdaDriven = false;       // SDA driven low for the start and high after the stop
};
constexpr std::uint64_t kRecoveryWindow = 500'000;

struct BusLog {
    std::vector<BusTransfer> Transfers;
    std::vector<Recovery> Recoveries;
    std::vector<std::uint64_t> BothLowOutsideTransfers;  // cycles where SCL and SDA were both
                                                         // driven low and no transfer was open
};

// Start: SDA falls while SCL stays high. Stop: SDA rises while SCL stays high. A data bit is
// SDA when SCL rises; it counts once SCL falls again, so the clock that precedes a stop or a
// repeated start is no bit.
BusLog DecodeBus(const std::vector<BusState>& states) {
    BusLog log;
    std::optional<BusTransfer> open;
    unsigned bits = 0;
    unsigned bitCount = 0;
    int clocked = -1;  // the bit clocked in while SCL is high, -1 if none
    struct Clock {
        std::uint64_t Cycle;
        bool Released;
    };
    std::vector<Clock> clocks;  // every rise of SCL
    std::uint64_t startCycle = 0;
    bool startDriven = false;
    bool clockedSinceStart = false;
    if (states.empty()) {
        return log;
    }
    BusState previous = states.front();  // the pins at power-up
    auto close = [&](std::uint64_t cycle) {
        if (open) {
            open->EndCycle = cycle;
            open->Complete = bitCount == 0;
            log.Transfers.push_back(*open);
            open.reset();
        }
        clocked = -1;
    };
    for (const BusState& state : states) {
        if (state.Cycle == previous.Cycle) {
            continue;
        }
        const bool sdaFell = previous.Sda && !state.Sda;
        const bool sdaRose = !previous.Sda && state.Sda;
        if (previous.Scl && state.Scl && sdaFell) {
            close(state.Cycle);
            open = BusTransfer{};
            open->StartCycle = state.Cycle;
            bits = bitCount = 0;
            startCycle = state.Cycle;
            startDriven = SdaDrivenLow(state);
            clockedSinceStart = false;
        } else if (previous.Scl && state.Scl && sdaRose) {
            if (open && open->Bytes.empty() && bitCount == 0 && !clockedSinceStart) {
                Recovery recovery{state.Cycle};
                recovery.SdaDriven = startDriven && state.SdaVolts > kDrivenHighVolts;
                for (const Clock& clock : clocks) {
                    if (clock.Cycle + kRecoveryWindow >= startCycle) {
                        ++recovery.Clocks;
                        recovery.ReleasedClocks += clock.Released ? 1 : 0;
                    }
                }
                log.Recoveries.push_back(recovery);
            }
            close(state.Cycle);
        } else if (!previous.Scl && state.Scl) {
            clocks.push_back({state.Cycle, SdaReleased(state)});
            clockedSinceStart = true;
            if (open) {
                clocked = state.Sda ? 1 : 0;
            }
        } else if (previous.Scl && !state.Scl && clocked >= 0) {
            bits = bits << 1 | static_cast<unsigned>(clocked);
            clocked = -1;
            if (++bitCount == 9) {  // eight data bits and the acknowledge
                open->Bytes.push_back(static_cast<std::uint8_t>(bits >> 1));
                bits = bitCount = 0;
            }
        }
        if (!open && !state.Scl && SdaDrivenLow(state)) {
            log.BothLowOutsideTransfers.push_back(state.Cycle);
        }
        previous = state;
    }
    close(states.back().Cycle);
    return log;
}

struct KeyEdge {
    std::uint64_t Cycle = 0;
    bool On = false;
};

std::vector<KeyEdge> KeyEdges(const std::vector<PinChange>& key) {
    std::vector<KeyEdge> edges;
    bool on = false;
    for (const PinChange& change : key) {
        if (change.High != on) {
            edges.push_back({change.Cycle, change.High});
            on = change.High;
        }
    }
    return edges;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
        text += digits;
    }
    return text;
}

struct Simulation {
    BusLog Bus;
    std::vector<BusState> BusStates;
    std::vector<KeyEdge> Key;
    std::string Output;  // gpsim's console
    std::size_t WatchdogResets = 0;
};

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// ---- Running gpsim --------------------------------------------------------------------------

enum class SdaModel { AnsweringSynthesizer, SilentSynthesizer };

struct GpioStep {
    std::uint64_t Cycle;
    bool High;
};

struct SimulatedBoard {
    const char* Processor = "p10f202";
    SdaModel Sda = SdaModel::AnsweringSynthesizer;
    bool KeyPullUp = false;  // instead of the board's pull-down: only a driven low reads low
    std::vector<GpioStep> KeyInput;  // GP3 steps; high (key open) before the first
    std::uint64_t Cycles = 0;
    std::vector<std::string> Registers;  // printed at the end
};

// Runs simulated.hex in `folder`. The recorders get short names relative to the folder: gpsim
// 0.31 cuts a FileRecorder's file name after 19 characters.
Simulation RunGpsim(const TemporaryFolder& folder, const SimulatedBoard& board) {
    const std::string cpu = board.Processor;
    std::ostringstream script;
    script << "module lib libgpsim_modules.so\n"
           << cpu << ".BreakOnReset = false\n";  // a watchdog reset does not end the run
    if (cpu == "p10f202") {
        script << cpu << ".BreakOnInvalidRegisterWrite = false\n";  // no CMCON0 on the 10F202
    }
    for (const char* pin : {"sda", "scl", "key"}) {
        script << "module load FileRecorder rec" << pin << "\n"
               << "rec" << pin << ".digital = true\n"
               << "rec" << pin << ".file = \"" << pin << ".rec\"\n";
    }
    if (board.Sda == SdaModel::AnsweringSynthesizer) {
        script << "module load pulldown sdapull\n"
               << "sdapull.resistance = 2000\n";
    } else {
        script << "module load pullup sdapull\n"
               << "sdapull.resistance = 4700\n";
    }
    script << "module load pullup sclpull\n"
           << "sclpull.resistance = 4700\n";
    if (board.KeyPullUp) {
        script << "module load pullup keypull\n"
               << "keypull.resistance = 10000\n";
    } else {
        script << "module load pulldown keypull\n"
               << "keypull.resistance = 22000\n";
    }
    script << "node sda\n"
           << "attach sda gpio0 sdapull.pin recsda.pin\n"
           << "node scl\n"
           << "attach scl gpio1 sclpull.pin recscl.pin\n"
           << "node key\n"
           << "attach key gpio2 keypull.pin reckey.pin\n";
    if (!board.KeyInput.empty()) {
        script << "stimulus asynchronous_stimulus\n"
               << "initial_state 1\n"
               << "start_cycle 0\n"
               << "{";
        for (std::size_t i = 0; i < board.KeyInput.size(); ++i) {
            script << (i == 0 ? " " : ", ") << board.KeyInput[i].Cycle << ", "
                   << (board.KeyInput[i].High ? 1 : 0);
        }
        script << " }\n"
               << "name keyin\n"
               << "end\n"
               << "node keyinput\n"
               << "attach keyinput gpio3 keyin\n";
    }
    script << "break c " << board.Cycles << "\n"
           << "run\n";
    for (const std::string& reg : board.Registers) {
        script << reg << "\n";
    }
    for (const char* pin : {"sda", "scl", "key"}) {
        script << "rec" << pin << ".file = \"/dev/null\"\n";  // closes and flushes the record
    }
    script << "quit\n";
    WriteBytes(folder / "run.stc", script.str());
    const CommandResult run =
        RunCommand("cd " + Quoted(folder.path().string()) + " && " + Quoted(WENDALUX_GPSIM) +
                   " -i -S disable -p " + cpu + " -c run.stc simulated.hex");
    Simulation sim;
    sim.Output = run.Output;
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("cycle break: "), std::string::npos)
        << "the simulation did not reach its end\n"
        << run.Output;
    sim.BusStates = MergeBus(ReadPinRecord(folder / "sda.rec"), ReadPinRecord(folder / "scl.rec"));
    sim.Bus = DecodeBus(sim.BusStates);
    sim.Key = KeyEdges(ReadPinRecord(folder / "key.rec"));
    sim.WatchdogResets = CountOf(run.Output, "Reset on Watch Dog Timer expire");
    return sim;
}

// Patches the sample with wendalux-cli in `folder`; returns its JSON report.
JsonValue Patch(const TemporaryFolder& folder, const std::vector<std::string>& arguments) {
    for (const char* name : {"Wendalux.txt", "init.txt"}) {
        WriteBytes(folder / name, ReadBytes(kSource / "data" / name));
    }
    std::string command =
        Quoted(WENDALUX_CLI_BINARY) + " -C " + Quoted(folder.path()) + " --json -o Wendalux.hex";
    for (const std::string& argument : arguments) {
        command += ' ';
        command += Quoted(argument);
    }
    // The report alone on standard output; notices such as the cut to 512 units go to a file.
    const std::string notices = (folder / "notices.txt").string();
    const CommandResult run = RunCommand("{ " + command + " 2>" + Quoted(notices) + "; }");
    EXPECT_EQ(run.Status, 0) << run.Output << ReadBytes(notices);
    return ParseJson(run.Output);
}

// simulated.hex: the patched file with the given program words set, such as the calibration
// word that the chip's factory puts at the reset vector.
void WriteSimulatedHex(const TemporaryFolder& folder, const std::map<unsigned, unsigned>& words,
                       std::optional<unsigned> dropFrom = std::nullopt) {
    bool crlf = false;
    std::vector<std::string> lines = SplitCrLfLines(ReadBytes(folder / "Wendalux.hex"), crlf);
    if (dropFrom) {
        DropProgramWordsFrom(lines, *dropFrom);
    }
    for (const auto& [word, value] : words) {
        SetProgramWord(lines, word, value);
    }
    std::string hex;
    for (const std::string& line : lines) {
        hex += line + "\r\n";
    }
    WriteBytes(folder / "simulated.hex", hex);
}

// ---- The set-up -----------------------------------------------------------------------------

// The bus transfers of one set-up after its bus recovery, in order, with the patched bytes
// filled in.
std::vector<std::string> ExpectedSetUp(unsigned p1, unsigned p2, unsigned code) {
    char pll[64];
    std::vector<std::string> transfers = {
        "C0 00",
        "C1 00",           // status: initialisation done
        "C0 03 FF",        // all outputs disabled
        "C0 10 80 80 80",  // CLK0-CLK2 powered down
        "C0 09 FF",        // the OEB pin has no say
        "C0 0F 00",
        "C0 18 00",
        "C0 B7 D2",
        "C0 95 00",
        "C0 22 00 01 00 0E 00 00 00 00",  // PLL B
        "C0 32 00 01 00 02 00 00 00 00",  // MultiSynth 1
        "C0 3A 00 01 00 02 00 00 00 00",  // MultiSynth 2
        "C0 A5 00 00 00",                 // phase offsets of CLK0-CLK2
    };
    std::snprintf(pll, sizeof pll, "C0 1A FF FF %02X %02X %02X", p1 >> 16, (p1 >> 8) & 0xFF,
                  p1 & 0xFF);
    transfers.push_back(pll);
    std::snprintf(pll, sizeof pll, "C0 1F %02X %02X", 0xF0 | p2 >> 16, (p2 >> 8) & 0xFF);
    transfers.push_back(pll);
    std::snprintf(pll, sizeof pll, "C0 21 %02X", p2 & 0xFF);
    transfers.push_back(pll);
    std::snprintf(pll, sizeof pll, "C0 2A 00 01 %02X 01 00 00 00 00", code);
    transfers.push_back(pll);
    for (const char* tail : {
             "C0 B1 AC",        // both PLLs reset
             "C0 00", "C1 00",  // PLL A locked
             "C0 01", "C1 00",  // sticky bits read ...
             "C0 01 00",        // ... and written back with bits 7-4 cleared
             "C0 01", "C1 00",  // sticky loss of lock still clear
             "C0 10 4F",        // CLK0 on
             "C0 03 FE",        // CLK0 enabled
         }) {
        transfers.push_back(tail);
    }
    return transfers;
}

// The registers of the 10-pin, three-output package that the set-up may write.
const std::set<unsigned>& WritableRegisters() {
    static const std::set<unsigned> registers = [] {
        std::set<unsigned> set = {1, 3, 9, 15, 16, 17, 18, 24, 149, 165, 166, 167, 177, 183};
        for (unsigned r = 26; r <= 65; ++r) {  // PLL A, PLL B, MultiSynth 0-2
            set.insert(r);
        }
        return set;
    }();
    return registers;
}

// Splits the transfers at the recoveries: one list a set-up. A watchdog reset releases SDA,
// which the pull-down standing in for the synthesizer pulls low: with SCL high that reads as a
// start, and the recovery's clocks follow as bits of a transfer without a byte, which is left
// out.
std::vector<std::vector<BusTransfer>> SetUps(const BusLog& bus) {
    std::vector<std::vector<BusTransfer>> setUps;
    std::size_t recovery = 0;
    for (const BusTransfer& transfer : bus.Transfers) {
        if (recovery < bus.Recoveries.size() &&
            transfer.EndCycle == bus.Recoveries[recovery].Cycle) {
            setUps.emplace_back();
            ++recovery;
            continue;
        }
        if (transfer.Bytes.empty()) {
            continue;
        }
        if (setUps.empty()) {
            ADD_FAILURE() << "a transfer before the first bus recovery: " << Hex(transfer.Bytes);
            continue;
        }
        setUps.back().push_back(transfer);
    }
    return setUps;
}

// Every recovery frees the bus as bus_clear does: clocks with SDA released only while the
// synthesizer holds SDA, at most nine, then a start and a stop with SDA driven. Nothing drives
// SCL and SDA low together outside a transfer, so before the first start in particular.
void ExpectCleanBus(const Simulation& sim, unsigned clocks) {
    for (const Recovery& recovery : sim.Bus.Recoveries) {
        EXPECT_EQ(recovery.Clocks, clocks) << "recovery at cycle " << recovery.Cycle;
        EXPECT_EQ(recovery.ReleasedClocks, clocks) << "recovery at cycle " << recovery.Cycle;
        EXPECT_TRUE(recovery.SdaDriven) << "recovery at cycle " << recovery.Cycle;
    }
    EXPECT_TRUE(sim.Bus.BothLowOutsideTransfers.empty())
        << "SCL and SDA both driven low at cycle " << sim.Bus.BothLowOutsideTransfers.front();
}

// ---- Keying ---------------------------------------------------------------------------------

// The identification units the beacon sends: the table to the end of its last byte that holds
// a tone.
std::string SentIdentification(std::string units) {
    units.resize((units.size() + 7) / 8 * 8, '0');
    while (!units.empty() && units.find('1', units.size() - 8) == std::string::npos) {
        units.resize(units.size() - 8);
    }
    return units;
}

struct Run {
    bool On = false;
    std::uint64_t Length = 0;  // units or cycles
};

std::vector<Run> RunLengths(const std::string& units) {
    std::vector<Run> runs;
    for (char unit : units) {
        const bool on = unit == '1';
        if (runs.empty() || runs.back().On != on) {
            runs.push_back({on, 0});
        }
        ++runs.back().Length;
    }
    return runs;
}

// The key output from `from` on as runs of cycles; the last, still open run is left out.
std::vector<Run> KeyRuns(const std::vector<KeyEdge>& edges, std::uint64_t from) {
    std::vector<Run> runs;
    bool on = false;
    std::uint64_t since = from;
    for (const KeyEdge& edge : edges) {
        if (edge.Cycle < from) {
            continue;
        }
        runs.push_back({on, edge.Cycle - since});
        on = edge.On;
        since = edge.Cycle;
    }
    return runs;
}

// Units from the start of a beacon cycle to the end of the last key run that begins in it.
std::uint64_t UnitsToCover(const std::string& cycle) {
    std::uint64_t start = 0;
    for (const Run& run : RunLengths(cycle + cycle)) {
        if (start >= cycle.size()) {
            return start;
        }
        start += run.Length;
    }
    return start;
}

// Checks that the key runs from the end of the set-up follow one beacon cycle, each run within
// 1 % of 80 ms a unit; the first starts after the scan of the table. Returns the cycles the
// cycle's units took.
std::uint64_t ExpectKeyFollows(const std::vector<KeyEdge>& edges, std::uint64_t setUpEnd,
                               const std::string& cycle) {
    std::vector<Run> actual = KeyRuns(edges, setUpEnd);
    std::vector<Run> expected;
    std::uint64_t start = 0;
    for (const Run& run : RunLengths(cycle + cycle)) {
        if (start >= cycle.size()) {
            break;
        }
        expected.push_back(run);
        start += run.Length;
    }
    if (!actual.empty() && !actual.front().On && expected.front().On) {
        EXPECT_LT(actual.front().Length, kTableScanCycles) << "the cycle starts after the set-up";
        actual.erase(actual.begin());
    }
    std::uint64_t total = 0;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        if (r >= actual.size()) {
            ADD_FAILURE() << "the key output stops changing after run " << r << " of "
                          << expected.size();
            return total;
        }
        const double cycles = static_cast<double>(actual[r].Length);
        const double want = static_cast<double>(expected[r].Length * kUnitCycles);
        const double slack = r == 0 ? static_cast<double>(kTableScanCycles) : 0.0;
        EXPECT_EQ(actual[r].On, expected[r].On) << "run " << r;
        EXPECT_NEAR(cycles, want + slack / 2, 0.01 * want + slack / 2)
            << "run " << r << " (" << expected[r].Length << " units, key "
            << (expected[r].On ? "on" : "off") << ")";
        total += actual[r].Length;
    }
    return total;
}

// ---- The configurations ---------------------------------------------------------------------

enum class Keying { Beacon, ExternalKey, SilentSynthesizer };

struct SimulationCase {
    const char* Name;
    std::vector<std::string> Arguments;  // for wendalux-cli, besides -C, -o and --json
    Keying Mode;
    bool IdentOn;
    const char* IdentUnits;    // the Morse units of the table, written out by hand
    unsigned CalibrationWord;  // word 0x1FF: MOVLW 0x24 (factory) or 0xFFF (erased)
    unsigned Hang = 0;         // a word turned into a jump to itself: no watchdog clear
    std::uint64_t Cycles = 0;  // 0: one beacon cycle and the first run of the next
    std::vector<GpioStep> KeyInput = {};
};

std::string Repeat(const std::string& part, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

// VVV TEST: V ...- three times, a word gap, T - E . S ... T -; 64 units, 8 whole bytes
const std::string kVvvTest = "1010101110001010101110001010101110000000111000100010101000111000";
// QZ: Q --.- Z --..; 30 units, sent to the end of its fourth byte
const std::string kQz =
    "1110111010111000"
    "11101110101000";
// 25 x the digit 0 (-----) is more than 512 units: the identification fills every slot.
const std::string kZeros512 = Repeat("1110111011101110111000", 24).substr(0, 512);

constexpr unsigned kFactoryCalibration = 0xC24;  // MOVLW 0x24
constexpr unsigned kErasedCalibration = 0xFFF;
constexpr unsigned kCarrierStart = 0x057;  // BSF GPIO,2: the identification switch's target
constexpr unsigned kPllATransfer = 0x190;  // the first MOVLW of P1, in the PLL A transfer

std::vector<SimulationCase> Cases() {
    return {
        {"IdentificationAtLowFrequency",
         {"--frequency", "0.5", "--ident", "VVV TEST"},
         Keying::Beacon,
         true,
         kVvvTest.c_str(),
         kFactoryCalibration},
        {"ShortIdentificationAtHighFrequency",
         {"--frequency", "150", "--ident", "QZ"},
         Keying::Beacon,
         true,
         kQz.c_str(),
         kFactoryCalibration},
        {"IdentificationOfFull512Units",
         {"--frequency", "28.2", "--ident", "0000000000000000000000000"},
         Keying::Beacon,
         true,
         kZeros512.c_str(),
         kFactoryCalibration},
        {"IdentificationTableOfZeros",  // a word gap alone: every table byte 0x00
         {"--frequency", "14.1", "--ident", " "},
         Keying::Beacon,
         true,
         "0000",
         kFactoryCalibration},
        {"PTwoWithFirstHexDigitF",  // P2 = 0xFCF7F: register 31 gets 0xFF, the placeholder value
         {"--frequency", "144.303", "--ident", "QZ"},
         Keying::Beacon,
         true,
         kQz.c_str(),
         kFactoryCalibration},
        {"IdentificationOffErasedCalibration",
         {"--frequency", "10.1", "--no-ident"},
         Keying::Beacon,
         false,
         "",
         kErasedCalibration},
        {"ExternalKey",
         {"--frequency", "7.03", "--external-key"},
         Keying::ExternalKey,
         false,
         "",
         kErasedCalibration,
         0,
         13'000'000,
         {{400'000, false},  // during the set-up: not followed
          {500'000, true},
          {900'000, false},
          {950'000, true},
          {960'000, false},
          {960'040, true},
          {960'100, false},
          {1'200'000, true},
          {1'210'000, false},   // closed, then open, each for longer than the watchdog period:
          {7'000'000, true}}},  // the key loop clears it on either path
        {"SynthesizerNeverReady",
         {"--frequency", "144.3"},
         Keying::SilentSynthesizer,
         false,
         "",
         kFactoryCalibration,
         0,
         2'500'000},
        {"WatchdogResetAfterTheSetUp",  // the beacon hangs where the carrier would start
         {"--frequency", "3.56", "--no-ident"},
         Keying::Beacon,
         false,
         "",
         kFactoryCalibration,
         kCarrierStart,
         11'000'000},
        {"WatchdogResetInATransfer",  // the set-up hangs in the PLL A transfer, SCL low
         {"--frequency", "50.01", "--no-ident"},
         Keying::Beacon,
         false,
         "",
         kFactoryCalibration,
         kPllATransfer,
         11'000'000},
    };
}

std::ostream& operator<<(std::ostream& out, const SimulationCase& c) {
    return out << c.Name;
}

std::string BeaconCycle(const SimulationCase& c) {
    std::string cycle;
    if (c.IdentOn) {
        cycle = SentIdentification(c.IdentUnits) + std::string(24, '0');
    }
    return cycle + std::string(240, '1') + std::string(12, '0');
}

std::uint64_t SimulatedCycles(const SimulationCase& c) {
    if (c.Cycles != 0) {
        return c.Cycles;
    }
    return kSetUpCycles + UnitsToCover(BeaconCycle(c)) * (kUnitCycles + kUnitCycles / 100) +
           kUnitCycles;
}

// ---- Running one ----------------------------------------------------------------------------

class FirmwareSimulation : public testing::TestWithParam<SimulationCase> {
  protected:
    TemporaryFolder folder_;
};

TEST_P(FirmwareSimulation, PinsShowTheSetUpAndTheKeying) {
    const SimulationCase& c = GetParam();
    const JsonValue report = Patch(folder_, c.Arguments);
    ASSERT_FALSE(HasFailure());
    std::map<unsigned, unsigned> words = {{0x1FF, c.CalibrationWord}};
    if (c.Hang != 0) {
        words[c.Hang] = 0xA00 | c.Hang;  // GOTO itself
    }
    WriteSimulatedHex(folder_, words);
    SimulatedBoard board;
    board.Sda = c.Mode == Keying::SilentSynthesizer ? SdaModel::SilentSynthesizer
                                                    : SdaModel::AnsweringSynthesizer;
    board.KeyInput = c.KeyInput;
    board.Cycles = SimulatedCycles(c);
    board.Registers = {"osccal"};
    const Simulation sim = RunGpsim(folder_, board);
    ASSERT_FALSE(sim.BusStates.empty());
    const std::vector<KeyEdge>& edges = sim.Key;
    const auto setUps = SetUps(sim.Bus);
    ASSERT_FALSE(setUps.empty()) << "no bus recovery";

    // OSCCAL from W after word 0x1FF, bit 0 (FOSC4, Fosc/4 on GP2) always clear.
    const unsigned calibration =
        c.CalibrationWord == kErasedCalibration ? 0xFE : (c.CalibrationWord & 0xFE);
    char osccal[32];
    std::snprintf(osccal, sizeof osccal, "osccal = 0x%x", calibration);
    EXPECT_NE(sim.Output.find(osccal), std::string::npos) << sim.Output;
    EXPECT_EQ(sim.Output.find("FOSC4"), std::string::npos) << sim.Output;

    // Every set-up begins with a bus recovery: nine clocks against a synthesizer that holds
    // SDA low, none when SDA is high.
    ExpectCleanBus(sim, c.Mode == Keying::SilentSynthesizer ? 0 : 9);
    EXPECT_EQ(sim.WatchdogResets, c.Hang == 0 ? std::size_t{0} : setUps.size() - 1) << sim.Output;

    if (c.Mode == Keying::SilentSynthesizer) {
        // Status reads only, 256 a round, each round followed by a flash of 3 units; the next
        // round starts after the set-up's 10 units of waiting.
        std::vector<std::uint64_t> readsBefore;  // per flash
        ASSERT_GE(edges.size(), 3u);
        for (std::size_t e = 0; e < edges.size() && readsBefore.size() < setUps.size(); e += 2) {
            const auto& round = setUps[readsBefore.size()];
            std::uint64_t reads = 0;
            for (const BusTransfer& transfer : round) {
                const std::string bytes = Hex(transfer.Bytes);
                if (bytes == "C1 FF") {
                    ++reads;
                } else {
                    EXPECT_EQ(bytes, "C0 00") << "at cycle " << transfer.EndCycle;
                }
            }
            EXPECT_TRUE(edges[e].On);
            ASSERT_FALSE(round.empty());
            EXPECT_LT(edges[e].Cycle - round.back().EndCycle, 50u)
                << "the flash follows the last read";
            if (e + 1 < edges.size()) {
                EXPECT_NEAR(static_cast<double>(edges[e + 1].Cycle - edges[e].Cycle),
                            3.0 * kUnitCycles, 0.03 * kUnitCycles);
            }
            if (e + 2 < edges.size()) {
                EXPECT_GT(edges[e + 2].Cycle - edges[e + 1].Cycle, 10 * kUnitCycles);
            }
            readsBefore.push_back(reads);
        }
        EXPECT_EQ(readsBefore, (std::vector<std::uint64_t>{256, 256}));
        std::cout << "[ sim    ] " << c.Name << ": " << board.Cycles << " cycles; " << setUps.size()
                  << " set-ups; flashes at cycles " << edges[0].Cycle << " and " << edges[2].Cycle
                  << ", " << edges[1].Cycle - edges[0].Cycle << " cycles long\n";
        return;
    }

    // The set-up on the bus, and the synthesizer's registers after it.
    const auto p1 = static_cast<unsigned>(report["p1"].Number());
    const auto p2 = static_cast<unsigned>(report["p2"].Number());
    const auto code = static_cast<unsigned>(std::stoul(report["divider_code"].Text, nullptr, 16));
    const std::vector<std::string> expected = ExpectedSetUp(p1, p2, code);
    for (std::size_t s = 0; s < setUps.size(); ++s) {
        const auto& transfers = setUps[s];
        SCOPED_TRACE("set-up " + std::to_string(s + 1));
        if (c.Hang == kPllATransfer) {
            // Up to the PLL A transfer, which the watchdog reset cuts short; the recovery of
            // the next set-up ends it.
            const std::size_t cut = 13;
            ASSERT_EQ(transfers.size(), cut + 1);
            for (std::size_t i = 0; i < cut; ++i) {
                EXPECT_EQ(Hex(transfers[i].Bytes), expected[i]) << "transfer " << i;
            }
            EXPECT_EQ(Hex(transfers[cut].Bytes).substr(0, 11), "C0 1A FF FF");
            continue;
        }
        ASSERT_EQ(transfers.size(), expected.size()) << "nothing on the bus after the set-up";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Hex(transfers[i].Bytes), expected[i]) << "transfer " << i;
            EXPECT_TRUE(transfers[i].Complete) << "broken byte in " << expected[i];
        }
    }
    if (c.Hang != 0) {
        // The watchdog resets the hung PIC, which runs the whole set-up again.
        ASSERT_GE(setUps.size(), 2u);
        EXPECT_TRUE(edges.empty()) << "the key output stays off";
        const std::uint64_t hung = setUps[0].back().StartCycle;
        const std::uint64_t again = sim.Bus.Recoveries[1].Cycle;
        EXPECT_GT(again - hung, kStartWaitCycles + 1'000'000)
            << "the watchdog waits far longer than the longest stretch without a clear";
        std::cout << "[ sim    ] " << c.Name << ": " << board.Cycles << " cycles; " << setUps.size()
                  << " set-ups, " << sim.WatchdogResets
                  << " watchdog resets; the next set-up's bus recovery " << again - hung
                  << " cycles after the hang\n";
        return;
    }

    const auto& transfers = setUps[0];
    EXPECT_EQ(setUps.size(), 1u) << "one set-up";
    std::map<unsigned, unsigned> registers;
    for (const BusTransfer& transfer : transfers) {
        if (transfer.Bytes.size() >= 3 && transfer.Bytes[0] == 0xC0) {
            for (std::size_t i = 2; i < transfer.Bytes.size(); ++i) {
                const unsigned reg = transfer.Bytes[1] + static_cast<unsigned>(i) - 2;
                EXPECT_EQ(WritableRegisters().count(reg), 1u)
                    << "register " << reg << " is not one of the 10-pin package";
                registers[reg] = transfer.Bytes[i];
            }
        }
    }
    const unsigned pllP1 = (registers[28] & 0x03) << 16 | registers[29] << 8 | registers[30];
    const unsigned pllP2 = (registers[31] & 0x0F) << 16 | registers[32] << 8 | registers[33];
    const unsigned pllP3 = (registers[31] >> 4) << 16 | registers[26] << 8 | registers[27];
    const unsigned msP1 = (registers[44] & 0x03) << 16 | registers[45] << 8 | registers[46];
    const unsigned msP2 = (registers[47] & 0x0F) << 16 | registers[48] << 8 | registers[49];
    const unsigned msP3 = (registers[47] >> 4) << 16 | registers[42] << 8 | registers[43];
    const unsigned rDivider = (registers[44] >> 4) & 0x07;
    EXPECT_EQ(pllP1, p1);
    EXPECT_EQ(pllP2, p2);
    EXPECT_EQ(pllP3, 0xFFFFFu);
    EXPECT_EQ(registers[44], code);
    EXPECT_EQ(msP1, 256u) << "MultiSynth 0 divides by (256 + 512) / 128 = 6";
    EXPECT_EQ(msP2, 0u);
    EXPECT_EQ(msP3, 1u);
    EXPECT_EQ(registers[177], 0xACu) << "PLL reset as the datasheet writes it";
    EXPECT_EQ(registers[16], 0x4Fu);
    EXPECT_EQ(registers[3], 0xFEu) << "CLK0 enabled last";

    // The PLLs get at least 10 ms after their reset before the first lock poll, and again
    // after the sticky bits are cleared, before they are checked.
    for (const char* before : {"C0 B1 AC", "C0 01 00"}) {
        const auto at = std::find_if(transfers.begin(), transfers.end(),
                                     [&](const BusTransfer& t) { return Hex(t.Bytes) == before; });
        ASSERT_NE(at, transfers.end());
        ASSERT_NE(at + 1, transfers.end());
        EXPECT_GE((at + 1)->StartCycle - at->EndCycle, 10'000u) << "pause after " << before;
    }

    // f = reference x (P1 + 512 + P2 / P3) / 128 / (6 x 2^R). Numerator and denominator are
    // whole numbers below 2^53, exact in a double; the product and the quotient here are rounded
    // once each, the tool's value once, each rounding within 2^-53 of the value: they agree
    // within 4 x 2^-53 relative. One wrong register bit moves the result far more (P2's least
    // bit: some 1e-10 relative).
    const std::uint64_t divider = (msP1 + 512) / 128 << rDivider;
    EXPECT_EQ(static_cast<double>(divider), report["divider"].Number());
    const std::uint64_t numerator = (std::uint64_t{pllP1} + 512) * pllP3 + pllP2;
    const std::uint64_t denominator = 128 * std::uint64_t{pllP3} * divider;
    const double reference = report["corrected_reference_mhz"].Number();
    const double rebuilt =
        reference * static_cast<double>(numerator) / static_cast<double>(denominator);
    const double achieved = report["achieved_frequency_mhz"].Number();
    EXPECT_NEAR(rebuilt, achieved, 4 * std::ldexp(achieved, -53));

    const std::uint64_t setUpEnd = transfers.back().EndCycle;
    EXPECT_LT(setUpEnd, kSetUpCycles);
    for (const KeyEdge& edge : edges) {
        EXPECT_GT(edge.Cycle, setUpEnd) << "the key output stays off during the set-up";
    }

    if (c.Mode == Keying::ExternalKey) {
        // Every step of GP3 after the set-up, and only those, appear inverted on GP2 within
        // 10 cycles: a pass of the key loop takes 6 or 7, then the write (key closed = GP3 low
        // = carrier on).
        std::vector<GpioStep> followed;
        for (const GpioStep& step : c.KeyInput) {
            if (step.Cycle > setUpEnd) {
                followed.push_back(step);
            }
        }
        ASSERT_EQ(edges.size(), followed.size());
        std::uint64_t slowest = 0;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            EXPECT_EQ(edges[i].On, !followed[i].High) << "step " << i;
            EXPECT_GE(edges[i].Cycle, followed[i].Cycle);
            slowest = std::max(slowest, edges[i].Cycle - followed[i].Cycle);
        }
        EXPECT_LE(slowest, 10u);
        std::cout << "[ sim    ] " << c.Name << ": " << board.Cycles << " cycles; " << setUps.size()
                  << " set-up done at " << setUpEnd << "; " << edges.size()
                  << " key steps followed within " << slowest << " cycles; P1 " << pllP1 << " P2 "
                  << pllP2 << " P3 " << pllP3 << " R " << rDivider << "\n";
        return;
    }

    // Beacon: the identification to its last tone (if on), 24 units pause, 240 units carrier,
    // 12 off; the whole cycle once, and the first run of the next one.
    EXPECT_EQ(report["ident_enabled"].Boolean, c.IdentOn);
    if (c.IdentOn) {
        EXPECT_EQ(report["morse_bits"].Text, c.IdentUnits) << "the tool's Morse units";
    }
    const std::string cycle = BeaconCycle(c);
    const std::uint64_t cycles = ExpectKeyFollows(edges, setUpEnd, cycle);
    const double unit = static_cast<double>(cycles) / static_cast<double>(UnitsToCover(cycle));
    EXPECT_NEAR(unit, kUnitCycles, 0.01 * kUnitCycles);
    const std::size_t identUnits = c.IdentOn ? SentIdentification(c.IdentUnits).size() : 0;
    std::cout << "[ sim    ] " << c.Name << ": " << board.Cycles << " cycles; " << setUps.size()
              << " set-up done at " << setUpEnd << "; beacon cycle " << cycle.size()
              << " units (identification " << identUnits << "), unit " << unit / 1000 << " ms; P1 "
              << pllP1 << " P2 0x" << std::hex << pllP2 << " P3 0x" << pllP3 << std::dec << " R "
              << rDivider << " (" << divider << "), " << rebuilt << " MHz\n";
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, FirmwareSimulation, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SimulationCase>& info) {
                             return std::string(info.param.Name);
                         });

// The PIC10F206 has a comparator on GP0-GP2 that is on after every reset; the PIC10F202 that
// the other runs simulate has none. gpsim's PIC10F204 has it: the firmware's start, which lies
// below 0x100 with its file registers at 0x10-0x1F, runs on it up to the first status read.
// After the firmware's write CMCON0 has the comparator off (CMPON 0), its output off GP2 (COUTEN
// 1) and Timer0 off it (CMPT0CS 1); GP0 and GP1 carry the bus recovery and the first transfer
// as on the PIC10F202, and GP2 is the key output, driven low against a pull-up. gpsim models
// the comparator's hold on GP2, not the analog inputs, so the register is checked as well.
TEST(FirmwareOnTheComparatorChip, ComparatorOffAndPinsDigital) {
    TemporaryFolder folder;
    const JsonValue report = Patch(folder, {"--frequency", "14.1", "--ident", "TEST"});
    ASSERT_FALSE(HasFailure());
    WriteSimulatedHex(folder, {{0x0FF, kFactoryCalibration}}, 0x100);
    SimulatedBoard board;
    board.Processor = "p10f204";
    board.KeyPullUp = true;
    board.Cycles = kSetUpCycles;
    board.Registers = {"cmcon0"};
    const Simulation sim = RunGpsim(folder, board);

    const std::size_t at = sim.Output.find("cmcon0 = 0x");
    ASSERT_NE(at, std::string::npos) << sim.Output;
    const unsigned cmcon0 =
        static_cast<unsigned>(std::stoul(sim.Output.substr(at + 11), nullptr, 16));
    EXPECT_EQ(cmcon0 & 0x08, 0u) << "CMPON: comparator off";
    EXPECT_NE(cmcon0 & 0x40, 0u) << "COUTEN: comparator output not on GP2";
    EXPECT_NE(cmcon0 & 0x10, 0u) << "CMPT0CS: comparator not clocking Timer0";
    EXPECT_EQ(sim.Output.find("comparator is controlling"), std::string::npos) << sim.Output;

    // GP2: high through the pull-up while it is an input after the reset, then driven low for
    // good.
    ASSERT_FALSE(sim.Key.empty());
    EXPECT_TRUE(sim.Key.back().On == false);
    EXPECT_LT(sim.Key.back().Cycle, 100u) << "the key output is driven low right after the reset";
    // GP0 and GP1: the recovery and the first status read.
    ExpectCleanBus(sim, 9);
    const auto setUps = SetUps(sim.Bus);
    ASSERT_FALSE(setUps.empty());
    ASSERT_GE(setUps[0].size(), 2u);
    EXPECT_EQ(Hex(setUps[0][0].Bytes), "C0 00");
    EXPECT_EQ(Hex(setUps[0][1].Bytes), "C1 00");
    std::cout << "[ sim    ] ComparatorOffAndPinsDigital: " << board.Cycles << " cycles on the "
              << "p10f204; CMCON0 0x" << std::hex << cmcon0 << std::dec << "; recovery at cycle "
              << sim.Bus.Recoveries.front().Cycle << "\n";
}

}  // namespace
}  // namespace wendalux
