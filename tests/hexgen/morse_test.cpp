#include "hexgen/morse.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace wendalux {
namespace {

class Morse : public testing::Test {
  protected:
    Morse() { BuildMorseTable(state.MorseTable); }

    std::string HexBytes() const {
        std::string out;
        for (std::size_t k = 1; k < state.MorseHex.size() && !state.MorseHex[k].empty(); ++k) {
            out += (out.empty() ? "" : " ") + state.MorseHex[k];
        }
        return out;
    }

    GeneratorState state;
};

TEST_F(Morse, TableHoldsTheFortyFourSignsAndNothingElse) {
    int filled = 0;
    for (const std::string& entry : state.MorseTable) {
        filled += entry.empty() ? 0 : 1;
    }
    EXPECT_EQ(filled, 44);
    EXPECT_EQ(state.MorseTable['V'], "101010111");
    EXPECT_EQ(state.MorseTable['0'], "1110111011101110111");
    EXPECT_EQ(state.MorseTable[' '], "0");
    EXPECT_EQ(state.MorseTable['='], "1110101010111");
    EXPECT_TRUE(state.MorseTable['a'].empty());
    EXPECT_TRUE(state.MorseTable['/'].empty());
    EXPECT_TRUE(state.MorseTable[128].empty());
}

TEST_F(Morse, EverySignMatchesTheDotsAndDashesOfTheCode) {
    for (int code = 0; code < 129; ++code) {
        const bool inAlphabet =
            code != 0 && code < 128 &&
            test_support::MorseAlphabet().find(static_cast<char>(code)) != std::string_view::npos;
        const std::string expected =
            inAlphabet ? test_support::ExpandedUnits(static_cast<char>(code)) : std::string();
        EXPECT_EQ(state.MorseTable[static_cast<std::size_t>(code)], expected) << "code " << code;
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
        const MorseBitString bits = EncodeIdentification(state, c.Text);
        if (c.Units != 0) {
            EXPECT_EQ(bits.Bits.size(), c.Units) << c.Text;
        }
        EXPECT_FALSE(bits.Truncated) << c.Text;
        EXPECT_EQ(HexBytes(), c.Bytes) << c.Text;
    }
    EXPECT_EQ(EncodeIdentification(state, "A B").Bits, "101110000000111010101000");
    EXPECT_EQ(state.MorseBytes[0], 0);
}

TEST_F(Morse, CutsAt512UnitsExactly) {
    const MorseBitString exact = EncodeIdentification(state, std::string(128, 'E'));
    EXPECT_EQ(exact.Bits.size(), 512u);
    EXPECT_FALSE(exact.Truncated);
    EXPECT_EQ(state.MorseHex[64], "88");
    EXPECT_EQ(state.MorseHex[1], "88");

    const MorseBitString cut = EncodeIdentification(state, std::string(129, 'E'));
    EXPECT_EQ(cut.Bits.size(), 512u);
    EXPECT_EQ(cut.FullLength, 516u);
    EXPECT_TRUE(cut.Truncated);
    EXPECT_EQ(state.MorseHex[64], "88");
    EXPECT_TRUE(state.MorseHex[65].empty());

    const MorseBitString zeros23 = EncodeIdentification(state, std::string(23, '0'));
    EXPECT_EQ(zeros23.Bits.size(), 506u);
    EXPECT_FALSE(zeros23.Truncated);
    EXPECT_EQ(state.MorseHex[64], "00");

    const MorseBitString zeros24 = EncodeIdentification(state, std::string(24, '0'));
    EXPECT_EQ(zeros24.FullLength, 528u);
    EXPECT_TRUE(zeros24.Truncated);
    EXPECT_EQ(state.MorseHex[64], "3B");
}

TEST_F(Morse, AShorterIdentificationLeavesNoTraceOfALongerOne) {
    EncodeIdentification(state, "VVV TEST DE QZ7XA");
    EncodeIdentification(state, "E");
    EXPECT_EQ(HexBytes(), "80");
    for (std::size_t k = 2; k < state.MorseHex.size(); ++k) {
        EXPECT_TRUE(state.MorseHex[k].empty()) << k;
        EXPECT_EQ(state.MorseBytes[k], 0) << k;
    }
}

TEST_F(Morse, CharactersWithoutASignAddOnlyTheGapAndAreReported) {
    // Ä (code 196), the euro sign (128), Ω (no Windows-1252 code), "!" (no entry)
    const MorseBitString bits = EncodeIdentification(state,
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
    EXPECT_TRUE(EncodeIdentification(state, "A\r\nB").Unencoded.empty());
}

TEST(MorsePacking, BitsArePlacedMostSignificantFirst) {
    MorseByteArray bytes{};
    MorseHexArray hex{};
    PackMorseBits("1", bytes, hex);
    EXPECT_EQ(bytes[1], 0x80);
    EXPECT_EQ(hex[1], "80");
    PackMorseBits("000000001", bytes, hex);
    EXPECT_EQ(hex[1], "00");
    EXPECT_EQ(hex[2], "80");
    EXPECT_TRUE(hex[3].empty());
    EXPECT_TRUE(hex[0].empty());
}

}  // namespace
}  // namespace wendalux
