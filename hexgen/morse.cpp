#include "hexgen/morse.h"

#include <algorithm>
#include <array>

#include "core/text_codec.h"

namespace wendalux {
namespace {

struct MorseSign {
    unsigned char Code;
    const char* Units;
};

// A dot is "1", a dash "111", one "0" between two elements.
constexpr std::array<MorseSign, 44> kMorseSigns = {{
    {'A', "10111"},
    {'B', "111010101"},
    {'C', "11101011101"},
    {'D', "1110101"},
    {'E', "1"},
    {'F', "101011101"},
    {'G', "111011101"},
    {'H', "1010101"},
    {'I', "101"},
    {'J', "1011101110111"},
    {'K', "111010111"},
    {'L', "101110101"},
    {'M', "1110111"},
    {'N', "11101"},
    {'O', "11101110111"},
    {'P', "10111011101"},
    {'Q', "1110111010111"},
    {'R', "1011101"},
    {'S', "10101"},
    {'T', "111"},
    {'U', "1010111"},
    {'V', "101010111"},
    {'W', "101110111"},
    {'X', "11101010111"},
    {'Y', "1110101110111"},
    {'Z', "11101110101"},
    {'1', "10111011101110111"},
    {'2', "101011101110111"},
    {'3', "1010101110111"},
    {'4', "10101010111"},
    {'5', "101010101"},
    {'6', "11101010101"},
    {'7', "1110111010101"},
    {'8', "111011101110101"},
    {'9', "11101110111011101"},
    {'0', "1110111011101110111"},
    {' ', "0"},
    {'.', "10111010111010111"},
    {',', "1110111010101110111"},
    {';', "11101011101011101"},
    {'?', "101011101110101"},
    {'+', "1011101011101"},
    {'-', "111010101010111"},
    {'=', "1110101010111"},
}};

constexpr const char* kCharacterGap = "000";

char32_t UpperCaseAscii(char32_t c) {
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// The unit string of a character, or nullptr when it has none (no entry, a Windows-1252 code
// above 128, or no Windows-1252 code).
const std::string* SignOf(const MorseTableEntries& table, char32_t character) {
    const auto code = Cp1252FromCodePoint(UpperCaseAscii(character));
    if (!code || *code >= table.size() || table[*code].empty()) {
        return nullptr;
    }
    return &table[*code];
}

void NoteUnencoded(std::vector<std::string>& unencoded, char32_t character) {
    if (character == '\r' || character == '\n') {
        return;
    }
    std::string text = EncodeUtf8(character);
    if (std::find(unencoded.begin(), unencoded.end(), text) == unencoded.end()) {
        unencoded.push_back(std::move(text));
    }
}

}  // namespace

void BuildMorseTable(MorseTableEntries& table) {
    for (const MorseSign& sign : kMorseSigns) {
        table[sign.Code] = sign.Units;
    }
}

const MorseTableEntries& SharedMorseTable() {
    static const MorseTableEntries table = [] {
        MorseTableEntries built{};
        BuildMorseTable(built);
        return built;
    }();
    return table;
}

MorseBitString BuildMorseBitString(const MorseTableEntries& table, std::string_view identUtf8) {
    MorseBitString result;
    for (char32_t character : DecodeUtf8(identUtf8)) {
        if (const std::string* sign = SignOf(table, character)) {
            result.Bits += *sign;
        } else {
            NoteUnencoded(result.Unencoded, character);
        }
        result.Bits += kCharacterGap;
    }
    result.FullLength = result.Bits.size();
    if (result.Bits.size() > kMorseUnitLimit) {
        result.Bits.resize(kMorseUnitLimit);
        result.Truncated = true;
    }
    return result;
}

std::vector<std::uint8_t> PackMorseUnits(std::string_view bits) {
    const std::string_view units = bits.substr(0, kMorseUnitLimit);
    std::vector<std::uint8_t> bytes((units.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == '1') {
            bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (0x80u >> (i % 8)));
        }
    }
    return bytes;
}

}  // namespace wendalux
