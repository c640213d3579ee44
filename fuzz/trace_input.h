#pragma once

// The input of the trace fuzz target: a simulated run as the board's log gives it (pin changes,
// resets, upsets, the registers at the end, where the record was cut or gpsim stopped), read
// front to back so that a real run can be written as a seed (EncodeTrace):
//
//   byte 0        flags: bit 0 a 27 MHz crystal (else 25), bit 1 the key input driven (a step
//                 every 100 ms from 1 s on, as simulate does for external keying)
//   bytes 1-4     the run's cycles, little-endian, taken modulo kMaxCycles, plus 1
//   byte 5        n, then n pairs of bytes: a register and its value at the end
//   then records, each a tag byte and, where the tag says, 1 to 4 bytes of cycles (little-endian)
//   since the record before:
//     00pp lsdd   a pin change: pin pp (Pin), level l, s the synthesizer drives SDA low, dd + 1
//                 bytes of cycles
//     0100 w0dd   a reset (w: by the watchdog)
//     1000 00dd   the registers lost (upset)
//     1100 00cs   c: the record cut here; s: gpsim stopped here (no cycles follow)
//   Records after the run's end, and any other tag, end the input.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/gpsim_run.h"

namespace wendalux::fuzz {

struct TraceInput {
    sim::SimulationRun Run;
    double CrystalMhz = 25;
    std::vector<sim::KeyStep> KeyInput;
};

inline std::vector<sim::KeyStep> EveryHundredMs(std::uint64_t cycles) {
    std::vector<sim::KeyStep> steps;
    bool open = false;
    for (std::uint64_t cycle = 1'000'000; cycle < cycles; cycle += 100'000) {
        steps.push_back({cycle, open});
        open = !open;
    }
    return steps;
}

class TraceReader {
  public:
    explicit TraceReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Empty() const { return at_ >= bytes_.size(); }
    std::uint8_t Byte() { return Empty() ? 0 : bytes_[at_++]; }
    std::uint64_t Number(unsigned count) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < count; ++i) {
            value |= std::uint64_t{Byte()} << (8 * i);
        }
        return value;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

inline TraceInput DecodeTrace(std::span<const std::uint8_t> bytes) {
    TraceReader in(bytes);
    TraceInput trace;
    sim::SimulationRun& run = trace.Run;
    run.Processor = sim::kStandInProcessor;
    const std::uint8_t flags = in.Byte();
    trace.CrystalMhz = (flags & 1) != 0 ? 27 : 25;
    run.Cycles = in.Number(4) % sim::kMaxCycles + 1;
    if ((flags & 2) != 0) {
        trace.KeyInput = EveryHundredMs(run.Cycles);
    }
    for (unsigned n = in.Byte(); n > 0 && !in.Empty(); --n) {
        const std::uint8_t reg = in.Byte();
        run.Registers[reg] = in.Byte();
    }
    run.Resets.push_back({0, false, 0x24});  // the power-up
    std::uint64_t cycle = 0;
    while (!in.Empty() && run.Pins.size() < sim::kMaxRecords) {
        const std::uint8_t tag = in.Byte();
        const unsigned kind = tag >> 6;
        if (kind == 3) {
            if ((tag & 0x3C) != 0) {
                break;
            }
            if ((tag & 2) != 0) {
                run.RecordsCutAt = cycle;
            }
            if ((tag & 1) != 0 && cycle + 1 < run.Cycles) {
                run.StoppedAt = cycle;
                run.StopReason = "gestoppt";
            }
            continue;
        }
        cycle += in.Number((tag & 3) + 1);
        if (cycle >= run.Cycles) {
            break;
        }
        if (kind == 0) {
            run.Pins.push_back(
                {cycle, static_cast<sim::Pin>((tag >> 4) & 3), (tag & 8) != 0, (tag & 4) != 0});
        } else if (kind == 1) {
            run.Resets.push_back({cycle, (tag & 8) != 0, 0x24});
            run.WatchdogResets += (tag & 8) != 0 ? 1 : 0;
        } else {
            run.Upsets.push_back(cycle);
        }
    }
    return trace;
}

// The fewest bytes that hold value, 1 to 4 (larger values are cut to 32 bits).
inline unsigned LengthOf(std::uint64_t value) {
    unsigned length = 1;
    while (length < 4 && (value >> (8 * length)) != 0) {
        ++length;
    }
    return length;
}

// A real run as a seed: its first maxEvents pin changes, resets and upsets in time order.
inline std::string EncodeTrace(const sim::SimulationRun& run, bool crystal27, bool keyDriven,
                               std::size_t maxEvents) {
    std::string bytes;
    auto number = [&](std::uint64_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    bytes += static_cast<char>((crystal27 ? 1 : 0) | (keyDriven ? 2 : 0));
    number(run.Cycles - 1, 4);
    std::vector<std::pair<unsigned, unsigned>> registers;
    for (unsigned reg = 0; reg < run.Registers.size(); ++reg) {
        if (run.Registers[reg] != 0) {
            registers.emplace_back(reg, run.Registers[reg]);
        }
    }
    registers.resize(std::min<std::size_t>(registers.size(), 255));
    bytes += static_cast<char>(registers.size());
    for (const auto& [reg, value] : registers) {
        bytes += static_cast<char>(reg);
        bytes += static_cast<char>(value);
    }
    struct Event {
        std::uint64_t Cycle;
        std::uint8_t Tag;
    };
    std::vector<Event> events;
    for (const sim::PinChange& pin : run.Pins) {
        events.push_back({pin.Cycle, static_cast<std::uint8_t>(
                                         static_cast<unsigned>(pin.Which) << 4 |
                                         (pin.High ? 8 : 0) | (pin.SynthesizerDrives ? 4 : 0))});
    }
    for (std::size_t i = 1; i < run.Resets.size(); ++i) {
        events.push_back({run.Resets[i].Cycle,
                          static_cast<std::uint8_t>(0x40 | (run.Resets[i].Watchdog ? 8 : 0))});
    }
    for (const std::uint64_t upset : run.Upsets) {
        events.push_back({upset, 0x80});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.Cycle < b.Cycle; });
    events.resize(std::min(events.size(), maxEvents));
    std::uint64_t cycle = 0;
    for (const Event& event : events) {
        const std::uint64_t delta = event.Cycle - cycle;
        const unsigned length = LengthOf(delta);
        bytes += static_cast<char>(event.Tag | (length - 1));
        number(delta, length);
        cycle = event.Cycle;
    }
    if (run.RecordsCutAt || run.StoppedAt) {
        bytes += static_cast<char>(0xC0 | (run.RecordsCutAt ? 2 : 0) | (run.StoppedAt ? 1 : 0));
    }
    return bytes;
}

}  // namespace wendalux::fuzz
