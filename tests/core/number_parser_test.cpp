#include "core/number_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wendalux {
namespace {

TEST(NumberParser, ReadsLikeTheFieldsExpect) {
    const struct {
        const char* Text;
        double Value;
    } cases[] = {
        {"144.3", 144.3},
        {"", 0},
        {"abc", 0},
        {" 25 ", 25},
        {"1 4\t4.\n3", 144.3},  // blanks, tabs and line feeds anywhere are ignored
        {"12,5", 12},           // a comma ends the number
        {"12.", 12},
        {".5", 0.5},
        {"-.5", -0.5},
        {"+7", 7},
        {"--5", 0},
        {"1.2.3", 1.2},
        {"2E3", 2000},
        {"2e-1", 0.2},
        {"2E+", 2},
        {"2Ex", 2},
        {"E5", 0},
        {"0.313", 0.313},
        {"27.5abc", 27.5},
        {"&HFF", 255},
        {"&hff", 255},
        {"&H1G", 1},
        {"&H", 0},
        {"&O17", 15},
        {"&O8", 0},
        {"&X1", 0},
        {"-&H10", 0},
        {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
        {"\r5", 0},  // a carriage return is not a blank
        {"0.1000000000000000055511151231257827", 0.1},
        {"1e-400", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumber(c.Text), c.Value) << '"' << c.Text << '"';
    }
}

TEST(NumberParser, OverflowGivesInfinityOfItsSignAndMinusZeroStaysNegativeZero) {
    EXPECT_EQ(ParseNumber("1E400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumber("-1E400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumber("1E99999999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::signbit(ParseNumber("-0")));
    EXPECT_FALSE(std::isnan(ParseNumber("NaN")));
    EXPECT_EQ(ParseNumber("NaN"), 0);
}

TEST(NumberParser, LongMantissasAreCorrectlyRounded) {
    std::string digits = "0." + std::string(5000, '0') + "1E5001";
    EXPECT_EQ(ParseNumber(digits), 1);
    EXPECT_EQ(ParseNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(StrictDecimal, AcceptsOnlyPlainDecimals) {
    EXPECT_EQ(ParseStrictDecimal("144.3"), 144.3);
    EXPECT_EQ(ParseStrictDecimal("-2"), -2);
    EXPECT_EQ(ParseStrictDecimal(".5"), 0.5);
    EXPECT_EQ(ParseStrictDecimal("5."), 5);
    for (const char* bad :
         {"", ".", "-", "1e3", "12,5", " 5", "5 ", "abc", "1.2.3", "&H10", "0x10", "inf", "NaN"}) {
        EXPECT_FALSE(ParseStrictDecimal(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(ShortestDecimal, ReadsBackToTheSameDouble) {
    for (double value : {144.3, 34.632000000000005, 0.1, 1e-7, 1e21, 1048575.0, -0.5}) {
        EXPECT_EQ(ParseNumber(ShortestDecimal(value)), value) << ShortestDecimal(value);
    }
    EXPECT_EQ(ShortestDecimal(144.3), "144.3");
}

// The figures of the window's summary and the command line's report: twelve significant digits,
// so that the last bits of a product do not show as ...000000004.
TEST(ReadableDecimal, ShowsTwelveSignificantDigits) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {25 * 1.11, "27.75"},  // 27.750000000000004 in double
        {25.002999999999997, "25.003"},
        {144.3, "144.3"},
        {0, "0"},
        {1048575, "1048575"},
        {-0.125, "-0.125"},
        {969.6000000000001, "969.6"},
        {144.29999999988, "144.3"},  // rounded at the twelfth digit
        {123456.789012345, "123456.789012"},
        {1e-7, "1e-07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableDecimal(c.Value), c.Text) << ShortestDecimal(c.Value);
    }
}

}  // namespace
}  // namespace wendalux
