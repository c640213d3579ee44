#include "core/text_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace wendalux {
namespace {

std::string RunIconv(const std::string& bytes) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto input = dir / "wendalux_cp1252_in.bin";
    std::ofstream(input, std::ios::binary) << bytes;
    const std::string command = "iconv -f CP1252 -t UTF-8 " + input.string();
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        pclose(pipe);
    }
    std::filesystem::remove(input);
    return output;
}

bool IsUnassigned(int byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

TEST(Cp1252, AgreesWithIconvForEveryAssignedByte) {
    if (std::system("command -v iconv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "iconv is not installed";
    }
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (!IsUnassigned(byte)) {
            bytes.push_back(static_cast<char>(byte));
        }
    }
    EXPECT_EQ(Utf8FromCp1252(bytes), RunIconv(bytes));
}

TEST(Cp1252, EveryByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t cp = CodePointFromCp1252(static_cast<unsigned char>(byte));
        ASSERT_EQ(Cp1252FromCodePoint(cp), static_cast<unsigned char>(byte)) << byte;
    }
    EXPECT_EQ(CodePointFromCp1252(0x80), U'\u20AC');  // not U+0080 as in Latin-1
    EXPECT_EQ(CodePointFromCp1252(0x9F), U'\u0178');
    EXPECT_EQ(CodePointFromCp1252(0xC4), U'\u00C4');
}

TEST(Cp1252, CharactersOutsideHaveNoCode) {
    EXPECT_FALSE(Cp1252FromCodePoint(U'\u0080').has_value());  // the euro's Latin-1 neighbour
    EXPECT_FALSE(Cp1252FromCodePoint(U'\u03A9').has_value());
    EXPECT_FALSE(Cp1252FromUtf8("QTH \xCE\xA9").has_value());
    EXPECT_EQ(Cp1252FromUtf8("\xE2\x82\xAC\xC3\x84"), std::string("\x80\xC4"));
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    bool valid = true;
    const std::u32string text = DecodeUtf8(
        "a\xFF"
        "b\xC3",
        &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(text, U"a\uFFFDb\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), U"\uFFFD");      // overlong
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD");  // surrogate
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("\xF0\x9F\x93\xBB")), "\xF0\x9F\x93\xBB");
}

}  // namespace
}  // namespace wendalux
