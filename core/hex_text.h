#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wendalux {

// Upper-case hexadecimal digits without leading zeros, padded on the left with "0" to width.
std::string HexText(std::uint64_t value, std::size_t width = 0);

// The value of one hexadecimal digit of either case, or -1 for any other character.
int HexDigitValue(char c);

// "0" to "9" and "A" to "F": the digits of a template record.
bool IsUpperHexDigit(char c);

}  // namespace wendalux
