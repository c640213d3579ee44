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
#include "core/generator_state.h"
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

void ComputeInto(GeneratorState& state) {
    state.ReferenceFrequency = 25;
    state.OutputFrequency = 144.3;
    StoreSynthesizerData(state, ComputeSynthesizer(25, 1, 144.3));
}

const ImageInputs kInputs{25, 1, 144.3, kIdent, true, false};

// Everything the command-line tool does between reading and writing files.
void BM_WholeGenerationFromMemory(benchmark::State& run) {
    const std::string& text = TemplateText();
    const auto records = std::make_unique<TemplateRecords>();
    for (auto _ : run) {
        RecordsFromText(text, *records);
        benchmark::DoNotOptimize(
            HexFileBytes(GenerateImage(kInputs, std::move(*records), TemplatePath()).Records));
    }
}
BENCHMARK(BM_WholeGenerationFromMemory);

void BM_WholeGenerationFromFile(benchmark::State& run) {
    const std::filesystem::path path = TemplatePath();
    const auto records = std::make_unique<TemplateRecords>();
    for (auto _ : run) {
        LoadTemplate(path, *records);
        benchmark::DoNotOptimize(
            HexFileBytes(GenerateImage(kInputs, std::move(*records), path).Records));
    }
}
BENCHMARK(BM_WholeGenerationFromFile);

// "save HEX" as the window runs it: the records as read patched afresh and written atomically.
void BM_SaveHexFile(benchmark::State& run) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / "wendalux-bench-output.hex";
    const auto state = std::make_unique<GeneratorState>();
    BuildMorseTable(state->MorseTable);
    ComputeInto(*state);
    EncodeIdentification(*state, kIdent);
    state->IdentStatus = "ein";
    LoadTemplate(TemplatePath(), state->TemplateAsRead);
    for (auto _ : run) {
        benchmark::DoNotOptimize(
            SaveHexFile(*state, state->TemplateAsRead, TemplatePath(), output));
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
    const auto state = std::make_unique<GeneratorState>();
    BuildMorseTable(state->MorseTable);
    const std::string ident = run.range(0) == 0 ? kIdent : std::string(129, 'E');
    for (auto _ : run) {
        benchmark::DoNotOptimize(EncodeIdentification(*state, ident));
    }
}
BENCHMARK(BM_EncodeIdentification)->Arg(0)->Arg(1);

// Patching changes the records in place, so each round starts from a copy of the template.
void BM_PatchTemplate(benchmark::State& run) {
    const auto state = std::make_unique<GeneratorState>();
    RecordsFromText(TemplateText(), state->TemplateLines);
    const TemplateRecords pristine = state->TemplateLines;
    BuildMorseTable(state->MorseTable);
    ComputeInto(*state);
    EncodeIdentification(*state, kIdent);
    state->IdentStatus = "ein";
    for (auto _ : run) {
        state->TemplateLines = pristine;
        benchmark::DoNotOptimize(PatchTemplate(*state, TemplatePath()));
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
