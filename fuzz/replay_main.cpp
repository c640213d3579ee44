// The main of a fuzz target in the ordinary build, where there is no libFuzzer: it calls the
// target's LLVMFuzzerTestOneInput once for every file named on the command line and for every
// file of every folder named there (not recursively, in name order), each from a heap buffer of
// exactly its size, as libFuzzer hands inputs over. Like libFuzzer, it stops at the first
// failing input, and names it: a violated property ends the program with exit status 1 (built
// with WENDALUX_FUZZ_REPLAY, FailProperty exits instead of aborting, so that the targets' static
// scratch folders are removed), and so does an abort of the code under test or of a sanitizer,
// through the handler below, so that CTest sees a failure and not a crash. Without any input to
// run it fails too, so that a mistyped or emptied corpus folder cannot pass unnoticed.
//
//   fuzz_replay_TARGET PATH...

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The input being run, for the abort handler; set before each call.
const char* currentInput = nullptr;

void WriteToStandardError(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

void NameCurrentInput(const char* what) {
    if (currentInput != nullptr) {
        WriteToStandardError("==== fuzz replay: ");
        WriteToStandardError(what);
        WriteToStandardError(" while running ");
        WriteToStandardError(currentInput);
        WriteToStandardError("\n");
    }
}

extern "C" void OnAbort(int) {
    NameCurrentInput("aborted");
    ::_exit(1);
}

// A target left through exit (a violated property) in the middle of an input.
extern "C" void OnExit() {
    NameCurrentInput("stopped");
}

std::vector<fs::path> InputsOf(const fs::path& argument) {
    if (!fs::is_directory(argument)) {
        return {argument};
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argument)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool Replay(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(stream),
                                  std::istreambuf_iterator<char>()};
    // A buffer of exactly the input's size, so that AddressSanitizer sees a read beyond it.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    const std::string name = file.string();
    currentInput = name.c_str();
    const int result = LLVMFuzzerTestOneInput(data.get(), bytes.size());
    currentInput = nullptr;
    // 0, or -1 for an input the target does not want in its corpus; other values are reserved.
    if (result != 0 && result != -1) {
        std::fprintf(stderr, "fuzz replay: %s returned %d\n", name.c_str(), result);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = OnAbort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
    std::atexit(OnExit);

    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path argument = argv[i];
        if (!fs::exists(argument)) {
            std::fprintf(stderr, "fuzz replay: %s does not exist\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : InputsOf(argument)) {
            if (!Replay(file)) {
                return 1;
            }
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "fuzz replay: no input to run\n");
        return 1;
    }
    std::printf("fuzz replay: %zu inputs, no property violated\n", replayed);
    return 0;
}
