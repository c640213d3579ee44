#include "sim/gpsim_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/errors.h"
#include "core/number_parser.h"
#include "core/program_files.h"

extern char** environ;

namespace wendalux::sim {
namespace {

// The records of a run stay far below this; an image that toggles its pins in a tight loop
// for minutes reaches it, and the run is ended.
constexpr std::uintmax_t kMaxRecordBytes = 512u << 20;
constexpr std::size_t kMaxConsoleBytes = 1u << 20;

// A private folder, removed with everything in it when it goes out of scope.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wendalux-sim-XXXXXX");
        if (!mkdtemp(pattern.data())) {
            throw SimulationError("Simulation: kein temporärer Ordner in " +
                                  QuotePath(std::filesystem::temp_directory_path()) + ": " +
                                  DescribeSystemError(errno));
        }
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        throw SimulationError("Simulation: " + QuotePath(path) + " nicht schreibbar");
    }
}

std::string ReadBounded(const std::filesystem::path& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    std::string text(maxBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(maxBytes));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string RecordLine(std::uint32_t address, std::uint8_t type,
                       const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(data.size()),
                                       static_cast<std::uint8_t>(address >> 8),
                                       static_cast<std::uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = ":";
    char digits[3];
    for (std::uint8_t byte : bytes) {
        sum += byte;
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + digits + "\n";
}

// The image as gpsim reads it: runs of consecutive bytes in records of up to 16, in address
// order, the calibration word added where the image lacks one.
std::string GpsimHex(const HexMemory& image, const SimulationOptions& options, bool& added) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    for (const auto& [address, byte] : image.Bytes) {
        const bool configuration = address >= ByteAddressOfWord(0xFFF);
        if (address > 0xFFFF || (options.WordLimit != 0 && !configuration &&
                                 address >= ByteAddressOfWord(options.WordLimit))) {
            continue;
        }
        bytes[address] = byte.Value;
    }
    const std::uint32_t calibration = ByteAddressOfWord(options.CalibrationAddress);
    added = bytes.count(calibration) == 0 && bytes.count(calibration + 1) == 0;
    if (added) {
        bytes[calibration] = static_cast<std::uint8_t>(options.CalibrationWord & 0xFF);
        bytes[calibration + 1] = static_cast<std::uint8_t>(options.CalibrationWord >> 8);
    }
    std::string hex = RecordLine(0, 4, {0, 0});
    std::vector<std::uint8_t> run;
    std::uint32_t runStart = 0;
    auto flush = [&] {
        if (!run.empty()) {
            hex += RecordLine(runStart, 0, run);
            run.clear();
        }
    };
    for (const auto& [address, value] : bytes) {
        if (run.empty() || address != runStart + run.size() || run.size() == 16) {
            flush();
            runStart = address;
        }
        run.push_back(value);
    }
    flush();
    return hex + RecordLine(0, 1, {});
}

const char* FaultWord(Fault fault) {
    switch (fault) {
        case Fault::NoAnswer:
            return "no-answer";
        case Fault::SdaLow:
            return "sda-low";
        case Fault::NoLock:
            return "no-lock";
        case Fault::None:
        case Fault::Upset:
            break;
    }
    return "none";
}

std::string BoardConfig(const SimulationOptions& options) {
    std::ostringstream config;
    config << "end " << options.Cycles << "\n"
           << "fault " << FaultWord(options.Kind) << "\n";
    if (options.Kind == Fault::Upset) {
        config << "upset " << std::max<std::uint64_t>(options.UpsetCycle, 1) << "\n";
    }
    if (options.KeyPullUp) {
        config << "keypullup\n";
    }
    for (const KeyStep& step : options.KeyInput) {
        config << "keyin " << step.Cycle << " " << (step.High ? 1 : 0) << "\n";
    }
    return config.str();
}

// Only fixed names and numbers: the processor is one of two names, the module's path is checked
// for characters that the script language would read otherwise.
std::string Script(const SimulationOptions& options) {
    const std::string cpu = options.Processor;
    std::ostringstream script;
    script << cpu << ".BreakOnReset = false\n";  // a watchdog reset does not end the run
    if (cpu == kStandInProcessor) {
        // CMCON0 at 0x07, which the PIC10F206 has and the PIC10F202 lacks
        script << cpu << ".BreakOnInvalidRegisterWrite = false\n"
               << cpu << ".BreakOnInvalidRegisterRead = false\n";
    }
    script << "module library " << options.BoardModule.string() << "\n"
           << "module load wendalux_board board\n";
    const char* pins[][2] = {
        {"gpio0", "sda"}, {"gpio1", "scl"}, {"gpio2", "key"}, {"gpio3", "keyin"}};
    for (const auto& pin : pins) {
        script << "node n" << pin[1] << "\n"
               << "attach n" << pin[1] << " " << pin[0] << " board." << pin[1] << "\n";
    }
    script << "log on resets.log\n"
           << "log w osccal\n";  // the reset code's first write: one line per reset
    if (cpu == kComparatorProcessor) {
        script << "log w cmcon0\n";
    }
    script << "break c " << options.Cycles << "\n"
           << "run\n"
           << "log off\n"
           << "quit\n";
    return script.str();
}

bool SafeInScript(const std::string& path) {
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '+';
        if (!plain) {
            return false;
        }
    }
    return !path.empty() && path.front() == '/';
}

