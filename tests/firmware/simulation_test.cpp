// Runs the sample firmware in gpsim after wendalux-cli has patched it, and checks on the
// simulated pins what the beacon does: the synthesizer set-up on the I2C bus (GP0 SDA, GP1 SCL)
// and the key output GP2, for a table of configurations.
//
// gpsim has no PIC10F206; its PIC10F202 has the same 512-word baseline core and pins. gpsim logs
// every write to GPIO with its cycle (1 us at 4 MHz): the latch values, from which the bus is
// decoded (the firmware drives SDA and SCL push-pull) and the key output read. A 2 kOhm pull-down
// on SDA stands in for a synthesizer that answers every read with 0x00: the status polls end at
// once. Without it the pin's weak pull-up makes every read 0xFF, a synthesizer that never gets
// ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "firmware_support.h"

namespace wendalux {
namespace {

using namespace test_support;
using namespace firmware_testing;

const std::filesystem::path kSource = WENDALUX_SOURCE_DIR;

constexpr std::uint64_t kUnitCycles = 80000;  // 80 ms at 1 us per instruction cycle
constexpr unsigned kSda = 1u << 0;
constexpr unsigned kScl = 1u << 1;
constexpr unsigned kKey = 1u << 2;

// ---- What the simulation shows ------------------------------------------------------------

struct LatchWrite {
    std::uint64_t Cycle = 0;
    unsigned Value = 0;
};

// One transfer on the bus, from a start condition to a stop or a repeated start.
struct BusTransfer {
    std::uint64_t EndCycle = 0;
    std::vector<std::uint8_t> Bytes;
    bool Complete = true;  // a whole number of bytes, each with its acknowledge clock
};

struct KeyEdge {
    std::uint64_t Cycle = 0;
    bool On = false;
};

struct Simulation {
    std::vector<LatchWrite> Writes;
    std::string Output;  // gpsim's console
};

std::vector<LatchWrite> ReadGpioLog(const std::filesystem::path& log) {
    std::vector<LatchWrite> writes;
    std::istringstream lines(ReadBytes(log));
    std::string line;
    std::uint64_t cycle = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("0x", 0) == 0) {
            cycle = std::stoull(line, nullptr, 16);
            continue;
        }
        const std::size_t wrote = line.find("Wrote: 0x");
        if (wrote != std::string::npos && line.find("to gpio(") != std::string::npos) {
            writes.push_back(
                {cycle, static_cast<unsigned>(std::stoul(line.substr(wrote + 7), nullptr, 16))});
        }
    }
    return writes;
}

// Start: SDA falls while SCL stays high. Stop: SDA rises while SCL stays high. A data bit is
// SDA when SCL rises (a read-modify-write may change both in one write: then the new SDA); it
// counts once SCL falls again, so the clock that precedes a stop or a repeated start is no bit.
std::vector<BusTransfer> DecodeBus(const std::vector<LatchWrite>& writes) {
    std::vector<BusTransfer> transfers;
    std::optional<BusTransfer> open;
    unsigned bits = 0;
    unsigned bitCount = 0;
    int clocked = -1;  // the bit clocked in while SCL is high, -1 if none
    unsigned previous = writes.empty() ? 0 : writes.front().Value;
    auto close = [&](std::uint64_t cycle) {
        if (open) {
            open->EndCycle = cycle;
            open->Complete = bitCount == 0;
            transfers.push_back(*open);
            open.reset();
        }
        clocked = -1;
    };
    for (const LatchWrite& write : writes) {
        const bool sclWasHigh = (previous & kScl) != 0;
        const bool sclHigh = (write.Value & kScl) != 0;
        const bool sdaFell = (previous & kSda) && !(write.Value & kSda);
        const bool sdaRose = !(previous & kSda) && (write.Value & kSda);
        if (sclWasHigh && sclHigh && sdaFell) {
            close(write.Cycle);
            open = BusTransfer{};
            bits = bitCount = 0;
        } else if (sclWasHigh && sclHigh && sdaRose) {
            close(write.Cycle);
        } else if (!sclWasHigh && sclHigh && open) {
            clocked = (write.Value & kSda) ? 1 : 0;
        } else if (sclWasHigh && !sclHigh && clocked >= 0) {
            bits = bits << 1 | static_cast<unsigned>(clocked);
            clocked = -1;
            if (++bitCount == 9) {  // eight data bits and the acknowledge
                open->Bytes.push_back(static_cast<std::uint8_t>(bits >> 1));
                bits = bitCount = 0;
            }
        }
        previous = write.Value;
    }
    close(writes.empty() ? 0 : writes.back().Cycle);
    return transfers;
}

