#include "core/exact_fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace wendalux {
namespace {

// The expected values are the exact fractions (Python's fractions) rounded once.
TEST(ExactScaledFraction, RoundsTheExactProductOnce) {
    struct Case {
        double Value;
        std::uint64_t Numerator;
        std::uint64_t Denominator;
        double Expected;
    } cases[] = {
        {0.1, 3, 3, 0.1},  // in doubles 0.1 * 3 / 3 gives 0.10000000000000002
        {0.1, 3, 1, 0.30000000000000004},
        // 25 MHz × (3920 + 512 + 939523 / 1048575) / (128 × 6): the synthesizer at 144.3 MHz
        {25, (3920 + 512) * 1048575ULL + 939523, 128 * 6 * 1048575ULL, 144.29999999379118},
        {1e250, 1ULL << 63, 1 << 10, 9.007199254740991e+265},
        {std::numeric_limits<double>::denorm_min(), 1, 1,
         std::numeric_limits<double>::denorm_min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactScaledFraction(c.Value, c.Numerator, c.Denominator), c.Expected)
            << c.Value << " × " << c.Numerator << " / " << c.Denominator;
    }
}

// The one rounding step, on operands of up to 128 bits (the simulated synthesizer's clock has
// denominators beyond 64 bits): ties to even, a remainder far below the last bit that breaks a
// tie, quotients of 1 bit and of 128 bits.
TEST(RoundedQuotient, RoundsTheExactQuotientOnceToNearestEven) {
    using W = WideUnsigned;
    const W two53 = W{1} << 53;
    struct Case {
        const char* Name;
        W Numerator;
        int Exponent;
        W Denominator;
        double Expected;
    } cases[] = {
        {"a third", 1, 0, 3, 1.0 / 3},
        {"exact", 6, -1, 3, 1},
        {"tie to even, down", two53 + 1, 0, 1, 9007199254740992.0},
        {"tie to even, up", two53 + 3, 0, 1, 9007199254740996.0},
        {"just above a tie", ((two53 + 1) << 70) + 1, -70, 1, 9007199254740994.0},
        {"just below a tie", ((two53 + 1) << 70) - 1, -70, 1, 9007199254740992.0},
        {"128-bit numerator", ~W{0}, -128, 1, 1},
        {"wide denominator", 1, 0, W{3} << 80, std::ldexp(1.0 / 3, -80)},
        {"wide both", (W{1} << 100) + 1, 5, (W{1} << 100) + 1, 32},
        // the simulated CLK0 at 144.3 MHz: 25 MHz × (3920 + 512 + 939523 / 1048575) / 768
        {"synthesizer", W{25} * ((3920 + 512) * W{1048575} + 939523), 0, W{128} * 6 * 1048575,
         144.29999999379118},
        {"zero", 0, 7, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedQuotient(c.Numerator, c.Exponent, c.Denominator), c.Expected) << c.Name;
    }
    EXPECT_THROW(RoundedQuotient(1, 0, 0), std::invalid_argument);
    EXPECT_THROW(RoundedQuotient(1, 0, W{1} << 126), std::invalid_argument);
    EXPECT_EQ(RoundedQuotient(1, 0, (W{1} << 126) - 1), std::ldexp(1.0, -126));
}

TEST(ExactScaledDifference, RoundsTheExactDifferenceOnce) {
    struct Case {
        double X;
        std::uint64_t XNumerator;
        double Y;
        std::uint64_t YNumerator;
        std::uint64_t Denominator;
        std::uint64_t Scale;
        double Expected;
    } cases[] = {
        // in doubles (0.1 × 7 − 0.7) × 10^6 gives 1.1102230246251565e-10
        {0.1, 7, 0.7, 1, 1, 1000000, 8.326672684688674e-11},
        {1, 1, 0.5, 1, 3, 1000000, 166666.66666666666},
        {1.5, 2, 1, 4, 7, 1000000, -142857.14285714287},
        {2, 1, 1, 2, 1, 1, 0},
        // the frequency error at 144.3 MHz in Hz
        {25, (3920 + 512) * 1048575ULL + 939523, 144.3, 128 * 6 * 1048575ULL, 128 * 6 * 1048575ULL,
         1000000, -0.006208834453982074},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            ExactScaledDifference(c.X, c.XNumerator, c.Y, c.YNumerator, c.Denominator, c.Scale),
            c.Expected)
            << c.X << " × " << c.XNumerator << " − " << c.Y << " × " << c.YNumerator;
    }
}

TEST(ExactFraction, RefusesWhatItCannotEvaluate) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double value : {0.0, -0.0, -1.0, inf, nan}) {
        EXPECT_THROW(ExactScaledFraction(value, 1, 1), std::invalid_argument) << value;
        EXPECT_THROW(ExactScaledDifference(value, 1, 1, 1, 1, 1), std::invalid_argument) << value;
        EXPECT_THROW(ExactScaledDifference(1, 1, value, 1, 1, 1), std::invalid_argument) << value;
    }
    EXPECT_THROW(ExactScaledFraction(1, 1, 0), std::invalid_argument);
    EXPECT_THROW(ExactScaledDifference(1, 1, 1, 1, 0, 1), std::invalid_argument);
    EXPECT_THROW(ExactScaledDifference(1, 1, 1, 1, 1, 0), std::invalid_argument);
    // 2^300 apart: the two products do not fit 128 bits side by side.
    EXPECT_THROW(ExactScaledDifference(0x1p150, 1, 0x1p-150, 1, 1, 1), std::invalid_argument);
}

}  // namespace
}  // namespace wendalux
