#pragma once

#include <cstdint>

namespace wendalux {

// Exact arithmetic on a positive double and whole numbers, rounded once to the nearest double
// at the end: a product of a double and a fraction, or the difference of two such products,
// carries no rounding error of its own steps. The intermediate values are 128-bit integers.

__extension__ typedef unsigned __int128 WideUnsigned;

// numerator * 2^exponent / denominator, rounded once to the nearest double (ties to even): the
// one rounding step of every exact evaluation here and of the simulated synthesizer's clock.
// Throws std::invalid_argument for a denominator of 0 or of more than 126 bits.
double RoundedQuotient(WideUnsigned numerator, int exponent, WideUnsigned denominator);

// value * numerator / denominator, evaluated exactly and rounded once. Throws
// std::invalid_argument when value is not a positive finite number or denominator is 0.
double ExactScaledFraction(double value, std::uint64_t numerator, std::uint64_t denominator);

// (x * xNumerator - y * yNumerator) * scale / denominator, evaluated exactly and rounded once.
// Throws std::invalid_argument when x or y is not a positive finite number, denominator or
// scale is 0, or the two products lie too many binary orders of magnitude apart for 128 bits
// (more than about 2^60 between them for a scale of 10^6).
double ExactScaledDifference(double x, std::uint64_t xNumerator, double y, std::uint64_t yNumerator,
                             std::uint64_t denominator, std::uint64_t scale);

}  // namespace wendalux