void RequirePrograms(const SimulationOptions& options) {
    if (access(options.Gpsim.c_str(), X_OK) != 0) {
        throw SimulationError("Simulator " + QuotePath(options.Gpsim) +
                              " nicht gefunden oder nicht ausführbar: die Simulation braucht "
                              "gpsim (Debian-Paket „gpsim“, etwa mit „apt install gpsim“).");
    }
    if (access(options.BoardModule.c_str(), R_OK) != 0) {
        throw SimulationError("Platinenmodell " + QuotePath(options.BoardModule) +
                              " nicht gefunden: " + MissingBoardModuleAdvice(FilesOfThisProgram()));
    }
    if (!SafeInScript(options.BoardModule.string())) {
        throw SimulationError("Platinenmodell " + QuotePath(options.BoardModule) +
                              ": der Pfad muss absolut sein und darf nur Buchstaben, Ziffern und "
                              "/ . _ - + enthalten.");
    }
    if (options.Processor != kStandInProcessor && options.Processor != kComparatorProcessor) {
        throw SimulationError("Simulation: Prozessor " + QuoteText(options.Processor) +
                              " unbekannt; möglich sind p10f202 und p10f204.");
    }
    if (options.Cycles == 0 || options.Cycles > kMaxCycles) {
        throw SimulationError("Simulation: " + std::to_string(options.Cycles) +
                              " Zyklen; möglich sind 1 bis " + std::to_string(kMaxCycles) + ".");
    }
}

std::uintmax_t FolderBytes(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        total += entry.file_size(error);
    }
    return total;
}

