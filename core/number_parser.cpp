#include "core/number_parser.h"

#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "core/decimal_text.h"
#include "core/hex_text.h"

namespace wendalux {
namespace {

bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!IsIgnoredBlank(c)) {
            out.push_back(c);
        }
    }
    return out;
}

double ParseRadixDigits(std::string_view digits, int radix) {
    double value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || digit >= radix) {
            break;
        }
        value = value * radix + digit;
    }
    return value;
}

// The decimal value of integer digits and fraction digits times 10^exponent, correctly
// rounded; an overflow gives infinity, an underflow 0.
double DecimalValue(std::string_view integerDigits, std::string_view fractionDigits,
                    long long exponent) {
    std::string digits;
    digits.reserve(integerDigits.size() + fractionDigits.size());
    digits.append(integerDigits);
    digits.append(fractionDigits);
    long long scale = exponent - static_cast<long long>(fractionDigits.size());
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        return 0;
    }
    digits.erase(0, firstNonZero);
    const long long magnitude = static_cast<long long>(digits.size()) + scale;
    if (magnitude > 400) {
        return std::numeric_limits<double>::infinity();
    }
    if (magnitude < -400) {
        return 0;
    }
    digits += 'e';
    digits += std::to_string(scale);
    // Digits and a magnitude within ±400: the result is a double, infinity or 0.
    return ReadDecimal(digits).value_or(0);
}

constexpr long long kExponentCap = 1'000'000'000'000LL;

long long ReadExponent(std::string_view text, std::size_t& pos) {
    // pos stands on the character after "E"; without digits the exponent is 0.
    std::size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !IsDigit(text[p])) {
        return 0;
    }
    long long exponent = 0;
    while (p < text.size() && IsDigit(text[p])) {
        if (exponent < kExponentCap) {
            exponent = exponent * 10 + (text[p] - '0');
        }
        ++p;
    }
    pos = p;
    return negative ? -exponent : exponent;
}

double ParseDecimal(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t integerStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    const std::string_view integerDigits = text.substr(integerStart, pos - integerStart);
    std::string_view fractionDigits;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionStart = ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
        }
        fractionDigits = text.substr(fractionStart, pos - fractionStart);
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        return 0;
    }
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        exponent = ReadExponent(text, pos);
    }
    const double magnitude = DecimalValue(integerDigits, fractionDigits, exponent);
    return negative ? -magnitude : magnitude;
}

}  // namespace

double ParseNumber(std::string_view rawText) {
    const std::string text = WithoutBlanks(rawText);
    if (text.size() >= 2 && text[0] == '&') {
        const char prefix = text[1];
        if (prefix == 'H' || prefix == 'h') {
            return ParseRadixDigits(std::string_view(text).substr(2), 16);
        }
        if (prefix == 'O' || prefix == 'o') {
            return ParseRadixDigits(std::string_view(text).substr(2), 8);
        }
        return 0;
    }
    return ParseDecimal(text);
}

std::optional<double> ParseStrictDecimal(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    std::size_t digits = 0;
    std::size_t points = 0;
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            ++digits;
        } else if (text[pos] == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) {
        return std::nullopt;
    }
    return ParseDecimal(text);
}

std::string ReadableDecimal(double value) {
    constexpr int kReadableDigits = 12;
    return GeneralDecimal(value, kReadableDigits);
}

}  // namespace wendalux
