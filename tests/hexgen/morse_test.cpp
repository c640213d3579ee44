#include "hexgen/morse.h"

#include <gtest/gtest.h>

#include "core/hex_text.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

class Morse : public testing::Test {
  protected:
    Morse() { BuildMorseTable(table); }

    // Encodes on the test's own table and packs the units, as the generation does.
    MorseBitString Encode(std::string_view text) {
        MorseBitString bits = BuildMorseBitString(table, text);
        bytes = PackMorseUnits(bits.Bits);
        return bits;
    }

    std::string HexBytes() const {
        std::string out;
        for (const std::uint8_t byte : bytes) {
            out += (out.empty() ? "" : " ") + HexText(byte, 2);
        }
        return out;
    }

    MorseTableEntries table{};
    std::vector<std::uint8_t> bytes;
};

TEST_F(Morse, TableHoldsTheFortyFourSignsAndNothingElse) {
    int filled = 0;
    for (const std::string& entry : table) {
        filled += entry.empty() ? 0 : 1;
    }
    EXPECT_EQ(filled, 44);
    EXPECT_EQ(table['V'], "101010111");
    EXPECT_EQ(table['0'], "1110111011101110111");
    EXPECT_EQ(table[' '], "0");
    EXPECT_EQ(table['='], "1110101010111");
    EXPECT_TRUE(table['a'].empty());
    EXPECT_TRUE(table['/'].empty());
    EXPECT_TRUE(table[128].empty());
}

TEST_F(Morse, EverySignMatchesTheDotsAndDashesOfTheCode) {
    for (int code = 0; code < 129; ++code) {
        const bool inAlphabet =
            code != 0 && code < 128 &&
            test_support::MorseAlphabet().find(static_cast<char>(code)) != std::string_view::npos;
        const std::string expected =
            inAlphabet ? test_support::ExpandedUnits(static_cast<char>(code)) : std::string();
        EXPECT_EQ(table[static_cast<std::size_t>(code)], expected) << "code " << code;
    }
}

TEST_F(Morse, PacksTheKnownIdentifications) {
    const struct {
        const char* Text;
        std::size_t Units;
        const char* Bytes;
    } cases[] = {
        {"VVV TEST", 64, "AB 8A B8 AB 80 E2 2A 38"},
        {"E", 4, "80"},
        {"VVV", 36, "AB 8A B8 AB 80"},
        {"vvv", 36, "AB 8A B8 AB 80"},
        {"A B", 24, "B8 0E A8"},
        {"A!B", 23, "B8 1D 50"},
        {"a  b", 0, "B8 00 EA 80"},
        {"", 0, ""},
        {"A\r\nB", 26, "B8 03 AA 00"},  // a line break adds "000" twice
    };
    for (const auto& c : cases) {
        const MorseBitString bits = Encode(c.Text);
        if (c.Units != 0) {
            EXPECT_EQ(bits.Bits.size(), c.Units) << c.Text;
        }
        EXPECT_FALSE(bits.Truncated) << c.Text;
        EXPECT_EQ(HexBytes(), c.Bytes) << c.Text;
    }
    EXPECT_EQ(Encode("A B").Bits, "101110000000111010101000");
}

TEST_F(Morse, CutsAt512UnitsExactly) {
    const MorseBitString exact = Encode(std::string(128, 'E'));
    EXPECT_EQ(exact.Bits.size(), 512u);
    EXPECT_FALSE(exact.Truncated);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(64, 0x88));

    const MorseBitString cut = Encode(std::string(129, 'E'));
    EXPECT_EQ(cut.Bits.size(), 512u);
    EXPECT_EQ(cut.FullLength, 516u);
    EXPECT_TRUE(cut.Truncated);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(64, 0x88));

    const MorseBitString zeros23 = Encode(std::string(23, '0'));
    EXPECT_EQ(zeros23.Bits.size(), 506u);
    EXPECT_FALSE(zeros23.Truncated);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[63], 0x00);

    const MorseBitString zeros24 = Encode(std::string(24, '0'));
    EXPECT_EQ(zeros24.FullLength, 528u);
    EXPECT_TRUE(zeros24.Truncated);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[63], 0x3B);
}

TEST_F(Morse, CharactersWithoutASignAddOnlyTheGapAndAreReported) {
    // Ä (code 196), the euro sign (128), Ω (no Windows-1252 code), "!" (no entry)
    const MorseBitString bits = Encode(
        "E\xC3\x84\xE2\x82\xAC\xCE\xA9!\xC3\xA4"
        "E!");
    EXPECT_EQ(bits.Bits,
              "1000"
              "000"
              "000"
              "000"
              "000"
              "000"
              "1000"
              "000");
    const std::vector<std::string> expected = {"\xC3\x84", "\xE2\x82\xAC", "\xCE\xA9", "!",
                                               "\xC3\xA4"};
    EXPECT_EQ(bits.Unencoded, expected);
    EXPECT_TRUE(Encode("A\r\nB").Unencoded.empty());
}

TEST(MorsePacking, BitsArePlacedMostSignificantFirstOneByteForEachEightBegun) {
    EXPECT_EQ(PackMorseUnits("1"), std::vector<std::uint8_t>{0x80});
    EXPECT_EQ(PackMorseUnits("000000001"), (std::vector<std::uint8_t>{0x00, 0x80}));
    EXPECT_EQ(PackMorseUnits("11111111"), std::vector<std::uint8_t>{0xFF});
    EXPECT_TRUE(PackMorseUnits("").empty());
    EXPECT_EQ(PackMorseUnits(std::string(600, '1')).size(), 64u);  // only 512 units count
}

}  // namespace
}  // namespace wendalux
