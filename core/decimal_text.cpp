#include "core/decimal_text.h"

#include <fast_float/fast_float.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wendalux {
namespace {

// The locale's decimal point turned back into ".": printf follows LC_NUMERIC, which a desktop
// toolkit may set from the user's environment (a German desktop writes "0,5").
std::string WithDecimalPoint(std::string text) {
    const char* point = std::localeconv()->decimal_point;
    if (point == nullptr || point[0] == '\0' || (point[0] == '.' && point[1] == '\0')) {
        return text;
    }
    const std::string localPoint(point);
    const std::size_t found = text.find(localPoint);
    if (found != std::string::npos) {
        text.replace(found, localPoint.size(), ".");
    }
    return text;
}

// A decimal significand D.DDD and its power of ten.
struct DecimalDigits {
    std::string Digits;  // no leading or trailing zeros
    int Exponent = 0;    // of the first digit
};

std::optional<double> ValueOf(const DecimalDigits& number) {
    const int lastDigitExponent = number.Exponent - static_cast<int>(number.Digits.size()) + 1;
    return ReadDecimal(number.Digits + "e" + std::to_string(lastDigitExponent));
}

// digits ± 1 in the last place, with its exponent: "999" + 1 is "1000" one place up.
DecimalDigits Neighbour(const DecimalDigits& number, int step) {
    DecimalDigits result = number;
    std::string& digits = result.Digits;
    int i = static_cast<int>(digits.size()) - 1;
    if (step > 0) {
        while (i >= 0 && digits[i] == '9') {
            digits[i--] = '0';
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++result.Exponent;
        } else {
            ++digits[i];
        }
    } else {
        while (i >= 0 && digits[i] == '0') {
            digits[i--] = '9';
        }
        --digits[i];
        if (digits[0] == '0') {
            digits.erase(0, 1);
            digits.push_back('9');
            --result.Exponent;
        }
    }
    return result;
}

DecimalDigits RoundedDigits(double magnitude, int count) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, magnitude);
    const std::string text = WithDecimalPoint(buffer);
    const std::size_t e = text.find('e');
    DecimalDigits result;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            result.Digits += text[i];
        }
    }
    result.Exponent = std::atoi(text.c_str() + e + 1);
    return result;
}

// The fewest digits that read back to magnitude (finite, > 0). The correctly rounded digits
// of each length are tried, and their neighbour on the other side of the value: just above a
// power of two the doubles below lie twice as close, so the nearest digits may miss while the
// next ones above still read back.
DecimalDigits ShortestDigits(double magnitude) {
    for (int count = 1; count < 17; ++count) {
        const DecimalDigits rounded = RoundedDigits(magnitude, count);
        const std::optional<double> value = ValueOf(rounded);
        if (value == magnitude) {
            return rounded;
        }
        const DecimalDigits other = Neighbour(rounded, value < magnitude ? 1 : -1);
        if (ValueOf(other) == magnitude) {
            return other;
        }
    }
    return RoundedDigits(magnitude, 17);
}

void DropTrailingZeros(DecimalDigits& number) {
    while (number.Digits.size() > 1 && number.Digits.back() == '0') {
        number.Digits.pop_back();
    }
}

std::string Scientific(const DecimalDigits& number) {
    std::string text(1, number.Digits[0]);
    if (number.Digits.size() > 1) {
        text += '.';
        text.append(number.Digits, 1);
    }
    const int exponent = std::abs(number.Exponent);
    text += number.Exponent < 0 ? "e-" : "e+";
    if (exponent < 10) {
        text += '0';
    }
    text += std::to_string(exponent);
    return text;
}

std::string Fixed(const DecimalDigits& number, double magnitude) {
    const int count = static_cast<int>(number.Digits.size());
    if (number.Exponent >= count - 1) {
        // A whole number: printf writes it exactly, as std::to_chars does.
        return FormatDouble("%.0f", magnitude);
    }
    if (number.Exponent >= 0) {
        std::string text = number.Digits;
        text.insert(static_cast<std::size_t>(number.Exponent) + 1, 1, '.');
        return text;
    }
    return "0." + std::string(static_cast<std::size_t>(-number.Exponent - 1), '0') + number.Digits;
}

}  // namespace

std::optional<double> ReadDecimal(std::string_view text) {
    // fast_float also reads signs, "inf" and "nan", which are no plain decimals.
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string ShortestDecimal(double value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) {
        return sign + "nan";
    }
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (value == 0) {
        return sign + "0";
    }
    const double magnitude = std::fabs(value);
    DecimalDigits number = ShortestDigits(magnitude);
    DropTrailingZeros(number);
    const std::string scientific = Scientific(number);
    const std::string fixed = Fixed(number, magnitude);
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string GeneralDecimal(double value, int significantDigits) {
    return FormatDouble("%.*g", significantDigits, value);
}

std::string FormatDouble(const char* format, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return WithDecimalPoint(buffer);
}

std::string FormatDouble(const char* format, int precision, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return WithDecimalPoint(buffer);
}

}  // namespace wendalux
