#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendalux {

// Windows-1252 is Latin-1 except bytes 0x80 to 0x9F. The five bytes that Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so that
// every byte and every such character round-trips.
char32_t CodePointFromCp1252(unsigned char byte);
std::optional<unsigned char> Cp1252FromCodePoint(char32_t codePoint);

// UTF-8 decoding; an invalid sequence becomes U+FFFD and clears *valid when given.
std::u32string DecodeUtf8(std::string_view utf8, bool* valid = nullptr);
std::string EncodeUtf8(std::u32string_view text);
std::string EncodeUtf8(char32_t codePoint);

std::string Utf8FromCp1252(std::string_view bytes);
// Nullopt when a character has no Windows-1252 code.
std::optional<std::string> Cp1252FromUtf8(std::string_view utf8);

}  // namespace wendalux
