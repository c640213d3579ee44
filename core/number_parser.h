#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/decimal_text.h"

namespace wendalux {

// The number parser used for every number read from text. Blanks, tabs and line feeds anywhere
// are ignored; then an optional sign, digits with at most one "." and an optional exponent
// introduced by E; "&H" reads hexadecimal and "&O" octal digits instead. Reading stops at the
// first character that does not fit; a text without a number yields 0. A value too large for a
// double yields an infinity of its sign. The "." is the decimal point in every locale.
double ParseNumber(std::string_view text);

// Strict form for command-line values: an optional sign, digits with at most one "." and at
// least one digit, nothing else (no blanks, no exponent). Nullopt when the text is not of that
// form.
std::optional<double> ParseStrictDecimal(std::string_view text);

// Twelve significant digits for reading: 25.003 rather than 25.002999999999997.
std::string ReadableDecimal(double value);

}  // namespace wendalux
