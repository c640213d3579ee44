#pragma once

// Decimal text of doubles by one route in every build, the desktop's and the browser page's:
// fast_float reads (exact, rounded to nearest), the C library's printf writes, and the decimal
// point is "." whatever locale the program runs in. The browser's C++ library has neither
// floating-point std::from_chars nor std::to_chars, so neither is used.

#include <optional>
#include <string>
#include <string_view>

namespace wendalux {

// Plain decimal text, "123.456e-7" ("e" optional, no sign, no blanks), rounded to the nearest
// double; a value beyond the largest double is infinity, one below the smallest is 0.
// Nullopt when the text is not of that form.
std::optional<double> ReadDecimal(std::string_view text);

// Shortest decimal text that reads back to the same double, laid out as std::to_chars does:
// fixed or scientific, whichever is shorter (fixed on a tie): "0.1", "1e+22", "-0".
std::string ShortestDecimal(double value);

// printf's %.*g: the given number of significant digits, "25.003" for 25.002999999999997.
std::string GeneralDecimal(double value, int significantDigits);

// std::snprintf of one double with a printf format ("%+.4g"), with "." as the decimal point
// in every locale.
std::string FormatDouble(const char* format, double value);
std::string FormatDouble(const char* format, int precision, double value);

}  // namespace wendalux
