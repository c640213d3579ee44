// Writes the seed corpus of the trace fuzz target from real runs on the simulated board: the
// sample firmware as it is, with external keying and at 27 MHz, under each fault, and the test
// images of faulty programs (tests/sim/images). Run it again after a change of the board, the
// firmware or the trace format:
//
//   cmake --build build/release --target make_trace_corpus
//   build/release/fuzz/make_trace_corpus fuzz/corpus/trace
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"
#include "cli/simulation.h"
#include "fuzz/trace_input.h"

namespace {

namespace fs = std::filesystem;
using namespace wendalux;

// A seed holds at most this many events: enough for a set-up, a check and the keying.
constexpr std::size_t kSeedEvents = 7000;

struct Seed {
    const char* Name;
    std::string Image;
    std::vector<std::string> Arguments;
};

void Generate(const fs::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"-C", folder.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const std::vector<std::string_view> views(all.begin(), all.end());
    if (cli::RunCli(views) != 0) {
        throw std::runtime_error("generating " + arguments.back() + " failed");
    }
}

void WriteSeed(const fs::path& folder, const fs::path& corpus, const Seed& seed) {
    std::vector<std::string> all = {"-C", folder.string(), "simulate", seed.Image};
    all.insert(all.end(), seed.Arguments.begin(), seed.Arguments.end());
    const std::vector<std::string_view> views(all.begin(), all.end());
    cli::SimulatorPaths paths;
    paths.Gpsim = WENDALUX_GPSIM;
    paths.BoardModule = WENDALUX_BOARD_MODULE;
    const cli::SimulationResult result = cli::SimulateImage(cli::ParseArguments(views), paths);
    const std::string bytes = fuzz::EncodeTrace(result.Run, result.CrystalMhz > 26,
                                                !result.KeyInput.empty(), kSeedEvents);
    std::ofstream(corpus / seed.Name, std::ios::binary) << bytes;
    std::printf("%s: %zu bytes\n", seed.Name, bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path corpus = argv[1];
    const fs::path folder = fs::temp_directory_path() / "wendalux-trace-corpus";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directories(corpus);
    for (const char* name : {"init.txt", "Wendalux.txt"}) {
        fs::copy_file(fs::path(WENDALUX_DATA_DIR) / name, folder / name);
    }
    for (const char* name : {"endless_transfer", "key_and_clocks", "long_silence", "osccal_bit0"}) {
        fs::copy_file(fs::path(WENDALUX_TEST_IMAGES_DIR) / (std::string(name) + ".hex"),
                      folder / (std::string(name) + ".hex"));
    }
    Generate(folder, {"-o", "sample.hex"});
    Generate(folder, {"--external-key", "-o", "external.hex"});
    Generate(folder, {"--reference", "27", "-o", "reference27.hex"});
    const Seed seeds[] = {
        {"sample", "sample.hex", {}},
        {"external_key", "external.hex", {"--seconds", "3"}},
        {"reference_27", "reference27.hex", {"--reference", "27", "--seconds", "35"}},
        {"no_answer", "sample.hex", {"--fault", "no-answer", "--seconds", "5"}},
        {"sda_low", "sample.hex", {"--fault", "sda-low", "--seconds", "5"}},
        {"no_lock", "sample.hex", {"--fault", "no-lock", "--seconds", "5"}},
        {"upset", "sample.hex", {"--fault", "upset=3", "--seconds", "6"}},
        {"endless_transfer", "endless_transfer.hex", {"--seconds", "0.2"}},
        {"key_and_clocks", "key_and_clocks.hex", {"--seconds", "1"}},
        {"long_silence", "long_silence.hex", {"--seconds", "105"}},
        {"osccal_bit0", "osccal_bit0.hex", {"--seconds", "0.1"}},
    };
    for (const Seed& seed : seeds) {
        WriteSeed(folder, corpus, seed);
    }
    fs::remove_all(folder);
    return 0;
}
