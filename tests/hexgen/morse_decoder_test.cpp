// The Morse units read back to text: what the encoder writes comes back, apart from letter
// case and characters without a sign.
#include "hexgen/morse_decoder.h"

#include <gtest/gtest.h>

#include "hexgen/morse.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

class MorseDecoder : public ::testing::Test {
  protected:
    MorseDecoder() { BuildMorseTable(table_); }

    MorseBitString Encode(std::string_view text) const { return BuildMorseBitString(table_, text); }
    DecodedMorse RoundTrip(std::string_view text) const {
        return DecodeMorseUnits(Encode(text).Bits);
    }

    MorseTableEntries table_{};
};

TEST_F(MorseDecoder, KnownTextsComeBack) {
    const struct {
        std::string Text;
        std::string Expected;
        std::string DotsAndDashes;
    } cases[] = {
        {"VVV TEST", "VVV TEST", "...- ...- ...- / - . ... -"},
        {"cq de qz7xa", "CQ DE QZ7XA", "-.-. --.- / -.. . / --.- --.. --... -..- .-"},
        {"A  B", "A  B", ".- / -..."},
        {"DL\xC3\x84"
         "1/P",
         "DL\xC2\xB7"
         "1\xC2\xB7P",
         "-.. .-.. .---- .--."},
        {"A! B", "A\xC2\xB7 B", ".- / -..."},  // the mark, then the blank
        {"\xC3\x84"
         "E",
         "\xC2\xB7"
         "E",
         "."},  // before the first sign
        {" E", " E", "."},
        {"E\r\nE",
         "E\xC2\xB7\xC2\xB7"
         "E",
         ". ."},            // a line break sends the gap alone
        {"E! ", "E", "."},  // gaps at the end are padding
        {"\xC2\xB7", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const DecodedMorse decoded = RoundTrip(c.Text);
        EXPECT_EQ(decoded.Text, c.Expected) << c.Text;
        EXPECT_EQ(decoded.DotsAndDashes, c.DotsAndDashes) << c.Text;
        EXPECT_FALSE(decoded.LastCharacterCut) << c.Text;
    }
}

TEST_F(MorseDecoder, EverySignComesBackAndShowsItsDotsAndDashes) {
    for (const char sign : MorseAlphabet()) {
        if (sign == ' ') {
            continue;
        }
        const std::string text = std::string("E") + sign + "E";
        const DecodedMorse decoded = RoundTrip(text);
        EXPECT_EQ(decoded.Text, text);
        EXPECT_EQ(decoded.DotsAndDashes, ". " + std::string(DotsAndDashes(sign)) + " .");
        EXPECT_EQ(decoded.Units, "1000" + ExpandedUnits(sign) + "0001");
    }
}

// Every text of up to six characters from signs, blanks and characters without a sign: the
// decoded text encodes to the same units and holds the same signs; where fewer than four
// characters without a sign stand together, each before the blanks of its gap, it is the text
// itself in upper case.
TEST_F(MorseDecoder, EveryShortTextComesBackUpToTheOrderInsideGaps) {
    const std::string pieces[] = {"e", "T", " ", "!", "\xC3\x84"};
    const std::string mark = kNoSignMark;
    std::vector<std::size_t> digits(6, 0);
    for (std::size_t length = 0; length <= digits.size(); ++length) {
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < length; ++i) {
            combinations *= std::size(pieces);
        }
        for (std::size_t number = 0; number < combinations; ++number) {
            std::string text;
            std::string expected;
            std::string signs;
            std::size_t value = number;
            for (std::size_t i = 0; i < length; ++i) {
                const std::string& piece = pieces[value % std::size(pieces)];
                value /= std::size(pieces);
                text += piece;
                const bool sign = piece == "e" || piece == "T";
                expected +=
                    sign ? std::string(1, piece == "e" ? 'E' : 'T') : (piece == " " ? " " : mark);
                if (sign) {
                    signs += piece == "e" ? 'E' : 'T';
                }
            }
            const MorseBitString encoded = Encode(text);
            const DecodedMorse decoded = DecodeMorseUnits(encoded.Bits);
            std::string decodedSigns;
            for (const char c : decoded.Text) {
                if (c == 'E' || c == 'T') {
                    decodedSigns += c;
                }
            }
            EXPECT_EQ(decodedSigns, signs) << text;
            const std::string again = Encode(decoded.Text).Bits;
            EXPECT_EQ(again.substr(0, again.find_last_of('1') + 1), decoded.Units) << text;

            // the exact form: trailing gaps dropped, marks before blanks, fewer than four marks
            while (!expected.empty() && (expected.back() == ' ' || expected.ends_with(mark))) {
                expected.resize(expected.size() - (expected.back() == ' ' ? 1 : mark.size()));
            }
            bool canonical = true;
            std::size_t marksInRun = 0;
            bool blankSeen = false;
            for (std::size_t i = 0; i < expected.size();) {
                if (expected.compare(i, mark.size(), mark) == 0) {
                    canonical = canonical && !blankSeen && ++marksInRun < 4;
                    i += mark.size();
                    continue;
                }
                if (expected[i] == ' ') {
                    blankSeen = true;
                } else {
                    marksInRun = 0;
                    blankSeen = false;
                }
                ++i;
            }
            if (canonical) {
                EXPECT_EQ(decoded.Text, expected) << text;
            }
        }
    }
}

TEST_F(MorseDecoder, CutIdentificationsDecodeAsFarAsComplete) {
    const struct {
        std::string Text;
        std::string Expected;
        bool Cut;
    } cases[] = {
        {std::string(128, 'E'), std::string(128, 'E'), false},       // exactly 512 units
        {std::string(129, 'E'), std::string(128, 'E'), false},       // the 129th wholly cut off
        {std::string(40, '0'), std::string(23, '0'), true},          // cut inside the 24th
        {std::string(127, 'E') + "T", std::string(127, 'E'), true},  // "111" cut to "1"
    };
    for (const auto& c : cases) {
        const DecodedMorse decoded = RoundTrip(c.Text);
        EXPECT_EQ(decoded.Text, c.Expected) << c.Text.size();
        EXPECT_EQ(decoded.LastCharacterCut, c.Cut) << c.Text.size();
    }
}

TEST(MorseUnits, BytesGiveTheirBitsFirstBitFirstAndOddPatternsAreMarked) {
    EXPECT_EQ(UnitsFromBytes({0xAB, 0x80, 0x01}), "101010111000000000000001");
    EXPECT_EQ(UnitsFromBytes({}), "");
    const DecodedMorse odd = DecodeMorseUnits("11000100101111");  // tone of 2, gap of 2, tone of 4
    EXPECT_EQ(odd.Text, std::string(kUnreadableMark) + kUnreadableMark);
    const DecodedMorse gap = DecodeMorseUnits("10000100000001");  // gaps of 4 and 7
    EXPECT_EQ(gap.Text, std::string("E") + kUnreadableMark + "E E");
}

}  // namespace
}  // namespace wendalux
