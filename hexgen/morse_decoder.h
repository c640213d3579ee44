#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendalux {

// Characters that the identification sends as a gap alone (no Morse sign, a line break) come
// back as this mark, U+00B7; it is itself such a character, so it decodes to itself.
constexpr const char* kNoSignMark = "\xC2\xB7";
// A tone or gap pattern the encoder never writes comes back as U+FFFD.
constexpr const char* kUnreadableMark = "\xEF\xBF\xBD";

struct DecodedMorse {
    std::string Units;              // "1" and "0", through the last tone unit
    std::string Text;               // UTF-8, upper case
    std::string DotsAndDashes;      // the signs sent: characters apart by a blank, words by " / "
    bool LastCharacterCut = false;  // the units reach the limit: the last character was cut
};

// The identification table's units, first unit in bit 7 of the first byte.
std::string UnitsFromBytes(const std::vector<std::uint8_t>& bytes);

// Reads Morse units back as the encoder wrote them: a tone of 1 unit is a dot, of 3 a dash;
// a gap of 1 unit separates elements, 3 ends a character. The encoder follows every character
// with a gap of 3 and a character without a sign with a gap of 3 only, and sends a blank as a
// gap of 4; so a gap of 3 + z units stands for z = 3 u + 4 s, u characters without a sign and
// s blanks. The decoder takes the most blanks that fit and puts the u marks before them: each
// count is recovered exactly while fewer than four characters without a sign stand together,
// not their order among the blanks. Zeros after the last tone are padding: blanks and
// characters without a sign at the end do not come back. Units that reach kMorseUnitLimit
// with fewer than three units after the last tone were cut; that last character is left out.
DecodedMorse DecodeMorseUnits(std::string_view units);

}  // namespace wendalux
