#pragma once
// The synthesizer's registers as the board module keeps them, apart from the bus: plain C++17
// without gpsim, so that its rules are tested on their own.
//
// Register 0 (device status): SYS_INIT (bit 7) from power-up for the initialisation, LOL_A and
// LOL_B (bits 5 and 6) until the PLLs lock, after the initialisation and after each PLL reset.
// Register 1: the sticky bits 7-4, set whenever their status bit is set; a write of 0 clears a
// sticky bit unless its status bit is still set, a write of 1 leaves it; bits 3-0 as written.
// Register 177: the PLL reset bits (7: PLL B, 5: PLL A) start the lock and read back 0. Every
// other register keeps what is written and returns it. Times are in instruction cycles (1 us).
#include <algorithm>
#include <array>
#include <cstdint>

namespace wendalux::sim {

class SynthesizerModel {
  public:
    static constexpr unsigned kAddress = 0x60;
    static constexpr unsigned kSysInit = 0x80;
    static constexpr unsigned kLolB = 0x40;
    static constexpr unsigned kLolA = 0x20;
    static constexpr unsigned kPllBReset = 0x80;
    static constexpr unsigned kPllAReset = 0x20;
    // Close to the datasheet: the device is ready 10 ms after power-up at the latest, a PLL
    // locks within about 1 ms of its reset.
    static constexpr std::uint64_t kInitCycles = 10'000;
    static constexpr std::uint64_t kLockCycles = 1'000;

    SynthesizerModel(std::uint64_t initCycles = kInitCycles, std::uint64_t lockCycles = kLockCycles,
                     bool pllANeverLocks = false)
        : initCycles_(initCycles), lockCycles_(lockCycles), pllANeverLocks_(pllANeverLocks) {
        PowerUp(0);
    }

    // The power-up state: the output drivers powered down (16-23 = 0x80), the crystal's load
    // at its default of 10 pF (183 = 0xD2), everything else 0; the initialisation begins.
    void PowerUp(std::uint64_t now) {
        registers_.fill(0);
        for (unsigned r = 16; r <= 23; ++r) {
            registers_[r] = 0x80;
        }
        registers_[183] = 0xD2;
        initEnd_ = now + initCycles_;
        lockA_ = lockB_ = initEnd_ + lockCycles_;
        sticky_ = kSysInit | kLolA | kLolB;
    }

    unsigned Status(std::uint64_t now) const {
        unsigned status = 0;
        if (now < initEnd_) {
            status |= kSysInit;
        }
        if (now < lockA_ || pllANeverLocks_) {
            status |= kLolA;
        }
        if (now < lockB_) {
            status |= kLolB;
        }
        return status;
    }

    unsigned Read(unsigned reg, std::uint64_t now) {
        reg &= 0xFF;
        if (reg == 0) {
            return Status(now);
        }
        if (reg == 1) {
            sticky_ |= Status(now);
            return (sticky_ & 0xF0) | (registers_[1] & 0x0F);
        }
        return registers_[reg];
    }

    void Write(unsigned reg, unsigned value, std::uint64_t now) {
        reg &= 0xFF;
        value &= 0xFF;
        if (reg == 0) {
            return;  // read only
        }
        if (reg == 1) {
            sticky_ = ((sticky_ & value) | Status(now)) & 0xF0;
            registers_[1] = static_cast<std::uint8_t>(value & 0x0F);
            return;
        }
        if (reg == 177) {
            if (value & kPllAReset) {
                lockA_ = std::max(now, initEnd_) + lockCycles_;
            }
            if (value & kPllBReset) {
                lockB_ = std::max(now, initEnd_) + lockCycles_;
            }
            sticky_ |= Status(now);
            value &= ~(kPllAReset | kPllBReset);
        }
        registers_[reg] = static_cast<std::uint8_t>(value);
    }

    // An address byte (address and R/W bit) the synthesizer answers.
    static bool IsItsAddress(unsigned addressByte) { return (addressByte >> 1) == kAddress; }

    const std::array<std::uint8_t, 256>& Registers() const { return registers_; }

  private:
    std::uint64_t initCycles_;
    std::uint64_t lockCycles_;
    bool pllANeverLocks_;
    std::array<std::uint8_t, 256> registers_{};
    unsigned sticky_ = 0;
    std::uint64_t initEnd_ = 0;
    std::uint64_t lockA_ = 0;
    std::uint64_t lockB_ = 0;
};

}  // namespace wendalux::sim
