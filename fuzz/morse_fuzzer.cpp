// The Morse encoder on arbitrary bytes as identification text (UTF-8, possibly invalid): the
// bit string follows the sign table, holds only units, is cut at 512 units exactly when longer;
// the packed bytes hold exactly the bit string's units, eight to a byte.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_codec.h"
#include "fuzz/fuzz_support.h"
#include "hexgen/morse.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;

constexpr std::size_t kUnitLimit = 512;

// The sign's units from the independent dot-and-dash table; empty for a character without one.
std::string SignOf(char32_t character) {
    if (character >= 'a' && character <= 'z') {
        character -= 'a' - 'A';
    }
    if (character == 0 || character >= 128) {
        return {};
    }
    return test_support::ExpandedUnits(static_cast<char>(character));
}

const MorseTableEntries& Table() {
    return SharedMorseTable();
}

void CheckTable() {
    std::size_t filled = 0;
    for (std::size_t code = 0; code < Table().size(); ++code) {
        const bool lowerCase = code >= 'a' && code <= 'z';
        const std::string sign = lowerCase ? std::string() : SignOf(static_cast<char32_t>(code));
        FUZZ_REQUIRE(Table()[code] == sign);
        filled += Table()[code].empty() ? 0 : 1;
    }
    FUZZ_REQUIRE(filled == test_support::MorseAlphabet().size());
}

struct ExpectedBits {
    std::string Bits;  // uncut
    std::vector<std::string> Unencoded;
};

// Every character adds its sign (if it has one) and the three units of the gap.
ExpectedBits ExpectedEncoding(std::string_view ident) {
    bool valid = true;
    const std::u32string characters = DecodeUtf8(ident, &valid);
    FUZZ_REQUIRE(valid == IsValidUtf8(ident));
    if (valid) {
        FUZZ_REQUIRE(characters == ValidCodePoints(ident));
    }
    ExpectedBits expected;
    for (char32_t character : characters) {
        if (const std::string sign = SignOf(character); !sign.empty()) {
            expected.Bits += sign;
        } else if (character != '\r' && character != '\n') {
            const std::string text = Utf8Of(character);
            if (std::find(expected.Unencoded.begin(), expected.Unencoded.end(), text) ==
                expected.Unencoded.end()) {
                expected.Unencoded.push_back(text);
            }
        }
        expected.Bits += "000";
    }
    return expected;
}

void CheckBitString(const MorseBitString& result, const ExpectedBits& expected) {
    FUZZ_REQUIRE(result.Bits.find_first_not_of("01") == std::string::npos);
    FUZZ_REQUIRE(result.Bits.size() <= kUnitLimit);
    FUZZ_REQUIRE(result.Truncated == (result.FullLength > kUnitLimit));
    FUZZ_REQUIRE(result.FullLength == expected.Bits.size());
    FUZZ_REQUIRE(result.Bits == expected.Bits.substr(0, kUnitLimit));
    FUZZ_REQUIRE(result.Unencoded == expected.Unencoded);
}

// Unit p (from 0) sits in byte p / 8 at bit 7 - p % 8; one byte for every eight units begun, the
// last one filled with 0.
void CheckPacking(std::string_view bits, const std::vector<std::uint8_t>& bytes) {
    const std::size_t units = std::min(bits.size(), kUnitLimit);
    FUZZ_REQUIRE(bytes.size() == (units + 7) / 8);
    for (std::size_t p = 0; p < bytes.size() * 8; ++p) {
        const bool set = (bytes[p / 8] >> (7 - p % 8)) & 1;
        FUZZ_REQUIRE(set == (p < units && bits[p] == '1'));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool tableChecked = (CheckTable(), true);
    (void)tableChecked;

    const std::string_view ident = AsText(data, size);
    const MorseBitString result = BuildMorseBitString(Table(), ident);
    CheckBitString(result, ExpectedEncoding(ident));

    CheckPacking(result.Bits, PackMorseUnits(result.Bits));

    // Packing reads any text: characters other than "1" count as 0, at most 512 units.
    CheckPacking(ident, PackMorseUnits(ident));
    return 0;
}
