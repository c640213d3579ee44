// The number parser on arbitrary text: never NaN, blanks ignored wherever they stand, the
// decimal value correctly rounded (compared with the C library's strtod), the strict form in
// agreement with the lenient one, and the shortest decimal text reading back to the same double.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "core/number_parser.h"
#include "fuzz/fuzz_support.h"

namespace {

using wendalux::ParseNumber;
using wendalux::ParseStrictDecimal;
using wendalux::ShortestDecimal;
using wendalux::fuzz::SameBits;

constexpr std::string_view kIgnoredBlanks = " \t\n";

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;  // the "C" locale's digits
}

std::string WithoutBlanks(std::string_view text) {
    std::string out(text);
    std::erase_if(out, [](char c) { return kIgnoredBlanks.find(c) != std::string_view::npos; });
    return out;
}

// A blank, tab or line feed after every character, the kind chosen by the character itself.
std::string WithBlanksBetween(std::string_view text) {
    static constexpr char kBlanks[] = {' ', '\t', '\n'};
    std::string out = "\t \n";
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        out += kBlanks[(i + static_cast<unsigned char>(text[i])) % 3];
    }
    return out;
}

void CheckBlanksIgnored(std::string_view text, double value) {
    FUZZ_REQUIRE(SameBits(ParseNumber(WithoutBlanks(text)), value));
    FUZZ_REQUIRE(SameBits(ParseNumber(WithBlanksBetween(text)), value));
}

// Longest prefix of [+-]digits[.digits][E[+-]digits]; the exponent only when it has digits.
// Nothing when no mantissa digit is there.
std::optional<std::string> DecimalPrefix(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos, ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos, ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    std::size_t end = pos;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent])) {
            while (exponent < text.size() && IsDigit(text[exponent])) {
                ++exponent;
            }
            end = exponent;
        }
    }
    return std::string(text.substr(0, end));
}

// Value of the leading digits of the given radix, when it is exact in a double.
std::optional<double> ExactRadixValue(std::string_view digits, unsigned radix) {
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = wendalux::fuzz::HexDigitValue(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) {
            break;
        }
        if (value >= (std::uint64_t{1} << 53) / radix) {
            return std::nullopt;
        }
        value = value * radix + static_cast<unsigned>(digit);
    }
    return static_cast<double>(value);
}

// What the number parser must give for text without blanks, where the result is fixed.
std::optional<double> ExpectedValue(const std::string& text) {
    if (!text.empty() && text[0] == '&') {
        const char prefix = text.size() >= 2 ? text[1] : '\0';
        if (prefix == 'H' || prefix == 'h') {
            return ExactRadixValue(std::string_view(text).substr(2), 16);
        }
        if (prefix == 'O' || prefix == 'o') {
            return ExactRadixValue(std::string_view(text).substr(2), 8);
        }
        return 0.0;
    }
    const std::optional<std::string> prefix = DecimalPrefix(text);
    if (!prefix) {
        return 0.0;
    }
    // glibc's strtod rounds correctly in the "C" locale, which a fuzz target never leaves.
    return std::strtod(prefix->c_str(), nullptr);
}

void CheckValue(std::string_view text, double value) {
    if (const std::optional<double> expected = ExpectedValue(WithoutBlanks(text))) {
        FUZZ_REQUIRE(SameBits(*expected, value));
    }
}

// Sign, digits and points only, at least one digit, at most one point.
bool IsStrictDecimal(std::string_view text) {
    static const std::regex strict(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+))");
    return std::regex_match(text.begin(), text.end(), strict);
}

void CheckStrictDecimal(std::string_view text, double value) {
    const std::optional<double> strict = ParseStrictDecimal(text);
    FUZZ_REQUIRE(strict.has_value() == IsStrictDecimal(text));
    if (strict) {
        FUZZ_REQUIRE(!std::isnan(*strict));
        FUZZ_REQUIRE(SameBits(*strict, value));
    }
}

void CheckShortestDecimal(double value) {
    if (!std::isfinite(value)) {
        return;
    }
    const std::string text = ShortestDecimal(value);
    FUZZ_REQUIRE(!text.empty());
    FUZZ_REQUIRE(SameBits(ParseNumber(text), value));
}

// A sign put in front of a text that starts with its number mirrors or keeps the value.
void CheckSign(std::string_view text, double value) {
    const std::string compact = WithoutBlanks(text);
    if (compact.empty() || !(IsDigit(compact[0]) || compact[0] == '.')) {
        return;
    }
    FUZZ_REQUIRE(ParseNumber("-" + compact) == -value);
    FUZZ_REQUIRE(SameBits(ParseNumber("+" + compact), value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = wendalux::fuzz::AsText(data, size);
    const double value = ParseNumber(text);
    FUZZ_REQUIRE(!std::isnan(value));
    CheckBlanksIgnored(text, value);
    CheckValue(text, value);
    CheckStrictDecimal(text, value);
    CheckSign(text, value);
    CheckShortestDecimal(value);
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        CheckShortestDecimal(raw);
    }
    return 0;
}