std::vector<KeyEdge> KeyEdges(const std::vector<LatchWrite>& writes) {
    std::vector<KeyEdge> edges;
    bool on = false;
    for (const LatchWrite& write : writes) {
        const bool now = (write.Value & kKey) != 0;
        if (now != on) {
            edges.push_back({write.Cycle, now});
            on = now;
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

// ---- The configurations ---------------------------------------------------------------------

enum class Keying { Beacon, ExternalKey, SilentSynthesizer };

struct GpioStep {
    std::uint64_t Cycle;
    bool High;
};

struct SimulationCase {
    const char* Name;
    std::vector<std::string> Arguments;  // for wendalux-cli, besides -C, -o and --json
    Keying Mode;
    const char* IdentUnits;    // the Morse units expected, written out by hand; "" = none sent
    unsigned CalibrationWord;  // word 0x1FF: MOVLW 0x24 (factory) or 0xFFF (erased)
    std::uint64_t Cycles;
    std::vector<GpioStep> KeyInput;  // GP3 steps; high (key open) before the first
};

std::string Repeat(const std::string& part, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

// VVV TEST: V ...- three times, a word gap, T - E . S ... T -
const std::string kVvvTest = "1010101110001010101110001010101110000000111000100010101000111000";
// QZ: Q --.- Z --..
const std::string kQz =
    "1110111010111000"
    "11101110101000";
// 25 x the digit 0 (-----) is more than 512 units: the identification fills every slot.
const std::string kZeros512 = Repeat("1110111011101110111000", 24).substr(0, 512);

std::vector<SimulationCase> Cases() {
    return {
        {"IdentificationAtLowFrequency",
         {"--frequency", "0.5", "--ident", "VVV TEST"},
         Keying::Beacon,
         kVvvTest.c_str(),
         0xC24,
         64'500'000,
         {}},
        {"IdentificationAtHighFrequency",
         {"--frequency", "150", "--ident", "QZ"},
         Keying::Beacon,
         kQz.c_str(),
         0xC24,
         64'500'000,
         {}},
        {"IdentificationOfFull512Units",
         {"--frequency", "28.2", "--ident", "0000000000000000000000000"},
         Keying::Beacon,
         kZeros512.c_str(),
         0xC24,
         64'500'000,
         {}},
        {"PTwoWithFirstHexDigitF",  // P2 = 0xFCF7F: register 31 gets 0xFF, the placeholder value
         {"--frequency", "144.303", "--ident", "QZ"},
         Keying::Beacon,
         kQz.c_str(),
         0xC24,
         64'500'000,
         {}},
        {"IdentificationOffErasedCalibration",
         {"--frequency", "10.1", "--no-ident"},
         Keying::Beacon,
         "",
         0xFFF,
         21'400'000,
         {}},
        {"ExternalKey",
         {"--frequency", "7.03", "--external-key"},
         Keying::ExternalKey,
         "",
         0xFFF,
         1'600'000,
         {{400'000, false},  // during the set-up: not followed
          {500'000, true},
          {900'000, false},
          {950'000, true},
          {960'000, false},
          {960'040, true},
          {960'100, false},
          {1'200'000, true},
          {1'210'000, false},
          {1'500'000, true}}},
        {"SynthesizerNeverReady",
         {"--frequency", "144.3"},
         Keying::SilentSynthesizer,
         "",
         0xC24,
         2'500'000,
         {}},
    };
}

std::ostream& operator<<(std::ostream& out, const SimulationCase& c) {
    return out << c.Name;
}

// ---- Running one ----------------------------------------------------------------------------

class FirmwareSimulation : public testing::TestWithParam<SimulationCase> {
  protected:
    // Patches the sample with wendalux-cli; returns its JSON report.
    JsonValue Patch(const SimulationCase& c) {
        for (const char* name : {"Wendalux.txt", "init.txt"}) {
            WriteBytes(folder_ / name, ReadBytes(kSource / "data" / name));
        }
        std::string command = Quoted(WENDALUX_CLI_BINARY) + " -C " + Quoted(folder_.path()) +
                              " --json -o Wendalux.hex";
        for (const std::string& argument : c.Arguments) {
            command += " " + Quoted(argument);
        }
        // The report alone on standard output; notices such as the cut to 512 units go to a file.
        const std::string notices = (folder_ / "notices.txt").string();
        const CommandResult run = RunCommand("{ " + command + " 2>" + Quoted(notices) + "; }");
        EXPECT_EQ(run.Status, 0) << run.Output << ReadBytes(notices);
        return ParseJson(run.Output);
    }

    // The patched file plus the calibration word that the chip's factory puts at 0x1FF.
    void AddCalibrationWord(unsigned word) {
        std::string hex = ReadBytes(folder_ / "Wendalux.hex");
        const std::size_t end = hex.find(":00000001FF");
        ASSERT_NE(end, std::string::npos);
        const std::size_t config = hex.rfind(":021FFE00", end);
        hex.insert(config, RecordText(0x3FE, {static_cast<std::uint8_t>(word & 0xFF),
                                              static_cast<std::uint8_t>(word >> 8)}) +
                               "\r\n");
        WriteBytes(folder_ / "simulated.hex", hex);
    }

    Simulation Run(const SimulationCase& c) {
        const auto log = folder_ / "gpio.log";
        std::ostringstream script;
        script << "module lib libgpsim_modules.so\n"
               << "p10f202.BreakOnInvalidRegisterWrite = false\n";  // no CMCON0 on the 10F202
        if (c.Mode != Keying::SilentSynthesizer) {
            script << "module load pulldown pd\n"
                   << "pd.resistance = 2000\n"
                   << "node sda\n"
                   << "attach sda gpio0 pd.pin\n";
        }
        if (!c.KeyInput.empty()) {
            script << "stimulus asynchronous_stimulus\n"
                   << "initial_state 1\n"
                   << "start_cycle 0\n"
                   << "{";
            for (std::size_t i = 0; i < c.KeyInput.size(); ++i) {
                script << (i == 0 ? " " : ", ") << c.KeyInput[i].Cycle << ", "
                       << (c.KeyInput[i].High ? 1 : 0);
            }
            script << " }\n"
                   << "name keyin\n"
                   << "end\n"
                   << "node key\n"
                   << "attach key gpio3 keyin\n";
        }
        script << "log on " << log.string() << "\n"
               << "log w gpio\n"
               << "break c " << c.Cycles << "\n"
               << "run\n"
               << "osccal\n"
               << "quit\n";
        WriteBytes(folder_ / "run.stc", script.str());
        const CommandResult run =
            RunCommand(Quoted(WENDALUX_GPSIM) + " -i -S disable -p p10f202 -c " +
                       Quoted((folder_ / "run.stc").string()) + " " +
                       Quoted((folder_ / "simulated.hex").string()));
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_NE(run.Output.find("cycle break: "), std::string::npos)
            << "the simulation did not reach its end\n"
            << run.Output;
        return {ReadGpioLog(log), run.Output};
    }

    TemporaryFolder folder_;
};

// The bus transfers of the set-up, in order, with the patched bytes filled in.
std::vector<std::string> ExpectedSetUp(unsigned p1, unsigned p2, unsigned code) {
    char pll[64];
    std::vector<std::string> transfers = {
        "C0 00",
        "C1 00",     // status: initialisation done
        "C0 03 FF",  // all outputs disabled
        "C0 01 00",
        "C0 02 FF",
        "C0 10 80 80 80 80 80 80 80 80",  // CLK0-CLK7 powered down
        "C0 09 FF",                       // the OEB pin has no say
        "C0 0F 00",
        "C0 18 00 00",
        "C0 B7 D2",
        "C0 BB 00",
        "C0 95 00",
        "C0 22 00 01 00 0E 00 00 00 00",  // PLL B
    };
    for (const char* multisynth : {"32", "3A", "42", "4A", "52"}) {
        transfers.push_back(std::string("C0 ") + multisynth + " 00 01 00 02 00 00 00 00");
    }
    transfers.push_back("C0 5A 08 08 00");
    transfers.push_back("C0 A5 00 00 00 00 00 00 00 00");
    std::snprintf(pll, sizeof pll, "C0 1A FF FF %02X %02X %02X", p1 >> 16, (p1 >> 8) & 0xFF,
                  p1 & 0xFF);
    transfers.push_back(pll);
    std::snprintf(pll, sizeof pll, "C0 1F %02X %02X", 0xF0 | p2 >> 16, (p2 >> 8) & 0xFF);
    transfers.push_back(pll);
    std::snprintf(pll, sizeof pll, "C0 21 %02X", p2 & 0xFF);
    transfers.push_back(pll);
    std::snprintf(pll, sizeof pll, "C0 2A 00 01 %02X 01 00 00 00 00", code);
    transfers.push_back(pll);
    for (const char* tail : {"C0 B1 A0", "C0 00", "C1 00", "C0 01 00", "C0 10 4F", "C0 03 FE"}) {
        transfers.push_back(tail);
    }
    return transfers;
}

// Run lengths of a string of Morse units: (on, units).
std::vector<std::pair<bool, std::uint64_t>> RunLengths(const std::string& units) {
    std::vector<std::pair<bool, std::uint64_t>> runs;
    for (char unit : units) {
        const bool on = unit == '1';
        if (runs.empty() || runs.back().first != on) {
            runs.push_back({on, 0});
        }
        ++runs.back().second;
    }
    return runs;
}

// Checks that the key edges follow the units, each run within 1 % of 80 ms a unit; the last run
// must have ended too. Returns the cycles the units took.
std::uint64_t ExpectKeyFollows(const std::vector<KeyEdge>& edges, const std::string& units) {
    const auto runs = RunLengths(units);
    std::uint64_t total = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r + 1 >= edges.size()) {
            ADD_FAILURE() << "the key output stops changing after run " << r << " of "
                          << runs.size();
            return total;
        }
        const KeyEdge& begin = edges[r];
        const std::uint64_t cycles = edges[r + 1].Cycle - begin.Cycle;
        const double expected = static_cast<double>(runs[r].second * kUnitCycles);
        EXPECT_EQ(begin.On, runs[r].first) << "run " << r;
        EXPECT_NEAR(static_cast<double>(cycles), expected, 0.01 * expected)
            << "run " << r << " (" << runs[r].second << " units, key "
            << (runs[r].first ? "on" : "off") << ") from cycle " << begin.Cycle;
        total += cycles;
    }
    return total;
}

TEST_P(FirmwareSimulation, PinsShowTheSetUpAndTheKeying) {
    const SimulationCase& c = GetParam();
    const JsonValue report = Patch(c);
    ASSERT_FALSE(HasFailure());
    AddCalibrationWord(c.CalibrationWord);
    const Simulation sim = Run(c);
    ASSERT_FALSE(sim.Writes.empty());
    const auto transfers = DecodeBus(sim.Writes);
    const auto edges = KeyEdges(sim.Writes);
    for (const BusTransfer& transfer : transfers) {
        EXPECT_TRUE(transfer.Complete) << "broken byte in " << Hex(transfer.Bytes);
    }

    // OSCCAL from W after word 0x1FF, bit 0 (FOSC4, Fosc/4 on GP2) always clear.
    const unsigned calibration = c.CalibrationWord == 0xFFF ? 0xFE : (c.CalibrationWord & 0xFE);
    char osccal[32];
    std::snprintf(osccal, sizeof osccal, "osccal = 0x%x", calibration);
    EXPECT_NE(sim.Output.find(osccal), std::string::npos) << sim.Output;
    EXPECT_EQ(sim.Output.find("FOSC4"), std::string::npos) << sim.Output;

    if (c.Mode == Keying::SilentSynthesizer) {
        // Status reads only, 256 a round, each round followed by a flash of 3 units; the next
        // round starts after the set-up's 10 units of waiting.
        std::vector<std::uint64_t> readsBefore;  // per flash
        std::size_t reads = 0;
        std::size_t t = 0;
        for (std::size_t e = 0; e < edges.size(); e += 2) {
            for (; t < transfers.size() && transfers[t].EndCycle < edges[e].Cycle; ++t) {
                const std::string bytes = Hex(transfers[t].Bytes);
                if (bytes == "C1 FF") {
                    ++reads;
                } else {
                    EXPECT_EQ(bytes, "C0 00") << "at cycle " << transfers[t].EndCycle;
                }
            }
            EXPECT_TRUE(edges[e].On);
            ASSERT_GT(t, 0u);
            EXPECT_LT(edges[e].Cycle - transfers[t - 1].EndCycle, 50u)
                << "the flash follows the last read";
            if (e + 1 < edges.size()) {
                EXPECT_NEAR(static_cast<double>(edges[e + 1].Cycle - edges[e].Cycle),
                            3.0 * kUnitCycles, 0.03 * kUnitCycles);
            }
            if (e + 2 < edges.size()) {
                EXPECT_GT(edges[e + 2].Cycle - edges[e + 1].Cycle, 10 * kUnitCycles);
            }
            readsBefore.push_back(reads);
            reads = 0;
        }
        EXPECT_EQ(readsBefore, (std::vector<std::uint64_t>{256, 256}));
        std::cout << "[ sim    ] " << c.Name << ": " << c.Cycles << " cycles; flashes at cycles "
                  << edges[0].Cycle << " and " << edges[2].Cycle << ", "
                  << edges[1].Cycle - edges[0].Cycle << " cycles long\n";
        return;
    }

    // The set-up on the bus, and the synthesizer's registers after it.
    const auto p1 = static_cast<unsigned>(report["p1"].Number());
    const auto p2 = static_cast<unsigned>(report["p2"].Number());
    const auto code = static_cast<unsigned>(std::stoul(report["divider_code"].Text, nullptr, 16));
    const std::vector<std::string> expected = ExpectedSetUp(p1, p2, code);
    ASSERT_GE(transfers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Hex(transfers[i].Bytes), expected[i]) << "transfer " << i;
    }
    EXPECT_EQ(transfers.size(), expected.size()) << "nothing on the bus after the set-up";
    std::map<unsigned, unsigned> registers;
    for (const BusTransfer& transfer : transfers) {
        if (transfer.Bytes.size() >= 3 && transfer.Bytes[0] == 0xC0) {
            for (std::size_t i = 2; i < transfer.Bytes.size(); ++i) {
                registers[transfer.Bytes[1] + static_cast<unsigned>(i) - 2] = transfer.Bytes[i];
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
    EXPECT_EQ(registers[16], 0x4Fu);
    EXPECT_EQ(registers[3], 0xFEu) << "CLK0 enabled last";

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
    for (const KeyEdge& edge : edges) {
        EXPECT_GT(edge.Cycle, setUpEnd) << "the key output stays off during the set-up";
    }

    if (c.Mode == Keying::ExternalKey) {
        // Every step of GP3 after the set-up, and only those, appear inverted on GP2 within a
        // few cycles (key closed = GP3 low = carrier on).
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
        EXPECT_LE(slowest, 8u);
        std::cout << "[ sim    ] " << c.Name << ": " << c.Cycles << " cycles; set-up done at "
                  << setUpEnd << "; " << edges.size() << " key steps followed within " << slowest
                  << " cycles; P1 " << pllP1 << " P2 " << pllP2 << " P3 " << pllP3 << " R "
                  << rDivider << "\n";
        return;
    }

    // Beacon: identification (512 units, if on), 24 units pause, 240 units carrier, 12 off;
    // the whole cycle once, and the first unit of the next one.
    const std::string ident = c.IdentUnits;
    EXPECT_EQ(report["ident_enabled"].Boolean, !ident.empty());
    if (!ident.empty()) {
        EXPECT_EQ(report["morse_bits"].Text, ident) << "the tool's Morse units";
    }
    std::string cycle;
    if (!ident.empty()) {
        ASSERT_LE(ident.size(), 512u);
        cycle = ident + std::string(512 - ident.size(), '0') + std::string(24, '0');
    }
    cycle += std::string(240, '1') + std::string(12, '0');
    ASSERT_FALSE(edges.empty());
    EXPECT_TRUE(edges.front().On);
    EXPECT_LT(edges.front().Cycle - setUpEnd, 50u) << "the cycle starts at once after the set-up";
    const std::uint64_t cycles = ExpectKeyFollows(edges, cycle);
    const double unit = static_cast<double>(cycles) / static_cast<double>(cycle.size());
    EXPECT_NEAR(unit, kUnitCycles, 0.01 * kUnitCycles);
    std::cout << "[ sim    ] " << c.Name << ": " << c.Cycles << " cycles; set-up done at "
              << setUpEnd << "; beacon cycle " << cycle.size() << " units in " << cycles
              << " cycles, unit " << unit / 1000 << " ms; P1 " << pllP1 << " P2 0x" << std::hex
              << pllP2 << " P3 0x" << pllP3 << std::dec << " R " << rDivider << " (" << divider
              << "), " << rebuilt << " MHz\n";
}

INSTANTIATE_TEST_SUITE_P(SampleFirmware, FirmwareSimulation, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SimulationCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace wendalux
