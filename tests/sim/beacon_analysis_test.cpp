// The analysis of a run from its pins alone, on a bus drawn by hand (no gpsim): bursts of bus
// activity told apart as set-ups and periodic checks, each check compared with what the bus
// wrote, the flashes between a failed check and the next set-up read as one group, and the key
// output after a set-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/beacon_analysis.h"

namespace wendalux::sim {
namespace {

constexpr std::uint64_t kMs = 1000;

// Pin changes of an I2C bus at 100 kHz (10 cycles a bit) and of the key output.
class PinDrawing {
  public:
    // A recovery: START and STOP with SCL high all along.
    void Recovery(std::uint64_t at) {
        Sda(at, false);
        Sda(at + 5, true);
    }
    // START, the bytes (each acknowledged by the synthesizer), STOP.
    void Transfer(std::uint64_t at, const std::vector<std::uint8_t>& bytes) {
        cycle_ = at;
        Sda(cycle_, false);
        for (const std::uint8_t byte : bytes) {
            for (int bit = 7; bit >= 0; --bit) {
                Clock(((byte >> bit) & 1) != 0, false);
            }
            Clock(false, true);  // the acknowledge
        }
        Scl(cycle_ += 5, false);
        Sda(cycle_ += 5, false);
        Scl(cycle_ += 5, true);
        Sda(cycle_ += 5, true);
    }
    void Key(std::uint64_t at, bool on) { pins_.push_back({at, Pin::Key, on, false}); }
    SimulationRun Run(std::uint64_t cycles) {
        std::stable_sort(pins_.begin(), pins_.end(),
                         [](const PinChange& a, const PinChange& b) { return a.Cycle < b.Cycle; });
        SimulationRun run;
        run.Cycles = cycles;
        run.Pins = pins_;
        run.Resets.push_back({0, false});
        return run;
    }

  private:
    void Sda(std::uint64_t at, bool high, bool synthesizer = false) {
        pins_.push_back({at, Pin::Sda, high, synthesizer});
    }
    void Scl(std::uint64_t at, bool high) { pins_.push_back({at, Pin::Scl, high, false}); }
    void Clock(bool high, bool synthesizer) {
        Scl(cycle_ += 2, false);
        Sda(cycle_ += 1, high, synthesizer);
        Scl(cycle_ += 4, true);
        cycle_ += 3;
    }
    std::vector<PinChange> pins_;
    std::uint64_t cycle_ = 0;
};

// A set-up at 100 ms that writes PLL A's first two registers and enables CLK0, keying from
// 200 ms; a clean check at 1.5 s; one at 3 s that reads register 26 as 00, five flashes of
// 100 ms; the set-up again at 5 s, keying from 5.2 s; a lone configuration write at 7 s.
TEST(BeaconAnalysisFromPins, TellsSetUpsFromChecksAndReadsTheFlashes) {
    PinDrawing pins;
    for (const std::uint64_t at : {100 * kMs, 5000 * kMs}) {
        pins.Recovery(at);
        pins.Transfer(at + kMs, {0xC0, 0x1A, 0xFF, 0xFF});
        pins.Transfer(at + 2 * kMs, {0xC0, 0x03, 0xFE});
        pins.Key(at + 100 * kMs, true);
        pins.Key(at + 1100 * kMs, false);
    }
    pins.Transfer(1500 * kMs, {0xC0, 0x1A});
    pins.Transfer(1501 * kMs, {0xC1, 0xFF});
    pins.Transfer(3000 * kMs, {0xC0, 0x1A});
    pins.Transfer(3001 * kMs, {0xC1, 0x00});
    for (std::uint64_t flash = 0; flash < 5; ++flash) {
        pins.Key(3100 * kMs + flash * 200 * kMs, true);
        pins.Key(3200 * kMs + flash * 200 * kMs, false);
    }
    pins.Transfer(7000 * kMs, {0xC0, 0x2A, 0x00});

    const BeaconAnalysis analysis = AnalyseRun(pins.Run(8000 * kMs), 25.0, {});
    ASSERT_EQ(analysis.SetUps.size(), 3u);
    EXPECT_EQ(analysis.SetUps[0].StartCycle, 100 * kMs + 5);
    EXPECT_TRUE(analysis.SetUps[0].EnablesClk0);
    EXPECT_EQ(analysis.SetUps[0].KeyedFrom, 200 * kMs);
    EXPECT_EQ(analysis.SetUps[1].KeyedFrom, 5100 * kMs);
    EXPECT_FALSE(analysis.SetUps[2].EnablesClk0);
    EXPECT_EQ(analysis.SetUps[2].StartCycle, 7000 * kMs);

    ASSERT_EQ(analysis.Checks.size(), 2u);
    EXPECT_TRUE(analysis.Checks[0].Clean);
    EXPECT_EQ(analysis.Checks[0].RegistersRead, 1u);
    EXPECT_FALSE(analysis.Checks[1].Clean);
    EXPECT_EQ(analysis.Checks[1].Findings,
              std::vector<std::string>{"Register 26 gelesen 00 statt FF"});

    ASSERT_EQ(analysis.FaultIndications.size(), 1u);
    const FaultIndication& group = analysis.FaultIndications[0];
    EXPECT_EQ(group.Flashes, 5u);
    EXPECT_EQ(group.Cycle, 3100 * kMs);
    EXPECT_EQ(group.OnCycles, 100 * kMs);
    EXPECT_EQ(group.OffCycles, 100 * kMs);
    EXPECT_EQ(group.SetUpCycle, analysis.SetUps[1].StartCycle);
    EXPECT_EQ(SampleFaultMeaning(group.Flashes), "");  // no code of the sample firmware
    EXPECT_EQ(analysis.KeyOnOutsideIndications, 2u);
    EXPECT_TRUE(analysis.Unacknowledged.empty());
    EXPECT_TRUE(analysis.BusFaults.empty());
}

}  // namespace
}  // namespace wendalux::sim
