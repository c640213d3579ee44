#pragma once

#include <cstdint>

namespace wendalux {

// Facts of the beacon's micro-controller, the PIC10F206, that reading and checking its images
// rely on: 12-bit instruction words, each stored low byte first in an Intel HEX file.

// Program memory holds words 0x000 to 0x1FF.
constexpr std::uint32_t kProgramWordCount = 512;

// The top word of program memory holds the factory's calibration, a MOVLW whose constant the
// firmware loads into OSCCAL. A template leaves it out, so that the programmer keeps the chip's.
constexpr std::uint32_t kCalibrationWordAddress = kProgramWordCount - 1;

// The configuration word, outside program memory.
constexpr std::uint32_t kConfigurationWordAddress = 0xFFF;

// MOVLW k: 1100 kkkk kkkk.
constexpr bool IsMovlw(std::uint16_t word) {
    return (word & 0xF00) == 0xC00;
}

}  // namespace wendalux
