// The settings file: arbitrary bytes read as init.txt, written again and read back, must give
// the same four values; settings made of arbitrary texts survive writing and reading; the file is
// Windows-1252 exactly when every character has a Windows-1252 code, else UTF-8 with a mark.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/number_parser.h"
#include "core/settings_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using wendalux::Settings;
using namespace wendalux::fuzz;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::filesystem::path kPath = "init.txt";

std::vector<const std::string*> Texts(const Settings& settings) {
    return {&settings.FrequencyText, &settings.CorrectionText, &settings.IdentText};
}

bool HasLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

bool NeedsUtf8(const Settings& settings) {
    for (const std::string* text : Texts(settings)) {
        for (char32_t codePoint : ValidCodePoints(*text)) {
            if (!Cp1252ByteOf(codePoint)) {
                return true;
            }
        }
    }
    return false;
}

std::string Cp1252Of(std::string_view utf8) {
    std::string out;
    for (char32_t codePoint : ValidCodePoints(utf8)) {
        out += static_cast<char>(*Cp1252ByteOf(codePoint));
    }
    return out;
}

bool SameValues(const Settings& a, const Settings& b) {
    return a.ReferenceFrequency == b.ReferenceFrequency && a.FrequencyText == b.FrequencyText &&
           a.CorrectionText == b.CorrectionText && a.IdentText == b.IdentText;
}

// Line 1 is a space or a minus sign, the magnitude, a space; the magnitude in plain decimal
// notation has no trailing zeros after the point and no point when whole.
void CheckReferenceLine(std::string_view line, double reference) {
    FUZZ_REQUIRE(line.size() >= 3);
    FUZZ_REQUIRE(line.front() == (reference < 0 ? '-' : ' '));
    FUZZ_REQUIRE(line.back() == ' ');
    const std::string_view magnitude = line.substr(1, line.size() - 2);
    FUZZ_REQUIRE(magnitude.find_first_of(" \t\r\n") == magnitude.npos);
    FUZZ_REQUIRE(magnitude.front() != '-' && magnitude.front() != '+');
    FUZZ_REQUIRE(SameBits(wendalux::ParseNumber(magnitude), std::fabs(reference)));
    const bool plainDecimal = magnitude.find_first_not_of("0123456789.") == magnitude.npos;
    if (plainDecimal && magnitude.find('.') != magnitude.npos) {
        FUZZ_REQUIRE(magnitude.back() != '0' && magnitude.back() != '.');
    }
}

// The written bytes: four lines ending in CR LF, line 1 the reference, then the three texts,
// in Windows-1252 when possible and else as UTF-8 behind a byte-order mark.
void CheckWrittenBytes(const Settings& settings, std::string_view bytes) {
    const bool utf8 = NeedsUtf8(settings);
    FUZZ_REQUIRE(bytes.starts_with(kByteOrderMark) == utf8);
    const std::string referenceLine = wendalux::FormatReferenceLine(settings.ReferenceFrequency);
    CheckReferenceLine(referenceLine, settings.ReferenceFrequency);
    std::string expected = referenceLine + "\r\n";
    for (const std::string* text : Texts(settings)) {
        expected += (utf8 ? *text : Cp1252Of(*text)) + "\r\n";
    }
    FUZZ_REQUIRE(bytes == (utf8 ? std::string(kByteOrderMark) + expected : expected));
}

// Writes the settings, reads them back and writes them once more.
void CheckRoundTrip(const Settings& settings) {
    for (const std::string* text : Texts(settings)) {
        FUZZ_REQUIRE(IsValidUtf8(*text));
        FUZZ_REQUIRE(!HasLineEnd(*text));
    }
    FUZZ_REQUIRE(!std::isnan(settings.ReferenceFrequency));
    const std::string bytes = wendalux::SettingsFileBytes(settings);
    CheckWrittenBytes(settings, bytes);
    const Settings reread = wendalux::ParseSettingsBytes(bytes, kPath);
    FUZZ_REQUIRE(SameValues(reread, settings));
    FUZZ_REQUIRE(wendalux::SettingsFileBytes(reread) == bytes);
}

// Each text is its line decoded: Windows-1252 without a mark, UTF-8 behind one.
void CheckDecodedTexts(std::string_view bytes, const Settings& settings) {
    const bool utf8 = bytes.starts_with(kByteOrderMark);
    const std::vector<std::string> lines =
        ModelLines(bytes.substr(utf8 ? kByteOrderMark.size() : 0), 4);
    const std::vector<const std::string*> texts = Texts(settings);
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const std::string& line = lines[n + 1];
        if (!utf8) {
            FUZZ_REQUIRE(*texts[n] == Utf8FromCp1252Bytes(line));
        } else if (IsValidUtf8(line)) {
            FUZZ_REQUIRE(*texts[n] == line);
        }
    }
}

void CheckFileBytes(std::string_view bytes) {
    const std::size_t lineCount =
        ModelLines(bytes.substr(bytes.starts_with(kByteOrderMark) ? 3 : 0), 4).size();
    Settings settings;
    try {
        settings = wendalux::ParseSettingsBytes(bytes, kPath);
    } catch (const wendalux::FileError& error) {
        FUZZ_REQUIRE(lineCount < 4);
        FUZZ_REQUIRE(error.path() == kPath);
        return;
    }
    FUZZ_REQUIRE(lineCount == 4);
    CheckDecodedTexts(bytes, settings);
    CheckRoundTrip(settings);
}

// Valid UTF-8 without line ends, made from whatever bytes the fuzzer chose.
std::string ConsumeText(FuzzedDataProvider& provider) {
    std::u32string codePoints = ValidCodePoints(provider.ConsumeRandomLengthString(80));
    std::erase_if(codePoints, [](char32_t c) { return c == '\r' || c == '\n'; });
    return Utf8Of(codePoints);
}

void CheckChosenSettings(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    Settings settings;
    settings.ReferenceFrequency = std::bit_cast<double>(provider.ConsumeIntegral<std::uint64_t>());
    if (std::isnan(settings.ReferenceFrequency)) {
        settings.ReferenceFrequency = provider.ConsumeFloatingPoint<double>();
    }
    if (std::isnan(settings.ReferenceFrequency)) {
        settings.ReferenceFrequency = 0;
    }
    settings.FrequencyText = ConsumeText(provider);
    settings.CorrectionText = ConsumeText(provider);
    settings.IdentText = ConsumeText(provider);
    CheckRoundTrip(settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckFileBytes(AsText(data, size));
    CheckChosenSettings(data, size);
    return 0;
}
