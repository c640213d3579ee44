#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wendalux {

// Upper-case hexadecimal digits without leading zeros, padded on the left with "0" to width.
std::string HexText(std::uint64_t value, std::size_t width = 0);

}  // namespace wendalux
