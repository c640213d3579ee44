#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wendalux {

// Upper-case hexadecimal digits without leading zeros, padded on the left with "0" to width.
std::string HexText(std::uint64_t value, std::size_t width = 0);

// The value of one hexadecimal digit of either case, or -1 for any other character. Inline: the
// checksum reads every digit of a record through it.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// "0" to "9" and "A" to "F": the digits of a template record.
constexpr bool IsUpperHexDigit(char c) {
    return HexDigitValue(c) >= 0 && !(c >= 'a' && c <= 'f');
}

}  // namespace wendalux
