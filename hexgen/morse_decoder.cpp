#include "hexgen/morse_decoder.h"

#include <algorithm>

#include "hexgen/morse.h"

namespace wendalux {
namespace {

constexpr std::size_t kCharacterGapUnits = 3;  // after every character
constexpr std::size_t kNoSignUnits = 3;        // a character without a sign: its gap alone
constexpr std::size_t kBlankUnits = 4;         // a blank: its "0" and its gap

// The character of a unit pattern, or 0.
char SignOf(std::string_view units) {
    const MorseTableEntries& table = SharedMorseTable();
    for (std::size_t code = 0; code < table.size(); ++code) {
        if (code != ' ' && !table[code].empty() && table[code] == units) {
            return static_cast<char>(code);
        }
    }
    return 0;
}

// Splits z gap units into u characters without a sign and s blanks, z = 3 u + 4 s, with the
// most blanks; false when no split exists.
bool SplitGap(std::size_t zeros, std::size_t& noSign, std::size_t& blanks) {
    for (std::size_t s = zeros / kBlankUnits + 1; s-- > 0;) {
        if ((zeros - s * kBlankUnits) % kNoSignUnits == 0) {
            blanks = s;
            noSign = (zeros - s * kBlankUnits) / kNoSignUnits;
            return true;
        }
    }
    return false;
}

void AppendGap(std::size_t zeros, DecodedMorse& result) {
    std::size_t noSign = 0;
    std::size_t blanks = 0;
    if (!SplitGap(zeros, noSign, blanks)) {
        result.Text += kUnreadableMark;
        return;
    }
    for (std::size_t i = 0; i < noSign; ++i) {
        result.Text += kNoSignMark;
    }
    result.Text.append(blanks, ' ');
    if (blanks > 0 && !result.DotsAndDashes.empty()) {
        result.DotsAndDashes += " /";
    }
}

std::size_t RunLength(std::string_view units, std::size_t from, char unit) {
    std::size_t end = from;
    while (end < units.size() && units[end] == unit) {
        ++end;
    }
    return end - from;
}

// One character from position at (a tone); returns the position after its last tone.
std::size_t DecodeCharacter(std::string_view units, std::size_t at, DecodedMorse& result) {
    const std::size_t start = at;
    std::string pattern;
    bool readable = true;
    for (;;) {
        const std::size_t tone = RunLength(units, at, '1');
        if (tone == 1 || tone == 3) {
            pattern += tone == 1 ? '.' : '-';
        } else {
            readable = false;
        }
        at += tone;
        const std::size_t gap = RunLength(units, at, '0');
        if (gap >= kCharacterGapUnits || at + gap >= units.size()) {
            break;
        }
        readable = readable && gap == 1;
        at += gap;
    }
    const char sign = readable ? SignOf(units.substr(start, at - start)) : 0;
    if (!result.DotsAndDashes.empty()) {
        result.DotsAndDashes += ' ';
    }
    result.DotsAndDashes += pattern;
    if (sign != 0) {
        result.Text += sign;
    } else {
        result.Text += kUnreadableMark;
    }
    return at;
}

}  // namespace

std::string UnitsFromBytes(const std::vector<std::uint8_t>& bytes) {
    std::string units;
    units.reserve(bytes.size() * 8);
    for (const std::uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            units += ((byte >> bit) & 1) != 0 ? '1' : '0';
        }
    }
    return units;
}

DecodedMorse DecodeMorseUnits(std::string_view units) {
    DecodedMorse result;
    const std::size_t lastTone = units.find_last_of('1');
    if (lastTone == std::string_view::npos) {
        return result;
    }
    units = units.substr(0, lastTone + 1);
    result.Units = std::string(units);
    // Every whole character is followed by three gap units within the limit.
    result.LastCharacterCut = units.size() + kCharacterGapUnits > kMorseUnitLimit;

    // Text and signs as they stood before the gap that leads to the last character.
    std::size_t textBefore = 0;
    std::size_t dotsBefore = 0;
    std::size_t at = RunLength(units, 0, '0');
    AppendGap(at, result);  // before the first character: no character's own gap
    while (at < units.size()) {
        at = DecodeCharacter(units, at, result);
        const std::size_t gap = RunLength(units, at, '0');
        if (at + gap < units.size()) {
            textBefore = result.Text.size();
            dotsBefore = result.DotsAndDashes.size();
            AppendGap(gap - kCharacterGapUnits, result);
        }
        at += gap;
    }
    if (result.LastCharacterCut) {
        result.Text.resize(textBefore);
        result.DotsAndDashes.resize(dotsBefore);
    }
    return result;
}

}  // namespace wendalux
