#include "core/morse_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

#include "core/file_io.h"

namespace wendalux {
namespace {

constexpr int kBitsPerSample = 16;
constexpr int kBytesPerSample = kBitsPerSample / 8;

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// One keyed stretch of count samples: the tone under its raised-cosine ramps.
void AppendTone(std::string& out, std::size_t count) {
    const std::size_t ramp =
        std::min<std::size_t>(kAudioSampleRate * kToneRampMs / 1000, count / 2);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = (static_cast<double>(i) + 0.5) / kAudioSampleRate;
        double envelope = 1;
        const std::size_t fromEdge = std::min(i, count - 1 - i);
        if (fromEdge < ramp) {
            envelope =
                0.5 * (1 - std::cos(std::numbers::pi * (static_cast<double>(fromEdge) + 0.5) /
                                    static_cast<double>(ramp)));
        }
        const double wave = std::sin(2 * std::numbers::pi * kToneFrequency * t);
        long sample = std::lround(kToneAmplitude * envelope * wave);
        if (sample == 0) {
            sample = wave < 0 ? -1 : 1;
        }
        AppendLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(sample)),
                           kBytesPerSample);
    }
}

}  // namespace

std::size_t SamplesPerUnit(int unitMs) {
    return static_cast<std::size_t>(kAudioSampleRate) * static_cast<std::size_t>(unitMs) / 1000;
}

std::string MorseWaveBytes(std::string_view units, int unitMs) {
    if (unitMs < kMinUnitMs || unitMs > kMaxUnitMs) {
        throw std::invalid_argument("unit length out of range");
    }
    const std::size_t perUnit = SamplesPerUnit(unitMs);
    const auto dataBytes = static_cast<std::uint32_t>(units.size() * perUnit * kBytesPerSample);
    std::string out;
    out.reserve(kWaveHeaderBytes + dataBytes);
    out += "RIFF";
    AppendLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    AppendLittleEndian(out, 16, 4);  // size of the format chunk
    AppendLittleEndian(out, 1, 2);   // PCM
    AppendLittleEndian(out, 1, 2);   // mono
    AppendLittleEndian(out, kAudioSampleRate, 4);
    AppendLittleEndian(out, kAudioSampleRate * kBytesPerSample, 4);  // bytes per second
    AppendLittleEndian(out, kBytesPerSample, 2);                     // bytes per frame
    AppendLittleEndian(out, kBitsPerSample, 2);
    out += "data";
    AppendLittleEndian(out, dataBytes, 4);
    for (std::size_t i = 0; i < units.size();) {
        const char unit = units[i];
        std::size_t run = 1;
        while (i + run < units.size() && units[i + run] == unit) {
            ++run;
        }
        if (unit == '1') {
            AppendTone(out, run * perUnit);
        } else {
            out.append(run * perUnit * kBytesPerSample, '\0');
        }
        i += run;
    }
    return out;
}

void WriteMorseWave(const std::filesystem::path& path, std::string_view units, int unitMs) {
    WriteFileAtomically(path, MorseWaveBytes(units, unitMs));
}

}  // namespace wendalux
