// The decimal route shared with the browser page against the native C++ library's own
// std::to_chars and std::from_chars, which the page's library lacks.
#include "core/decimal_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace wendalux {
namespace {

std::string NativeShortest(double value) {
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string NativeGeneral(double value, int digits) {
    char buffer[400];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, end.ptr);
}

std::vector<double> EdgeValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  0.1,
                                  0.313,
                                  200,
                                  144.3,
                                  27.000000000000004,
                                  1e21,
                                  1e22,
                                  1e23,
                                  123456789012345680.0,
                                  9007199254740993.0,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  0.000001,
                                  0.0000001,
                                  100000,
                                  1000000,
                                  1234567,
                                  12345678901234567890.0};
    // Powers of two, where the doubles below lie twice as close as those above.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        values.push_back(std::ldexp(1.0, exponent));
    }
    for (int i = 1; i < 100000; i += 7) {
        values.push_back(i / 1000.0);
    }
    return values;
}

std::vector<double> RandomValues(std::size_t count) {
    std::mt19937_64 random(20261213);
    std::vector<double> values;
    while (values.size() < count) {
        const double value = std::bit_cast<double>(random());
        if (!std::isnan(value)) {
            values.push_back(value);
        }
        // Values of the size that frequencies and factors have.
        values.push_back(std::uniform_real_distribution<double>(0, 300)(random));
    }
    return values;
}

TEST(DecimalText, ShortestIsLaidOutAsToChars) {
    std::vector<double> values = EdgeValues();
    const std::vector<double> random = RandomValues(200000);
    values.insert(values.end(), random.begin(), random.end());
    std::size_t differences = 0;
    for (const double value : values) {
        const std::string expected = NativeShortest(value);
        const std::string actual = ShortestDecimal(value);
        if (actual != expected && ++differences <= 10) {
            ADD_FAILURE() << std::hexfloat << value << ": " << actual << " instead of " << expected;
        }
    }
    EXPECT_EQ(differences, 0U);
}

TEST(DecimalText, GeneralIsPrintfsG) {
    const std::vector<double> values = RandomValues(20000);
    for (const double value : values) {
        for (const int digits : {1, 5, 12, 15, 17}) {
            ASSERT_EQ(GeneralDecimal(value, digits), NativeGeneral(value, digits))
                << std::hexfloat << value << " to " << digits << " digits";
        }
    }
}

TEST(DecimalText, ReadsAsFromChars) {
    std::mt19937_64 random(7);
    std::vector<std::string> texts = {"0",
                                      "1",
                                      ".5",
                                      "5.",
                                      "0.313",
                                      "144.3",
                                      "1e400",
                                      "1e-400",
                                      "2.4703282292062327e-324",
                                      "2.4703282292062328e-324",
                                      "179769313486231580793728971405303415079934132710037826936"
                                      "17364578440e298",
                                      std::string(800, '9') + "e-700"};
    for (int i = 0; i < 50000; ++i) {
        std::string text = std::to_string(random() % 1000000000);
        text += '.' + std::to_string(random());
        text += 'e' + std::to_string(static_cast<int>(random() % 700) - 350);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        const auto native = std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> actual = ReadDecimal(text);
        ASSERT_TRUE(actual) << text;
        if (native.ec == std::errc::result_out_of_range) {
            // The native library keeps the value and reports the range; this route gives the
            // rounded result, infinity or 0, which is what the number parser makes of it.
            EXPECT_TRUE(std::isinf(*actual) || *actual == 0) << text;
        } else {
            EXPECT_EQ(*actual, expected) << text;
        }
    }
}

TEST(DecimalText, RefusesWhatIsNoPlainDecimal) {
    for (const char* text : {"", "-1", "+1", "inf", "nan", "1x", " 1", "1e", "e5", "0x1p3"}) {
        EXPECT_FALSE(ReadDecimal(text)) << text;
    }
}

// A desktop toolkit sets LC_NUMERIC from the user's environment; a German one writes "0,5".
TEST(DecimalText, PointInEveryLocale) {
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            german = name;
            break;
        }
    }
    if (german == nullptr) {
        GTEST_SKIP() << "no German locale on this machine (scripts/install-deps.sh makes one)";
    }
    const std::string commaShown = FormatDouble("%.1f", 0.5);
    const std::string shortest = ShortestDecimal(144.3);
    const std::string general = GeneralDecimal(27.000000000000004, 12);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(commaShown, "0.5");
    EXPECT_EQ(shortest, "144.3");
    EXPECT_EQ(general, "27");
}

}  // namespace
}  // namespace wendalux
