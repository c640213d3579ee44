#pragma once

// Shared by the fuzz targets: the property check and small models of the formats that the
// targets compare the generator against (line ends, UTF-8, Windows-1252, the form of an Intel HEX
// record). The models are written from the format rules, not from the generator's code; the
// Intel HEX record form and checksum and the Morse signs come from the oracles in tests/support.

#include <iconv.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/template_model.h"
#include "tests/support/test_support.h"

namespace wendalux::fuzz {

using test_support::HasCorrectChecksum;

// libFuzzer takes an abort for a finding. The replay build (WENDALUX_FUZZ_REPLAY, see
// replay_main.cpp) exits instead, so that the targets' static scratch files are removed.
[[noreturn]] inline void FailProperty(const char* property, const char* file, int line) {
    std::fprintf(stderr, "\n==== property violated: %s\n==== at %s:%d\n", property, file, line);
    std::fflush(stderr);
#ifdef WENDALUX_FUZZ_REPLAY
    std::exit(1);
#else
    std::abort();
#endif
}

// An explicit check that stays in every build type (assert would vanish with NDEBUG).
#define FUZZ_REQUIRE(condition)                                             \
    do {                                                                    \
        if (!(condition)) {                                                 \
            ::wendalux::fuzz::FailProperty(#condition, __FILE__, __LINE__); \
        }                                                                   \
    } while (false)

// A folder for the targets' scratch files: TMPDIR, else the memory file system when there is
// one (the command-line target writes and syncs files at every run), else the system's.
inline std::filesystem::path ScratchFolder() {
    if (const char* folder = std::getenv("TMPDIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

// Sends the sanitizers' reports to fd, where a sanitizer runtime is linked in (the libFuzzer
// build, the sanitizer build of the replay); a no-op in a build without one.
inline void SendSanitizerReportsTo(int fd) {
    if (__sanitizer_set_report_fd != nullptr) {
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    }
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Equal as bit patterns: tells -0 from 0 (a NaN never reaches the callers).
inline bool SameBits(double a, double b) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Lines end with CR LF, CR alone, LF alone or the end of the text; a final line end opens no
// further line.
inline std::vector<std::string> ModelLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size() && lines.size() < maxLines) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
            ++i;
        }
        lines.emplace_back(text.substr(start, i - start));
        if (i < text.size()) {
            const bool crLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            i += crLf ? 2 : 1;
        }
    }
    return lines;
}

// ---- UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF)

// Reads one code point at i; false (i unchanged) when no valid sequence starts there.
inline bool ReadUtf8CodePoint(std::string_view text, std::size_t& i, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        codePoint = lead;
        ++i;
        return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return false;
    }
    for (int k = 1; k < length; ++k) {
        if (k > 1 && (byte(i + k) & 0xC0) != 0x80) {
            return false;
        }
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return true;
}

inline bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t ignored = 0;
    while (i < text.size()) {
        if (!ReadUtf8CodePoint(text, i, ignored)) {
            return false;
        }
    }
    return true;
}

// The valid sequences of text in order; bytes that start no valid sequence are dropped.
inline std::u32string ValidCodePoints(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t codePoint = 0;
        if (ReadUtf8CodePoint(text, i, codePoint)) {
            out.push_back(codePoint);
        } else {
            ++i;
        }
    }
    return out;
}

inline std::string Utf8Of(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

inline std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (char32_t codePoint : text) {
        out += Utf8Of(codePoint);
    }
    return out;
}

// ---- Windows-1252: Latin-1 except 0x80 to 0x9F; the five unassigned bytes of that range
// stand for the C1 control of the same value.

// Bytes 0x80 to 0x9F as the C library's own CP1252 converter reads them, not a copy of the
// generator's table; the five bytes the converter refuses keep their C1 control.
inline const std::array<char32_t, 32>& Cp1252From80() {
    static const std::array<char32_t, 32> table = [] {
        std::array<char32_t, 32> built{};
        const iconv_t converter = iconv_open("UTF-32LE", "CP1252");
        FUZZ_REQUIRE(converter != reinterpret_cast<iconv_t>(-1));
        for (unsigned k = 0; k < built.size(); ++k) {
            char byte = static_cast<char>(0x80 + k);
            unsigned char unit[4] = {};
            char* in = &byte;
            char* out = reinterpret_cast<char*>(unit);
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof unit;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            const bool converted =
                iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
            built[k] = converted ? static_cast<char32_t>(unit[0] | unit[1] << 8 | unit[2] << 16 |
                                                         static_cast<unsigned>(unit[3]) << 24)
                                 : static_cast<char32_t>(0x80 + k);
        }
        iconv_close(converter);
        return built;
    }();
    return table;
}

inline char32_t CodePointOfCp1252Byte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? Cp1252From80()[byte - 0x80] : byte;
}

inline std::optional<unsigned char> Cp1252ByteOf(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (unsigned k = 0; k < Cp1252From80().size(); ++k) {
        if (Cp1252From80()[k] == codePoint) {
            return static_cast<unsigned char>(0x80 + k);
        }
    }
    return std::nullopt;
}

inline std::string Utf8FromCp1252Bytes(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        out += Utf8Of(CodePointOfCp1252Byte(static_cast<unsigned char>(c)));
    }
    return out;
}

// ---- Intel HEX: the form of a record, from the shared model

using test_support::ChecksumFitsPairs;
using test_support::ChecksumPairsAreHex;
using test_support::HexDigitValue;
using test_support::IsUpperHexDigit;
using test_support::IsWellFormedRecord;
using test_support::TwoUpperHexDigits;

}  // namespace wendalux::fuzz
