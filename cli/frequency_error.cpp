#include "cli/frequency_error.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace wendalux::cli {
namespace {

// Unsigned whole number of any size, little-endian limbs of 16 bits: small enough that every
// step below fits in 64 bits, and the numbers here have at most a few hundred bits.
class Natural {
  public:
    explicit Natural(std::uint64_t value = 0) {
        for (; value != 0; value >>= 16) {
            limbs_.push_back(static_cast<std::uint32_t>(value & 0xFFFF));
        }
    }

    bool IsZero() const { return limbs_.empty(); }

    int BitLength() const {
        if (limbs_.empty()) {
            return 0;
        }
        return static_cast<int>(16 * (limbs_.size() - 1) + std::bit_width(limbs_.back()));
    }

    bool Bit(int index) const {
        const auto limb = static_cast<std::size_t>(index / 16);
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 16)) & 1U) != 0;
    }

    // factor below 2^47
    void MultiplyBy(std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = limb * factor + carry;
            limb = static_cast<std::uint32_t>(product & 0xFFFF);
            carry = product >> 16;
        }
        for (; carry != 0; carry >>= 16) {
            limbs_.push_back(static_cast<std::uint32_t>(carry & 0xFFFF));
        }
        Trim();
    }

    void ShiftLeft(int bits) {
        if (IsZero() || bits == 0) {
            return;
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 16), 0U);
        MultiplyBy(std::uint64_t{1} << (bits % 16));
    }

    // divisor below 2^47; returns the remainder
    std::uint64_t DivideBy(std::uint64_t divisor) {
        std::uint64_t remainder = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            const std::uint64_t current = (remainder << 16) | *limb;
            *limb = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return remainder;
    }

    friend int Compare(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        }
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

    // requires a >= b
    friend Natural Subtract(const Natural& a, const Natural& b) {
        Natural result = a;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < result.limbs_.size(); ++i) {
            std::int64_t digit = static_cast<std::int64_t>(result.limbs_[i]) - borrow -
                                 (i < b.limbs_.size() ? b.limbs_[i] : 0);
            borrow = digit < 0 ? 1 : 0;
            result.limbs_[i] = static_cast<std::uint32_t>(digit + 65536 * borrow);
        }
        result.Trim();
        return result;
    }

  private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<std::uint32_t> limbs_;
};

// A finite positive double as mantissa * 2^exponent with a whole mantissa.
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

std::uint64_t WholeNumber(double value, double limit) {
    if (!(value >= 0 && value <= limit) || std::floor(value) != value) {
        throw std::invalid_argument("not a whole number in range");
    }
    return static_cast<std::uint64_t>(value);
}

// magnitude * 2^exponent / denominator, rounded once to nearest (ties to even).
double RoundQuotient(Natural magnitude, int exponent, std::uint64_t denominator) {
    if (magnitude.IsZero()) {
        return 0;
    }
    // At least 65 quotient bits, so that the 53 kept bits, the rounding bit and a sticky bit
    // all come from the exact quotient.
    const int shift =
        std::max(0, 66 + static_cast<int>(std::bit_width(denominator)) - magnitude.BitLength());
    magnitude.ShiftLeft(shift);
    exponent -= shift;
    const bool remainderNonZero = magnitude.DivideBy(denominator) != 0;

    const int length = magnitude.BitLength();
    const int dropped = length - 64;
    std::uint64_t top = 0;
    for (int bit = length - 1; bit >= dropped; --bit) {
        top = (top << 1) | (magnitude.Bit(bit) ? 1U : 0U);
    }
    bool sticky = remainderNonZero;
    for (int bit = 0; bit < dropped && !sticky; ++bit) {
        sticky = magnitude.Bit(bit);
    }
    // Bit 0 lies ten places below the rounding bit of a 53-bit mantissa, so folding the sticky
    // information into it keeps the conversion's round-to-nearest-even correct.
    top |= sticky ? 1U : 0U;
    return std::ldexp(static_cast<double>(top), exponent + dropped);
}

struct SynthesizerFraction {
    std::uint64_t Numerator = 0;    // (P1 + 512) * P3 + P2
    std::uint64_t Denominator = 0;  // 128 * D * P3
};

SynthesizerFraction FeedbackFraction(const SynthesizerData& data) {
    constexpr double kLimit = 1048575;
    const std::uint64_t p1 = WholeNumber(data.P1, kLimit);
    const std::uint64_t p2 = WholeNumber(data.P2, kLimit);
    const std::uint64_t p3 = WholeNumber(data.P3, kLimit);
    const std::uint64_t divider = WholeNumber(data.Divider, 768);
    if (p3 == 0 || divider == 0) {
        throw std::invalid_argument("zero denominator");
    }
    return {(p1 + 512) * p3 + p2, 128 * divider * p3};
}

// mantissa * factor * 2^(exponent - baseExponent), a whole number as baseExponent <= exponent
Natural ScaledMantissa(Dyadic value, std::uint64_t factor, int baseExponent) {
    Natural result(value.Mantissa);
    result.MultiplyBy(factor);
    result.ShiftLeft(value.Exponent - baseExponent);
    return result;
}

}  // namespace

double FrequencyErrorHz(const SynthesizerData& data, double requestedFrequency) {
    const SynthesizerFraction fraction = FeedbackFraction(data);
    const Dyadic reference = SplitPositive(data.CorrectedReference);
    const Dyadic requested = SplitPositive(requestedFrequency);
    const int baseExponent = std::min(reference.Exponent, requested.Exponent);

    // error = (reference * numerator - requested * denominator) / denominator, in MHz
    const Natural achievedPart = ScaledMantissa(reference, fraction.Numerator, baseExponent);
    const Natural requestedPart = ScaledMantissa(requested, fraction.Denominator, baseExponent);
    const int order = Compare(achievedPart, requestedPart);
    Natural difference =
        order >= 0 ? Subtract(achievedPart, requestedPart) : Subtract(requestedPart, achievedPart);
    // 10^6 = 15625 * 2^6: MHz to Hz
    difference.MultiplyBy(15625);
    const double magnitude = RoundQuotient(difference, baseExponent + 6, fraction.Denominator);
    return order >= 0 ? magnitude : -magnitude;
}

double ExactAchievedFrequency(const SynthesizerData& data) {
    const SynthesizerFraction fraction = FeedbackFraction(data);
    const Dyadic reference = SplitPositive(data.CorrectedReference);
    Natural numerator(reference.Mantissa);
    numerator.MultiplyBy(fraction.Numerator);
    return RoundQuotient(numerator, reference.Exponent, fraction.Denominator);
}

}  // namespace wendalux::cli
