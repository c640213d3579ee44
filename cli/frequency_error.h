#pragma once

#include "hexgen/synthesizer.h"

namespace wendalux::cli {

// Achieved minus requested frequency in Hz, rounded once to double. Every double is an integer
// times a power of two and P1, P2, P3 and the divider are whole numbers, so the difference is a
// fraction of whole numbers; it is evaluated exactly and only the final quotient is rounded.
// Throws std::invalid_argument for values that are not finite or not whole where they must be.
double FrequencyErrorHz(const SynthesizerData& data, double requestedFrequency);

// The same exact evaluation for the achieved frequency in MHz, used to cross-check the core.
double ExactAchievedFrequency(const SynthesizerData& data);

}  // namespace wendalux::cli
