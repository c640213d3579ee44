#include "core/exact_fraction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace wendalux {
namespace {

__extension__ typedef unsigned __int128 Wide;

int BitLength(Wide value) {
    int bits = 0;
    while (value != 0) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

// value * 2^exponent, rounded once to the nearest double; sticky marks a non-zero remainder
// below value's last bit.
double RoundToDouble(Wide value, bool sticky, int exponent) {
    const int bits = BitLength(value);
    if (bits > 64) {
        const int drop = bits - 64;
        const Wide dropped = value & ((Wide{1} << drop) - 1);
        sticky = sticky || dropped != 0;
        value >>= drop;
        exponent += drop;
    }
    auto top = static_cast<std::uint64_t>(value);
    if (sticky) {
        top |= 1;  // far below the rounding position of a 53-bit mantissa
    }
    return std::ldexp(static_cast<double>(top), exponent);
}

// numerator * 2^exponent / denominator, rounded once. The numerator is first scaled to 126 bits
// so that the quotient carries far more bits than a double keeps.
double RoundedQuotient(Wide numerator, int exponent, std::uint64_t denominator) {
    if (numerator == 0) {
        return 0;
    }
    const int shift = 126 - BitLength(numerator);
    numerator <<= shift;
    return RoundToDouble(numerator / denominator, numerator % denominator != 0, exponent - shift);
}

// A positive finite double as a whole mantissa times a power of two, exactly.
struct Dyadic {
    std::uint64_t Mantissa = 0;
    int Exponent = 0;
};

Dyadic SplitPositive(double value) {
    if (!std::isfinite(value) || value <= 0) {
        throw std::invalid_argument("not a positive finite number");
    }
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

void RequireNonZero(std::uint64_t value) {
    if (value == 0) {
        throw std::invalid_argument("a denominator or scale of 0");
    }
}

}  // namespace

double ExactScaledFraction(double value, std::uint64_t numerator, std::uint64_t denominator) {
    RequireNonZero(denominator);
    const Dyadic split = SplitPositive(value);
    return RoundedQuotient(Wide{split.Mantissa} * numerator, split.Exponent, denominator);
}

double ExactScaledDifference(double x, std::uint64_t xNumerator, double y, std::uint64_t yNumerator,
                             std::uint64_t denominator, std::uint64_t scale) {
    RequireNonZero(denominator);
    RequireNonZero(scale);
    const Dyadic first = SplitPositive(x);
    const Dyadic second = SplitPositive(y);
    // The powers of two of the scale join the exponent; only its odd part is multiplied.
    int exponent = std::min(first.Exponent, second.Exponent);
    while (scale % 2 == 0) {
        scale /= 2;
        ++exponent;
    }
    const int firstShift = first.Exponent - std::min(first.Exponent, second.Exponent);
    const int secondShift = second.Exponent - std::min(first.Exponent, second.Exponent);
    Wide firstPart = Wide{first.Mantissa} * xNumerator;
    Wide secondPart = Wide{second.Mantissa} * yNumerator;
    // Both products, brought to the smaller exponent, must leave room for the odd scale.
    const int room = 127 - BitLength(scale);
    if (BitLength(firstPart) + firstShift > room || BitLength(secondPart) + secondShift > room) {
        throw std::invalid_argument("the two products lie too far apart");
    }
    firstPart <<= firstShift;
    secondPart <<= secondShift;
    const bool negative = firstPart < secondPart;
    const Wide difference = negative ? secondPart - firstPart : firstPart - secondPart;
    const double magnitude = RoundedQuotient(difference * scale, exponent, denominator);
    return negative ? -magnitude : magnitude;
}

}  // namespace wendalux
