#include "core/exact_fraction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace wendalux {
namespace {

using Wide = WideUnsigned;

int BitLength(Wide value) {
    int bits = 0;
    while (value != 0) {
        value >>= 1;
        ++bits;
    }
    return bits;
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

// The quotient is carried to 64 bits at least, beyond the 53 of a double, and a non-zero
// remainder or dropped bit is kept as a sticky bit far below the rounding position; the
// conversion of those 64 bits to double then rounds once, to nearest even.
double RoundedQuotient(Wide numerator, int exponent, Wide denominator) {
    if (denominator == 0 || BitLength(denominator) > 126) {
        throw std::invalid_argument("a denominator of 0 or of more than 126 bits");
    }
    if (numerator == 0) {
        return 0;
    }
    // Scaled up first, so that one division mostly gives the 64 bits.
    const int shift = std::max(0, 127 - BitLength(numerator));
    numerator <<= shift;
    exponent -= shift;
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    while (BitLength(quotient) < 64) {
        remainder <<= 1;  // below 2^127: the denominator has at most 126 bits
        const bool bit = remainder >= denominator;
        quotient = quotient << 1 | (bit ? 1 : 0);
        remainder -= bit ? denominator : 0;
        --exponent;
    }
    bool sticky = remainder != 0;
    if (const int drop = BitLength(quotient) - 64; drop > 0) {
        sticky = sticky || (quotient & ((Wide{1} << drop) - 1)) != 0;
        quotient >>= drop;
        exponent += drop;
    }
    auto top = static_cast<std::uint64_t>(quotient);
    if (sticky) {
        top |= 1;
    }
    return std::ldexp(static_cast<double>(top), exponent);
}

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
