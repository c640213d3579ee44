// Runs the sample firmware in gpsim after wendalux-cli has patched it, on the simulated board of
// the simulation library (sim/): the synthesizer at 0x60 that answers as the chip does, the
// pull-ups on SDA and SCL, the pull-down on the key output. It checks on the pins what the beacon
// does: the bus recovery and the synthesizer set-up on the I2C bus (GP0 SDA, GP1 SCL) and the key
// output GP2, for a table of configurations, all with the watchdog on as the configuration word
// sets it. gpsim has no PIC10F206; its PIC10F202 has the same 512-word baseline core, pins and
// watchdog. The comparator of the PIC10F206 is simulated on gpsim's PIC10F204, the same chip with
// 256 words. One instruction cycle is 1 us at 4 MHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "firmware_support.h"
#include "hexgen/intel_hex.h"
#include "sim/bus_decoder.h"
#include "sim/gpsim_run.h"
#include "sim/synthesizer_registers.h"

namespace wendalux {
namespace {

using namespace test_support;
using sim::BusTransfer;
using sim::KeyEdge;

const std::filesystem::path kSource = WENDALUX_SOURCE_DIR;

constexpr std::uint64_t kUnitCycles = 80000;  // 80 ms at 1 us per instruction cycle
// Power-up to the end of the set-up: the 0.8 s start-up wait, the bus traffic and the two
// pauses after the PLL reset take about 0.85 s.
constexpr std::uint64_t kSetUpCycles = 1'000'000;
// The beacon looks for the last table byte that holds a tone before every identification.
constexpr std::uint64_t kTableScanCycles = 1000;
constexpr std::uint64_t kStartWaitCycles = 10 * kUnitCycles;  // the set-up's first wait

// ---- Running gpsim --------------------------------------------------------------------------

struct Simulation {
    sim::SimulationRun Run;
    sim::BusLog Bus;
    std::vector<KeyEdge> Key;
};

std::string Hex(const BusTransfer& transfer) {
    return sim::HexBytes(transfer);
}

// Runs the image in memory on the board; the build tree's module.
Simulation RunBoard(const HexMemory& image, sim::SimulationOptions options) {
    options.Gpsim = WENDALUX_GPSIM;
    options.BoardModule = WENDALUX_BOARD_MODULE;
    Simulation sim;
    sim.Run = sim::RunSimulation(image, options);
    sim.Bus = sim::DecodeBus(sim::BusStates(sim.Run.Pins));
    sim.Key = sim::PinEdges(sim.Run.Pins, sim::Pin::Key, options.KeyPullUp);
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

// The patched file with the given program words set, such as the calibration word that the
// chip's factory puts at the reset vector, as the memory an Intel HEX reader takes from it.
HexMemory SimulatedImage(const TemporaryFolder& folder, const std::map<unsigned, unsigned>& words,
                         std::optional<unsigned> dropFrom = std::nullopt) {
    bool crlf = false;
    std::vector<std::string> lines = SplitCrLfLines(ReadBytes(folder / "Wendalux.hex"), crlf);
    if (dropFrom) {
        DropProgramWordsFrom(lines, *dropFrom);
    }
    for (const auto& [word, value] : words) {
        SetProgramWord(lines, word, value);
    }
    std::vector<ImageDefect> defects;
    const HexMemory memory = ReadIntelHex(lines, defects);
    EXPECT_TRUE(defects.empty());
    return memory;
}

// ---- The set-up -----------------------------------------------------------------------------

// The bus transfers of one set-up after its bus recovery, in order, with the patched bytes
// filled in.
// `sticky` is register 1 as the synthesizer answers the first read of it: after power-up SYS_INIT,
// LOL_B and LOL_A (0xE0); after a later set-up's PLL reset LOL_B and LOL_A (0x60).
std::vector<std::string> ExpectedSetUp(unsigned p1, unsigned p2, unsigned code, unsigned sticky) {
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
    char stickyRead[8];
    std::snprintf(stickyRead, sizeof stickyRead, "C1 %02X", sticky);
    for (const char* tail : {
             "C0 B1 AC",                                     // both PLLs reset
             "C0 00", "C1 00",                               // PLL A locked
             "C0 01", static_cast<const char*>(stickyRead),  // sticky bits read ...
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

// The transfers of each set-up, split at the bus recoveries; none comes before the first.
std::vector<std::vector<BusTransfer>> SetUps(const sim::BusLog& bus) {
    if (!bus.Transfers.empty() && !bus.Recoveries.empty()) {
        EXPECT_GT(bus.Transfers.front().StartCycle, bus.Recoveries.front().Cycle)
            << "a transfer before the first bus recovery: " << Hex(bus.Transfers.front());
    }
    return sim::SplitAtRecoveries(bus);
}

// Every recovery frees the bus as bus_clear does: the synthesizer of the board never holds SDA
// when a set-up starts (a cut transfer leaves it released after its acknowledge), so no clocks,
// then a start and a stop with SDA driven by the PIC. Nothing drives SCL and SDA low together
// outside a transfer, so before the first start in particular.
void ExpectCleanBus(const Simulation& sim) {
    ASSERT_FALSE(sim.Bus.Recoveries.empty()) << "no bus recovery";
    for (const sim::BusRecovery& recovery : sim.Bus.Recoveries) {
        EXPECT_EQ(recovery.Clocks, 0u) << "recovery at cycle " << recovery.Cycle;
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

using sim::KeyStep;

struct SimulationCase {
    const char* Name;
    std::vector<std::string> Arguments;  // for wendalux-cli, besides -C, -o and --json
    Keying Mode;
    bool IdentOn;
    const char* IdentUnits;    // the Morse units of the table, written out by hand
    unsigned CalibrationWord;  // word 0x1FF: MOVLW 0x24 (factory) or 0xFFF (erased)
    unsigned Hang = 0;         // a word turned into a jump to itself: no watchdog clear
    std::uint64_t Cycles = 0;  // 0: one beacon cycle and the first run of the next
    std::vector<KeyStep> KeyInput = {};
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

struct CaseRun {
    JsonValue Report;  // wendalux-cli's
    Simulation Sim;
    std::vector<std::vector<BusTransfer>> SetUps;
    unsigned P1 = 0;
    unsigned P2 = 0;
    unsigned Code = 0;
};

// Each configuration is patched and simulated once; its tests share the run.
const CaseRun& RunOf(const SimulationCase& c) {
    static std::map<std::string, std::unique_ptr<CaseRun>> runs;
    std::unique_ptr<CaseRun>& run = runs[c.Name];
    if (run) {
        return *run;
    }
    run = std::make_unique<CaseRun>();
    const TemporaryFolder folder;
    run->Report = Patch(folder, c.Arguments);
    std::map<unsigned, unsigned> words = {{0x1FF, c.CalibrationWord}};
    if (c.Hang != 0) {
        words[c.Hang] = 0xA00 | c.Hang;  // GOTO itself
    }
    sim::SimulationOptions options;
    options.Cycles = SimulatedCycles(c);
    options.KeyInput = c.KeyInput;
    if (c.Mode == Keying::SilentSynthesizer) {
        options.Kind = sim::Fault::NoAnswer;  // the bus floats high: every read is 0xFF
    }
    run->Sim = RunBoard(SimulatedImage(folder, words), options);
    run->SetUps = SetUps(run->Sim.Bus);
    if (c.Mode != Keying::SilentSynthesizer) {
        run->P1 = static_cast<unsigned>(run->Report["p1"].Number());
        run->P2 = static_cast<unsigned>(run->Report["p2"].Number());
        run->Code =
            static_cast<unsigned>(std::stoul(run->Report["divider_code"].Text, nullptr, 16));
    }
    return *run;
}

std::vector<SimulationCase> CasesWhere(bool (*keep)(const SimulationCase&)) {
    std::vector<SimulationCase> kept;
    for (const SimulationCase& c : Cases()) {
        if (keep(c)) {
            kept.push_back(c);
        }
    }
    return kept;
}

std::string CaseName(const testing::TestParamInfo<SimulationCase>& info) {
    return info.param.Name;
}

bool WritesTheSynthesizer(const SimulationCase& c) {
    return c.Mode != Keying::SilentSynthesizer;
}
bool SetsUpOnce(const SimulationCase& c) {
    return c.Mode != Keying::SilentSynthesizer && c.Hang == 0;
}
bool BeaconCase(const SimulationCase& c) {
    return c.Mode == Keying::Beacon && c.Hang == 0;
}
bool HangCase(const SimulationCase& c) {
    return c.Hang != 0;
}

// ---- Every configuration ----------------------------------------------------------------------

class EveryConfiguration : public testing::TestWithParam<SimulationCase> {};

// OSCCAL gets W after word 0x1FF, bit 0 (FOSC4, Fosc/4 on GP2) always clear.
TEST_P(EveryConfiguration, OsccalGetsTheCalibrationValue) {
    const SimulationCase& c = GetParam();
    const Simulation& sim = RunOf(c).Sim;
    const unsigned calibration =
        c.CalibrationWord == kErasedCalibration ? 0xFE : (c.CalibrationWord & 0xFE);
    ASSERT_FALSE(sim.Run.Resets.empty()) << sim.Run.Console;
    for (const sim::ProcessorReset& reset : sim.Run.Resets) {
        EXPECT_EQ(reset.Osccal, calibration) << "at cycle " << reset.Cycle;
    }
    EXPECT_EQ(sim.Run.Console.find("FOSC4"), std::string::npos) << sim.Run.Console;
}

// Every set-up begins with a bus recovery; the bus is never driven low on both lines outside a
// transfer.
TEST_P(EveryConfiguration, EverySetUpStartsWithACleanBusRecovery) {
    const CaseRun& run = RunOf(GetParam());
    ExpectCleanBus(run.Sim);
    EXPECT_FALSE(run.SetUps.empty());
}

// The watchdog resets the PIC only where the firmware hangs: once per set-up after the first.
TEST_P(EveryConfiguration, WatchdogResetsOnlyAHungFirmware) {
    const SimulationCase& c = GetParam();
    const CaseRun& run = RunOf(c);
    EXPECT_EQ(run.Sim.Run.WatchdogResets, c.Hang == 0 ? std::size_t{0} : run.SetUps.size() - 1)
        << run.Sim.Run.Console;
    EXPECT_EQ(run.Sim.Run.Resets.size(), run.Sim.Run.WatchdogResets + 1)
        << "the power-up and one OSCCAL write per reset";
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, EveryConfiguration, testing::ValuesIn(Cases()), CaseName);

// ---- The set-up on the bus --------------------------------------------------------------------

class SynthesizerSetUp : public testing::TestWithParam<SimulationCase> {};

// Every set-up writes the transfers of the set-up in order, each byte whole; the synthesizer
// answers the first sticky read with the bits its power-up or the PLL reset set. A hang in the
// PLL A transfer cuts it; the recovery of the next set-up ends it.
TEST_P(SynthesizerSetUp, EverySetUpWritesTheTransfersInOrder) {
    const SimulationCase& c = GetParam();
    const CaseRun& run = RunOf(c);
    for (std::size_t s = 0; s < run.SetUps.size(); ++s) {
        const auto& transfers = run.SetUps[s];
        SCOPED_TRACE("set-up " + std::to_string(s + 1));
        const std::vector<std::string> expected =
            ExpectedSetUp(run.P1, run.P2, run.Code, s == 0 ? 0xE0 : 0x60);
        if (c.Hang == kPllATransfer) {
            const std::size_t cut = 13;
            ASSERT_EQ(transfers.size(), cut + 1);
            for (std::size_t i = 0; i < cut; ++i) {
                EXPECT_EQ(Hex(transfers[i]), expected[i]) << "transfer " << i;
            }
            EXPECT_EQ(Hex(transfers[cut]).substr(0, 11), "C0 1A FF FF");
            continue;
        }
        ASSERT_EQ(transfers.size(), expected.size()) << "nothing on the bus after the set-up";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Hex(transfers[i]), expected[i]) << "transfer " << i;
            EXPECT_TRUE(transfers[i].Complete) << "broken byte in " << expected[i];
        }
    }
}

// Every byte the PIC sends is acknowledged by the synthesizer; every byte the synthesizer sends
// is answered without acknowledge (one byte is enough).
TEST_P(SynthesizerSetUp, TheSynthesizerAcknowledgesEveryByte) {
    const CaseRun& run = RunOf(GetParam());
    for (const BusTransfer& transfer : run.Sim.Bus.Transfers) {
        const bool read = (transfer.Bytes.front().Value & 1) != 0;
        for (std::size_t i = 0; i < transfer.Bytes.size(); ++i) {
            const bool synthesizerSends = read && i > 0;
            if (!transfer.Complete && i + 1 == transfer.Bytes.size()) {
                continue;
            }
            EXPECT_EQ(transfer.Bytes[i].Acknowledged, !synthesizerSends)
                << Hex(transfer) << " byte " << i << " at cycle " << transfer.StartCycle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, SynthesizerSetUp,
                         testing::ValuesIn(CasesWhere(WritesTheSynthesizer)), CaseName);

class CompletedSetUp : public testing::TestWithParam<SimulationCase> {};

// One set-up; the registers it writes exist on the 10-pin package and hold the patched PLL A
// feedback divider, MultiSynth 0 as integer 6, the R divider's code, the PLL reset and CLK0 on.
TEST_P(CompletedSetUp, TheRegistersHoldThePatchedSetting) {
    const CaseRun& run = RunOf(GetParam());
    ASSERT_EQ(run.SetUps.size(), 1u) << "one set-up";
    std::map<unsigned, unsigned> registers;
    for (const BusTransfer& transfer : run.SetUps[0]) {
        if (transfer.Bytes.size() >= 3 && transfer.Bytes[0].Value == 0xC0) {
            for (std::size_t i = 2; i < transfer.Bytes.size(); ++i) {
                const unsigned reg = transfer.Bytes[1].Value + static_cast<unsigned>(i) - 2;
                EXPECT_EQ(WritableRegisters().count(reg), 1u)
                    << "register " << reg << " is not one of the 10-pin package";
                registers[reg] = transfer.Bytes[i].Value;
            }
        }
    }
    const unsigned pllP1 = (registers[28] & 0x03) << 16 | registers[29] << 8 | registers[30];
    const unsigned pllP2 = (registers[31] & 0x0F) << 16 | registers[32] << 8 | registers[33];
    const unsigned pllP3 = (registers[31] >> 4) << 16 | registers[26] << 8 | registers[27];
    const unsigned msP1 = (registers[44] & 0x03) << 16 | registers[45] << 8 | registers[46];
    const unsigned msP2 = (registers[47] & 0x0F) << 16 | registers[48] << 8 | registers[49];
    const unsigned msP3 = (registers[47] >> 4) << 16 | registers[42] << 8 | registers[43];
    EXPECT_EQ(pllP1, run.P1);
    EXPECT_EQ(pllP2, run.P2);
    EXPECT_EQ(pllP3, 0xFFFFFu);
    EXPECT_EQ(registers[44], run.Code);
    EXPECT_EQ(msP1, 256u) << "MultiSynth 0 divides by (256 + 512) / 128 = 6";
    EXPECT_EQ(msP2, 0u);
    EXPECT_EQ(msP3, 1u);
    EXPECT_EQ(registers[177], 0xACu) << "PLL reset as the datasheet writes it";
    EXPECT_EQ(registers[16], 0x4Fu);
    EXPECT_EQ(registers[3], 0xFEu) << "CLK0 enabled last";

    // f = reference x (P1 + 512 + P2 / P3) / 128 / (6 x 2^R), from the bytes on the bus. The
    // product and the quotient here are rounded once each, the tool's value once: they agree
    // within 4 x 2^-53 relative. One wrong register bit moves the result far more.
    const unsigned rDivider = (registers[44] >> 4) & 0x07;
    const std::uint64_t divider = (msP1 + 512) / 128 << rDivider;
    EXPECT_EQ(static_cast<double>(divider), run.Report["divider"].Number());
    const std::uint64_t numerator = (std::uint64_t{pllP1} + 512) * pllP3 + pllP2;
    const std::uint64_t denominator = 128 * std::uint64_t{pllP3} * divider;
    const double reference = run.Report["corrected_reference_mhz"].Number();
    const double rebuilt =
        reference * static_cast<double>(numerator) / static_cast<double>(denominator);
    const double achieved = run.Report["achieved_frequency_mhz"].Number();
    EXPECT_NEAR(rebuilt, achieved, 4 * std::ldexp(achieved, -53));
    // The synthesizer's own registers give CLK0 on at that frequency to the last bit.
    const sim::Clk0Setting clk0 = sim::Clk0FromRegisters(run.Sim.Run.Registers, reference);
    EXPECT_TRUE(clk0.On());
    EXPECT_EQ(clk0.OutputMhz, achieved);
    std::cout << "[ sim    ] " << GetParam().Name << ": P1 " << pllP1 << " P2 0x" << std::hex
              << pllP2 << " P3 0x" << pllP3 << std::dec << " R " << rDivider << " (" << divider
              << "), " << rebuilt << " MHz\n";
}

// The PLLs get at least 10 ms after their reset before the first lock poll, and again after the
// sticky bits are cleared, before they are checked.
TEST_P(CompletedSetUp, ThePllsGetTimeAfterTheirReset) {
    const CaseRun& run = RunOf(GetParam());
    ASSERT_FALSE(run.SetUps.empty());
    const auto& transfers = run.SetUps[0];
    for (const char* before : {"C0 B1 AC", "C0 01 00"}) {
        const auto at = std::find_if(transfers.begin(), transfers.end(),
                                     [&](const BusTransfer& t) { return Hex(t) == before; });
        ASSERT_NE(at, transfers.end());
        ASSERT_NE(at + 1, transfers.end());
        EXPECT_GE((at + 1)->StartCycle - at->EndCycle, 10'000u) << "pause after " << before;
    }
}

TEST_P(CompletedSetUp, TheKeyOutputStaysOffDuringTheSetUp) {
    const CaseRun& run = RunOf(GetParam());
    ASSERT_FALSE(run.SetUps.empty());
    const std::uint64_t setUpEnd = run.SetUps[0].back().EndCycle;
    EXPECT_LT(setUpEnd, kSetUpCycles);
    for (const KeyEdge& edge : run.Sim.Key) {
        EXPECT_GT(edge.Cycle, setUpEnd) << "the key output stays off during the set-up";
    }
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, CompletedSetUp, testing::ValuesIn(CasesWhere(SetsUpOnce)),
                         CaseName);

// ---- Keying -----------------------------------------------------------------------------------

class BeaconKeying : public testing::TestWithParam<SimulationCase> {};

// The identification to its last tone (if on), 24 units pause, 240 units carrier, 12 off; the
// whole cycle once, and the first run of the next one; 80 ms a unit within 1 %.
TEST_P(BeaconKeying, TheKeyOutputFollowsTheBeaconCycle) {
    const SimulationCase& c = GetParam();
    const CaseRun& run = RunOf(c);
    ASSERT_FALSE(run.SetUps.empty());
    EXPECT_EQ(run.Report["ident_enabled"].Boolean, c.IdentOn);
    if (c.IdentOn) {
        EXPECT_EQ(run.Report["morse_bits"].Text, c.IdentUnits) << "the tool's Morse units";
    }
    const std::string cycle = BeaconCycle(c);
    const std::uint64_t setUpEnd = run.SetUps[0].back().EndCycle;
    const std::uint64_t cycles = ExpectKeyFollows(run.Sim.Key, setUpEnd, cycle);
    const double unit = static_cast<double>(cycles) / static_cast<double>(UnitsToCover(cycle));
    EXPECT_NEAR(unit, kUnitCycles, 0.01 * kUnitCycles);
    const std::size_t identUnits = c.IdentOn ? SentIdentification(c.IdentUnits).size() : 0;
    std::cout << "[ sim    ] " << c.Name << ": " << SimulatedCycles(c) << " cycles; set-up done at "
              << setUpEnd << "; beacon cycle " << cycle.size() << " units (identification "
              << identUnits << "), unit " << unit / 1000 << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, BeaconKeying, testing::ValuesIn(CasesWhere(BeaconCase)),
                         CaseName);

const SimulationCase& CaseNamed(std::string_view name) {
    static const std::vector<SimulationCase> cases = Cases();
    return *std::find_if(cases.begin(), cases.end(),
                         [&](const SimulationCase& c) { return c.Name == name; });
}

// Every step of GP3 after the set-up, and only those, appear inverted on GP2 within 10 cycles: a
// pass of the key loop takes 6 or 7, then the write (key closed = GP3 low = carrier on).
TEST(FirmwareKeying, TheKeyOutputFollowsTheKeyInput) {
    const SimulationCase& c = CaseNamed("ExternalKey");
    const CaseRun& run = RunOf(c);
    ASSERT_FALSE(run.SetUps.empty());
    const std::uint64_t setUpEnd = run.SetUps[0].back().EndCycle;
    std::vector<KeyStep> followed;
    for (const KeyStep& step : c.KeyInput) {
        if (step.Cycle > setUpEnd) {
            followed.push_back(step);
        }
    }
    const std::vector<KeyEdge>& edges = run.Sim.Key;
    ASSERT_EQ(edges.size(), followed.size());
    std::uint64_t slowest = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].On, !followed[i].High) << "step " << i;
        EXPECT_GE(edges[i].Cycle, followed[i].Cycle);
        slowest = std::max(slowest, edges[i].Cycle - followed[i].Cycle);
    }
    EXPECT_LE(slowest, 10u);
    std::cout << "[ sim    ] ExternalKey: set-up done at " << setUpEnd << "; " << edges.size()
              << " key steps followed within " << slowest << " cycles\n";
}

// Nothing answers at the address: the bus floats high, so every status read gives 0xFF and
// SYS_INIT never clears. Status reads only, 256 a round, each round followed by a flash of 3
// units; the next round starts after the set-up's 10 units of waiting.
TEST(FirmwareKeying, ASynthesizerNeverReadyGivesFlashes) {
    const CaseRun& run = RunOf(CaseNamed("SynthesizerNeverReady"));
    const std::vector<KeyEdge>& edges = run.Sim.Key;
    std::vector<std::uint64_t> readsBefore;  // per flash
    ASSERT_GE(edges.size(), 3u);
    for (std::size_t e = 0; e < edges.size() && readsBefore.size() < run.SetUps.size(); e += 2) {
        const auto& round = run.SetUps[readsBefore.size()];
        std::uint64_t reads = 0;
        for (const BusTransfer& transfer : round) {
            const std::string bytes = Hex(transfer);
            if (bytes == "C1 FF") {
                ++reads;
            } else {
                EXPECT_EQ(bytes, "C0 00") << "at cycle " << transfer.EndCycle;
            }
        }
        EXPECT_TRUE(edges[e].On);
        ASSERT_FALSE(round.empty());
        EXPECT_LT(edges[e].Cycle - round.back().EndCycle, 50u) << "the flash follows the last read";
        if (e + 1 < edges.size()) {
            EXPECT_NEAR(static_cast<double>(edges[e + 1].Cycle - edges[e].Cycle), 3.0 * kUnitCycles,
                        0.03 * kUnitCycles);
        }
        if (e + 2 < edges.size()) {
            EXPECT_GT(edges[e + 2].Cycle - edges[e + 1].Cycle, 10 * kUnitCycles);
        }
        readsBefore.push_back(reads);
    }
    EXPECT_EQ(readsBefore, (std::vector<std::uint64_t>{256, 256}));
}

// ---- The watchdog -----------------------------------------------------------------------------

class WatchdogReset : public testing::TestWithParam<SimulationCase> {};

// The watchdog resets the hung PIC, which runs the whole set-up again; the key output stays off.
TEST_P(WatchdogReset, TheWholeSetUpRunsAgain) {
    const SimulationCase& c = GetParam();
    const CaseRun& run = RunOf(c);
    ASSERT_GE(run.SetUps.size(), 2u);
    EXPECT_TRUE(run.Sim.Key.empty()) << "the key output stays off";
    const std::uint64_t hung = run.SetUps[0].back().StartCycle;
    const std::uint64_t again = run.Sim.Bus.Recoveries[1].Cycle;
    EXPECT_GT(again - hung, kStartWaitCycles + 1'000'000)
        << "the watchdog waits far longer than the longest stretch without a clear";
    ASSERT_GE(run.Sim.Run.Resets.size(), 2u);
    EXPECT_TRUE(run.Sim.Run.Resets[1].Watchdog);
    EXPECT_GT(run.Sim.Run.Resets[1].Cycle, hung);
    EXPECT_LT(run.Sim.Run.Resets[1].Cycle + kStartWaitCycles, again + 1);
    std::cout << "[ sim    ] " << c.Name << ": " << run.SetUps.size() << " set-ups, "
              << run.Sim.Run.WatchdogResets << " watchdog resets, the first at cycle "
              << run.Sim.Run.Resets[1].Cycle << "; the next set-up's bus recovery " << again - hung
              << " cycles after the hang\n";
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, WatchdogReset, testing::ValuesIn(CasesWhere(HangCase)),
                         CaseName);

// The PIC10F206 has a comparator on GP0-GP2 that is on after every reset; the PIC10F202 that
// the other runs simulate has none. gpsim's PIC10F204 has it: the firmware's start, which lies
// below 0x100 with its file registers at 0x10-0x1F, runs on it up to the first status read.
// After the firmware's write CMCON0 has the comparator off (CMPON 0), its output off GP2 (COUTEN
// 1) and Timer0 off it (CMPT0CS 1); GP0 and GP1 carry the bus recovery and the first transfers
// as on the PIC10F202, and GP2 is the key output, driven low against a pull-up. gpsim models the
// comparator's hold on GP2, not the analog inputs, so the register is checked as well.
TEST(FirmwareOnTheComparatorChip, ComparatorOffAndPinsDigital) {
    TemporaryFolder folder;
    Patch(folder, {"--frequency", "14.1", "--ident", "TEST"});
    ASSERT_FALSE(HasFailure());
    sim::SimulationOptions options;
    options.Processor = sim::kComparatorProcessor;
    options.CalibrationAddress = 0x0FF;
    options.Cycles = kSetUpCycles;
    options.KeyPullUp = true;  // only a driven low reads low
    const Simulation sim =
        RunBoard(SimulatedImage(folder, {{0x0FF, kFactoryCalibration}}, 0x100), options);

    ASSERT_TRUE(sim.Run.Cmcon0.has_value()) << sim.Run.Console;
    const unsigned cmcon0 = *sim.Run.Cmcon0;
    EXPECT_EQ(cmcon0 & 0x08, 0u) << "CMPON: comparator off";
    EXPECT_NE(cmcon0 & 0x40, 0u) << "COUTEN: comparator output not on GP2";
    EXPECT_NE(cmcon0 & 0x10, 0u) << "CMPT0CS: comparator not clocking Timer0";
    EXPECT_EQ(sim.Run.Console.find("comparator is controlling"), std::string::npos)
        << sim.Run.Console;
    // GP2: high through the pull-up while it is an input after the reset, then driven low for
    // good.
    ASSERT_FALSE(sim.Key.empty());
    EXPECT_FALSE(sim.Key.back().On);
    EXPECT_LT(sim.Key.back().Cycle, 100u) << "the key output is driven low right after the reset";
    // GP0 and GP1: the recovery and the first status read.
    ExpectCleanBus(sim);
    const auto setUps = SetUps(sim.Bus);
    ASSERT_FALSE(setUps.empty());
    ASSERT_GE(setUps[0].size(), 2u);
    EXPECT_EQ(Hex(setUps[0][0]), "C0 00");
    EXPECT_EQ(Hex(setUps[0][1]), "C1 00");
    std::cout << "[ sim    ] ComparatorOffAndPinsDigital: " << options.Cycles
              << " cycles on the p10f204; CMCON0 0x" << std::hex << cmcon0 << std::dec
              << "; recovery at cycle " << sim.Bus.Recoveries.front().Cycle << "\n";
}

}  // namespace
}  // namespace wendalux