// Runs gpsim in the folder; its output goes to console.txt there. Returns the exit status.
int RunGpsim(const std::filesystem::path& folder, const SimulationOptions& options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string console = (folder / "console.txt").string();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const std::string program = options.Gpsim.string();
    std::vector<std::string> arguments = {"gpsim",           "-i", "-S",      "disable",  "-p",
                                          options.Processor, "-c", "run.stc", "image.hex"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        throw SimulationError("Simulator " + QuotePath(options.Gpsim) +
                              " nicht startbar: " + DescribeSystemError(spawned));
    }
    const auto started = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(options.WallSecondsLimit);
    int status = 0;
    for (unsigned polls = 0;; ++polls) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        std::string reason;
        if (std::chrono::steady_clock::now() - started > limit) {
            reason = "die Zeitgrenze von " + ShortestDecimal(options.WallSecondsLimit) +
                     " s ist erreicht";
        } else if (polls % 16 == 0 && FolderBytes(folder) > kMaxRecordBytes) {
            reason = "die Aufzeichnung der Pins übersteigt " +
                     std::to_string(kMaxRecordBytes >> 20) + " MB";
        }
        if (!reason.empty()) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            throw SimulationError("Simulation abgebrochen: " + reason + " (" +
                                  std::to_string(options.Cycles) + " Zyklen verlangt).");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(polls < 50 ? 2 : 20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Pin PinOfTag(char tag) {
    switch (tag) {
        case 'd':
            return Pin::Sda;
        case 'c':
            return Pin::Scl;
        case 'k':
            return Pin::Key;
        default:
            return Pin::KeyIn;
    }
}

// The lines gpsim printed after "running..." and before it exited, prompts left out.
std::string StopReasonOf(const std::string& console) {
    const std::size_t running = console.rfind("running...");
    std::istringstream lines(console.substr(running == std::string::npos ? 0 : running + 10));
    std::string line;
    std::string reason;
    while (std::getline(lines, line)) {
        if (line.find("gpsim>") != std::string::npos || line.empty()) {
            continue;
        }
        reason += (reason.empty() ? "" : " / ") + line;
        if (reason.size() > 300) {
            break;
        }
    }
    return reason;
}

bool ParseBoardLog(const std::filesystem::path& file, SimulationRun& run) {
    std::FILE* in = std::fopen(file.c_str(), "r");
    if (!in) {
        return false;
    }
    bool ended = false;
    char kind = 0;
    while (std::fscanf(in, " %c", &kind) == 1) {
        unsigned long long cycle = 0;
        unsigned a = 0;
        unsigned b = 0;
        char tag = 0;
        bool ok = true;
        switch (kind) {
            case 'p':
                ok = std::fscanf(in, "%llu %c %u %u", &cycle, &tag, &a, &b) == 4;
                if (ok) {
                    run.Pins.push_back({cycle, PinOfTag(tag), a != 0, b != 0});
                }
                break;
            case 'w':
            case 'r':
                ok = std::fscanf(in, "%llu %u %u", &cycle, &a, &b) == 3;
                if (ok) {
                    (kind == 'w' ? run.Writes : run.Reads).push_back({cycle, a & 0xFF, b & 0xFF});
                }
                break;
            case 'u':
                ok = std::fscanf(in, "%llu", &cycle) == 1;
                run.Upsets.push_back(cycle);
                break;
            case 's':
                ok = std::fscanf(in, "%llu %u %u", &cycle, &a, &b) == 3;
                run.Status = a;
                run.Sticky = b;
                break;
            case 'R':
                ok = std::fscanf(in, "%u %u", &a, &b) == 2 && a < 256;
                if (ok) {
                    run.Registers[a] = static_cast<std::uint8_t>(b);
                }
                break;
            case 'e':
                ok = std::fscanf(in, "%llu", &cycle) == 1;
                ended = ok;
                if (ok && cycle + 1 < run.Cycles) {
                    run.StoppedAt = cycle;
                }
                break;
            default:
                ok = false;
        }
        if (!ok) {
            break;
        }
    }
    std::fclose(in);
    return ended;
}

// gpsim's log of the writes to OSCCAL: a line with the cycle and the instruction, then
// "Wrote: 0x0024 to osccal(0x0005) was ...".
void ParseResets(const std::string& log, const std::string& console, SimulationRun& run) {
    std::istringstream lines(log);
    std::string line;
    unsigned long long cycle = 0;
    while (std::getline(lines, line)) {
        unsigned long long stamp = 0;
        if (std::sscanf(line.c_str(), "0x%llx", &stamp) == 1) {
            cycle = stamp;
            continue;
        }
        unsigned value = 0;
        if (std::sscanf(line.c_str(), " Wrote: 0x%x to ", &value) != 1) {
            continue;
        }
        if (line.find(" to osccal(") != std::string::npos && cycle < run.Cycles) {
            run.Resets.push_back({cycle, false, value});
        } else if (line.find(" to cmcon0(") != std::string::npos) {
            run.Cmcon0 = value;
        }
    }
    const std::string watchdog = "Reset on Watch Dog Timer expire";
    for (std::size_t at = console.find(watchdog); at != std::string::npos;
         at = console.find(watchdog, at + 1)) {
        ++run.WatchdogResets;
    }
    // The first write follows the power-up; every later one a reset, the watchdog's as many as
    // gpsim reports.
    for (std::size_t i = 1; i < run.Resets.size() && i <= run.WatchdogResets; ++i) {
        run.Resets[i].Watchdog = true;
    }
}

}  // namespace

std::filesystem::path InstalledGpsim() {
    return "/usr/bin/gpsim";
}

std::filesystem::path InstalledBoardModule() {
    return FilesOfThisProgram().BoardModule;
}

SimulationRun RunSimulation(const HexMemory& image, const SimulationOptions& options) {
    RequirePrograms(options);
    PrivateFolder folder;
    SimulationRun run;
    run.Processor = options.Processor;
    run.Cycles = options.Cycles;
    WriteText(folder.path() / "image.hex", GpsimHex(image, options, run.CalibrationAdded));
    WriteText(folder.path() / "board.cfg", BoardConfig(options));
    WriteText(folder.path() / "run.stc", Script(options));
    const int status = RunGpsim(folder.path(), options);
    run.Console = ReadBounded(folder.path() / "console.txt", kMaxConsoleBytes);
    const bool ended = ParseBoardLog(folder.path() / "board.log", run);
    if (status != 0 || !ended) {
        throw SimulationError("Simulation fehlgeschlagen: gpsim endete mit Status " +
                              std::to_string(status) + (ended ? "" : " vor dem Ende der Laufzeit") +
                              ". Ausgabe von gpsim:\n" + run.Console.substr(0, 4000));
    }
    if (run.StoppedAt) {
        run.StopReason = StopReasonOf(run.Console);
    }
    ParseResets(ReadBounded(folder.path() / "resets.log", kMaxConsoleBytes), run.Console, run);
    return run;
}

}  // namespace wendalux::sim
