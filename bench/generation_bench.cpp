// The whole generation in process: template records, Morse table, synthesizer parameters,
// identification, patch and the HEX file's bytes with their checksums.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/patcher.h"
#include "hexgen/synthesizer.h"

namespace {

using namespace wendalux;

constexpr const char* kIdent = "VVV TEST";

// The sample template, or the one named by WENDALUX_BENCH_TEMPLATE.
std::filesystem::path TemplatePath() {
    const char* overridden = std::getenv("WENDALUX_BENCH_TEMPLATE");
    return overridden != nullptr ? overridden : WENDALUX_SAMPLE_TEMPLATE;
}

const std::string& TemplateText() {
    static const std::string text = ReadFileBytes(TemplatePath(), kMaxHexFileBytes);
    return text;
}

void RecordsFromText(const std::string& text, TemplateRecords& records) {
    std::vector<std::string> lines = SplitLines(text, kTemplateRecordCount);
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        records[n] = std::move(lines[n - 1]);
    }
}

const ImageInputs kInputs{.ReferenceFrequency = 25,
                          .CorrectionFactor = 1,
                          .OutputFrequency = 144.3,
                          .IdentText = kIdent,
                          .IdentEnabled = true,
                          .ExternalKeying = false};

PatchValues WorkedExampleValues() {
    const SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    PatchValues values;
    values.P1 = SynthesizerParameter("P1", data.P1);
    values.P2 = SynthesizerParameter("P2", data.P2);
    values.DividerCode = data.DividerCode;
    values.IdentEnabled = true;
    values.IdentBytes = PackMorseUnits(BuildMorseBitString(SharedMorseTable(), kIdent).Bits);
    return values;
}

// Everything the command-line tool does between reading and writing files.
void BM_WholeGenerationFromMemory(benchmark::State& run) {
    const std::string& text = TemplateText();
    const auto records = std::make_unique<TemplateRecords>();
    for (auto _ : run) {
        RecordsFromText(text, *records);
        benchmark::DoNotOptimize(
            HexFileBytes(GenerateImage(kInputs, *records, TemplatePath()).Records));
    }
}
BENCHMARK(BM_WholeGenerationFromMemory);

void BM_WholeGenerationFromFile(benchmark::State& run) {
    const std::filesystem::path path = TemplatePath();
    for (auto _ : run) {
        benchmark::DoNotOptimize(
            HexFileBytes(GenerateImage(kInputs, ReadTemplate(path), path).Records));
    }
}
BENCHMARK(BM_WholeGenerationFromFile);

// "save HEX": the records as read patched afresh and written atomically.
void BM_SaveHexFile(benchmark::State& run) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / "wendalux-bench-output.hex";
    const TemplateRecords records = ReadTemplate(TemplatePath());
    const PatchValues values = WorkedExampleValues();
    for (auto _ : run) {
        WriteImageFile(output, PatchRecords(records, values, TemplatePath()));
    }
    std::filesystem::remove(output);
}
BENCHMARK(BM_SaveHexFile)->Unit(benchmark::kMicrosecond);

void BM_ComputeSynthesizer(benchmark::State& run) {
    double frequency = 144.3;
    for (auto _ : run) {
        benchmark::DoNotOptimize(frequency);
        benchmark::DoNotOptimize(ComputeSynthesizer(25, 1, frequency));
    }
}
BENCHMARK(BM_ComputeSynthesizer);

// The exact figures every report shows: achieved frequency, its error and the PLL frequency.
void BM_ExactFrequencyFigures(benchmark::State& run) {
    const SynthesizerData data = ComputeSynthesizer(25, 1, 144.3);
    for (auto _ : run) {
        benchmark::DoNotOptimize(AchievedFrequency(data));
        benchmark::DoNotOptimize(FrequencyErrorHz(data, 144.3));
        benchmark::DoNotOptimize(PllFrequency(data));
    }
}
BENCHMARK(BM_ExactFrequencyFigures);

void BM_EncodeIdentification(benchmark::State& run) {
    MorseTableEntries table{};
    BuildMorseTable(table);
    const std::string ident = run.range(0) == 0 ? kIdent : std::string(129, 'E');
    for (auto _ : run) {
        const MorseBitString bits = BuildMorseBitString(table, ident);
        benchmark::DoNotOptimize(PackMorseUnits(bits.Bits));
    }
}
BENCHMARK(BM_EncodeIdentification)->Arg(0)->Arg(1);

void BM_PatchTemplate(benchmark::State& run) {
    TemplateRecords records;
    RecordsFromText(TemplateText(), records);
    const PatchValues values = WorkedExampleValues();
    for (auto _ : run) {
        benchmark::DoNotOptimize(PatchRecords(records, values, TemplatePath()));
    }
}
BENCHMARK(BM_PatchTemplate);

void BM_HexFileBytes(benchmark::State& run) {
    TemplateRecords records;
    RecordsFromText(TemplateText(), records);
    for (auto _ : run) {
        benchmark::DoNotOptimize(HexFileBytes(records));
    }
}
BENCHMARK(BM_HexFileBytes);

}  // namespace

int main(int argc, char** argv) {
    try {
        TemplateText();
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "wendalux_bench: %s\n(WENDALUX_BENCH_TEMPLATE names another template)\n",
                     error.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
