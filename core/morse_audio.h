#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace wendalux {

// The identification as sound: 16-bit mono PCM, a sine tone for every "1" unit, silence for
// every other unit. Each tone rises and falls along a raised cosine so that it does not click;
// every sample of a tone is at least 1 in magnitude, so silence is exactly the zero samples.
constexpr int kAudioSampleRate = 8000;  // Hz
constexpr double kToneFrequency = 700;  // Hz
constexpr int kToneRampMs = 5;
constexpr double kToneAmplitude = 16384;  // half of full scale
constexpr int kDefaultUnitMs = 80;
constexpr int kMinUnitMs = 2 * kToneRampMs;  // both ramps fit into the shortest tone
constexpr int kMaxUnitMs = 1000;
constexpr std::size_t kWaveHeaderBytes = 44;

// Samples in one unit of unitMs milliseconds.
std::size_t SamplesPerUnit(int unitMs);

// A RIFF/WAVE file of the units: the 44-byte header, then the samples, little-endian.
// unitMs must lie from kMinUnitMs to kMaxUnitMs (std::invalid_argument otherwise).
std::string MorseWaveBytes(std::string_view units, int unitMs);

// Writes MorseWaveBytes with WriteFileAtomically; throws FileError.
void WriteMorseWave(const std::filesystem::path& path, std::string_view units, int unitMs);

}  // namespace wendalux
