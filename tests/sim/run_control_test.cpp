// simulate under the control of its caller: Ctrl-C, SIGTERM and SIGHUP end gpsim and remove its
// folder, and the program ends as interrupted; an inherited "ignore SIGCHLD" changes nothing;
// an output that cannot be written is refused before gpsim runs. The built wendalux-cli runs in
// a process of its own here, from the build tree, with a temporary folder of the test's own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "sim_test_support.h"

namespace wendalux::test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// wendalux-cli in its own process group, as a shell runs a command in the foreground, with
// TMPDIR set and standard output and error in files of the folder.
struct CliProcess {
    pid_t Pid = -1;
    fs::path Out;
};

CliProcess StartCli(const TemporaryFolder& folder, const fs::path& temporary,
                    const std::vector<std::string>& arguments, bool ignoreChildSignal = false) {
    CliProcess process;
    process.Out = folder / "out.txt";
    std::vector<std::string> all = {WENDALUX_CLI_BINARY, "-C", folder.path().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        setenv("TMPDIR", temporary.c_str(), 1);
        if (ignoreChildSignal) {
            signal(SIGCHLD, SIG_IGN);
        }
        if (!freopen(process.Out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) {
            _exit(120);
        }
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    process.Pid = pid;
    return process;
}

// The wait status of the process, or nullopt when it has not ended within the time.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(-pid, SIGKILL);
    int ignored = 0;
    waitpid(pid, &ignored, 0);
    return std::nullopt;
}

// The child of parent whose command is gpsim, once it runs and its board module has started the
// log in the run's folder below temporary.
std::optional<pid_t> RunningGpsim(pid_t parent, const fs::path& temporary) {
    for (int tries = 0; tries < 1500; ++tries) {
        bool logging = false;
        for (const auto& entry : fs::directory_iterator(temporary)) {
            logging = logging || fs::exists(entry.path() / "board.log");
        }
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid;
            std::string name;
            std::string state;
            pid_t ppid = 0;
            if (logging && stat >> pid >> name >> state >> ppid && ppid == parent &&
                name == "(gpsim)") {
                return std::stoi(pid);
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

class RunControl : public ::testing::Test {
  protected:
    RunControl() { folder_.Generate("Wendalux.hex"); }

    SampleFolder folder_;
    TemporaryFolder temporary_;
};

// Ctrl-C (the terminal's SIGINT to the foreground group, which gpsim's own group does not get),
// SIGTERM and SIGHUP during a ten-minute run: gpsim is ended, its folder removed, and the
// program ends by the same signal (a shell shows 130, 143, 129).
TEST_F(RunControl, AnInterruptionEndsGpsimAndRemovesItsFolder) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const CliProcess cli =
            StartCli(folder_, temporary_.path(), {"simulate", "Wendalux.hex", "--seconds", "600"});
        const std::optional<pid_t> gpsim = RunningGpsim(cli.Pid, temporary_.path());
        ASSERT_TRUE(gpsim.has_value()) << "gpsim did not start";
        kill(signal == SIGINT ? -cli.Pid : cli.Pid, signal);
        const std::optional<int> status = WaitFor(cli.Pid, 30s);
        ASSERT_TRUE(status.has_value()) << "still running after signal " << signal;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
        EXPECT_EQ(kill(*gpsim, 0), -1) << "gpsim " << *gpsim << " still there";
        EXPECT_EQ(CountEntries(temporary_.path()), 0u) << "signal " << signal;
    }
}

// Started with SIGCHLD ignored (as some service managers and shells leave it), the system would
// reap gpsim unseen and the run wait for its wall limit: the run resets it and ends as usual.
TEST_F(RunControl, AnInheritedIgnoredChildSignalChangesNothing) {
    const CliProcess cli = StartCli(folder_, temporary_.path(),
                                    {"simulate", "Wendalux.hex", "--seconds", "1.5"}, true);
    const std::optional<int> status = WaitFor(cli.Pid, 60s);
    ASSERT_TRUE(status.has_value()) << "no end within a minute";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_NE(ReadBytes(cli.Out).find("CLK0:           an"), std::string::npos)
        << ReadBytes(cli.Out);
    EXPECT_EQ(CountEntries(temporary_.path()), 0u);
}

// A --vcd that cannot be written is refused before gpsim starts (it once cost the whole run):
// a stand-in for gpsim leaves a mark when started.
TEST_F(RunControl, AnUnwritableTraceIsRefusedBeforeTheRun) {
    const fs::path mark = temporary_ / "gpsim-started";
    const fs::path standIn = temporary_ / "gpsim";
    WriteBytes(standIn, "#!/bin/sh\ntouch '" + mark.string() + "'\nexit 1\n");
    fs::permissions(standIn, fs::perms::owner_all);
    cli::SimulatorPaths paths = BuildTreeSimulator();
    paths.Gpsim = standIn;
    fs::create_directory(folder_ / "locked");
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_symlink("nowhere/trace.vcd", folder_ / "dangling.vcd");
    mkfifo((folder_ / "pipe.vcd").c_str(), 0600);
    for (const char* vcd : {"locked/trace.vcd", "dangling.vcd", "missing/trace.vcd", "pipe.vcd"}) {
        EXPECT_THROW(Simulate(folder_, "Wendalux.hex", {"--vcd", vcd}, paths), FileError) << vcd;
        EXPECT_FALSE(fs::exists(mark)) << vcd;
    }
    EXPECT_THROW(Simulate(folder_, "Wendalux.hex", {"--vcd", "init.txt"}, paths), cli::UsageError);
    EXPECT_FALSE(fs::exists(mark));
    fs::permissions(folder_ / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace wendalux::test_support
