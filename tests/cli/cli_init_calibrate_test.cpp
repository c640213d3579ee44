// wendalux-cli init (a working folder from the installed samples) and calibrate (the correction
// factor from a measured frequency), run as built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// An installation as the package lays it out: the program in bin/, the samples in
// share/wendalux/, where the program looks for them beside itself.
class CliInitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Root() / "bin");
        fs::create_directories(Samples());
        fs::copy_file(WENDALUX_CLI_BINARY, Root() / "bin/wendalux-cli");
        for (const char* name : {"init.txt", "Wendalux.txt"}) {
            fs::copy_file(fs::path(WENDALUX_DATA_DIR) / name, Samples() / name);
        }
    }

    fs::path Root() const { return root_.path(); }
    fs::path Samples() const { return Root() / "share/wendalux"; }
    RunResult Run(const std::vector<std::string>& arguments) const {
        return RunProgram((Root() / "bin/wendalux-cli").string(), arguments);
    }

  private:
    TemporaryFolder root_;
};

TEST_F(CliInitTest, MakesAWorkingFolderThatGeneratesAndNeverOverwrites) {
    const fs::path folder = Root() / "arbeit/neu";
    const RunResult made = Run({"init", folder.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    for (const char* name : {"init.txt", "Wendalux.txt"}) {
        EXPECT_EQ(ReadBytes(folder / name), ReadBytes(Samples() / name)) << name;
        EXPECT_THAT(made.Out, HasSubstr((Samples() / name).string())) << name;
    }
    EXPECT_EQ(Run({"-C", folder.string(), "-n"}).ExitCode, 0);

    // A second init keeps what is there: an edited file, and a link that points nowhere.
    WriteBytes(folder / "init.txt", "eigene Einstellungen");
    fs::remove(folder / "Wendalux.txt");
    fs::create_symlink(Root() / "nirgends.txt", folder / "Wendalux.txt");
    const RunResult again = Run({"-C", Root().string(), "init", "arbeit/neu"});
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(ReadBytes(folder / "init.txt"), "eigene Einstellungen");
    EXPECT_TRUE(fs::is_symlink(folder / "Wendalux.txt"));
    EXPECT_FALSE(fs::exists(Root() / "nirgends.txt"));
    EXPECT_THAT(again.Out, HasSubstr("vorhanden, nicht überschrieben"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".neu")));
    }

    // Without an operand: the -C folder.
    fs::create_directories(Root() / "leer");
    EXPECT_EQ(Run({"-C", (Root() / "leer").string(), "init"}).ExitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(Root() / "leer/Wendalux.txt"));
}

// Where the program takes its samples and board module from, and what it says when the module
// is missing: in a build tree (the file the build writes beside the program names them) the
// build target or the configure step, in an installation the package.
TEST_F(CliInitTest, ABuildTreeUsesItsOwnFilesAndAdvisesItsOwnRemedy) {
    fs::create_directories(Root() / "work");
    const auto runSimulate = [&] {
        return Run(
            {"-C", (Root() / "work").string(), "simulate", "Wendalux.txt", "--seconds", "1"});
    };
    // Installed: the samples beside the program; no module at the installation's place.
    EXPECT_EQ(Run({"init", (Root() / "work").string()}).ExitCode, 0);
    EXPECT_EQ(ReadBytes(Root() / "work/init.txt"), ReadBytes(Samples() / "init.txt"));
    // (Unless an installation under the configured prefix has the module.)
    const RunResult installed = runSimulate();
    if (installed.Err.find("Platinenmodell") != std::string::npos) {
        EXPECT_THAT(installed.Err, HasSubstr("es gehört zum Paket wendalux-cli"));
    }
    // A build tree: its own samples (a folder of its own here) and its module, not built yet.
    fs::create_directories(Root() / "tree/data");
    WriteBytes(Root() / "tree/data/init.txt", "25\r\n10\r\n1.000\r\nTEST\r\n");
    WriteBytes(Root() / "tree/data/Wendalux.txt", ReadBytes(Samples() / "Wendalux.txt"));
    for (const bool configured : {true, false}) {
        WriteBytes(Root() / "bin/wendalux-build-tree",
                   "samples " + (Root() / "tree/data").string() + "\nboard-module " +
                       (Root() / "tree/build/libwendalux_board.so").string() +
                       "\nboard-module-configured " + (configured ? "1" : "0") + "\nbuild-folder " +
                       (Root() / "tree/build").string() + "\n");
        fs::remove_all(Root() / "fresh");
        EXPECT_EQ(Run({"init", (Root() / "fresh").string()}).ExitCode, 0);
        EXPECT_EQ(ReadBytes(Root() / "fresh/init.txt"), ReadBytes(Root() / "tree/data/init.txt"));
        const RunResult built = runSimulate();
        EXPECT_EQ(built.ExitCode, 1);
        EXPECT_THAT(built.Err, HasSubstr((Root() / "tree/build/libwendalux_board.so").string()));
        EXPECT_THAT(built.Err, HasSubstr(configured ? "--target wendalux_board"
                                                    : "gpsim-dev und libglib2.0-dev"));
        EXPECT_THAT(built.Err, Not(HasSubstr("Paket")));
    }
}

TEST_F(CliInitTest, AnEmptyFolderPointsToInitAndAMissingSampleIsNamed) {
    fs::create_directories(Root() / "leer");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-C", (Root() / "leer").string()},
          std::vector<std::string>{"-C", (Root() / "leer").string(), "--reference", "25",
                                   "--frequency", "10"}}) {
        const RunResult refused = Run(arguments);
        EXPECT_NE(refused.ExitCode, 0);
        EXPECT_THAT(refused.Err, HasSubstr("wendalux-cli init"));
        EXPECT_THAT(refused.Err, HasSubstr(Samples().string()));
    }

    fs::remove(Samples() / "Wendalux.txt");
    const RunResult missing = Run({"init", (Root() / "neu").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_THAT(missing.Err, HasSubstr((Samples() / "Wendalux.txt").string()));
    EXPECT_FALSE(fs::exists(Root() / "neu"));
}

class CliCalibrateTest : public CliWorkingDirectoryTest {
  protected:
    JsonValue Calibrate(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"calibrate"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        all.push_back("--json");
        const RunResult run = Run(all);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ParseJson(run.Out);
    }
};

// The beacon's crystal runs at the reference × true factor. After calibration with the frequency
// measured from the current file, the file made with the new factor sends the requested
// frequency, within what eight decimals of the factor allow.
TEST_F(CliCalibrateTest, TheNewFactorMakesTheBeaconSendTheRequestedFrequency) {
    struct Case {
        const char* Frequency;
        const char* Correction;
        double TrueFactor;
    };
    for (const Case& c : {Case{"144.3", "1.000", 1.0000123}, Case{"10", "1.02", 1.019},
                          Case{"0.5", "0.995", 0.99123}, Case{"200", "1.1", 1.1049}}) {
        SCOPED_TRACE(c.Frequency);
        // What the current file sends: it was computed for 25 MHz × the current factor.
        const JsonValue current = ParseJson(
            Run({"--frequency", c.Frequency, "--correction", c.Correction, "-n", "--json"}).Out);
        const double produced = current["achieved_frequency_mhz"].Number();
        const double measured = produced * c.TrueFactor / current["correction"].Number();
        char measuredText[32];
        std::snprintf(measuredText, sizeof measuredText, "%.12f", measured);
        const JsonValue result =
            Calibrate({measuredText, "--frequency", c.Frequency, "--correction", c.Correction});
        const double requested = std::stod(c.Frequency);
        const double sent = result["new_achieved_frequency_mhz"].Number() * c.TrueFactor /
                            result["new_correction"].Number();
        EXPECT_NEAR(sent, requested, requested * 2e-8) << result["new_correction_text"].Text;
        EXPECT_TRUE(result["in_range"].Boolean);
    }
}

TEST_F(CliCalibrateTest, WorkedExampleReportOutOfRangeAndRefusals) {
    const RunResult report = Run({"calibrate", "144.301"});
    ASSERT_EQ(report.ExitCode, 0) << report.Err;
    EXPECT_THAT(report.Out, HasSubstr("Neuer Faktor:   1.00000693\n"));
    EXPECT_THAT(report.Out, HasSubstr("Gültig:         ja"));
    EXPECT_THAT(report.Out, HasSubstr("--correction 1.00000693"));

    const JsonValue far = Calibrate({"170"});
    EXPECT_FALSE(far["in_range"].Boolean);
    EXPECT_THAT(Run({"calibrate", "170"}).Out, HasSubstr("nein: außerhalb von 0.99 bis 1.11"));

    // So far off that the synthesizer cannot be set with the new factor at all: still the
    // report with its verdict, not a refusal that names a factor nobody typed.
    const RunResult unusable = Run({"calibrate", "151", "--frequency", "10.1"});
    ASSERT_EQ(unusable.ExitCode, 0) << unusable.Err;
    EXPECT_THAT(unusable.Out, HasSubstr("Neuer Faktor:   14.95049505\n"));
    EXPECT_THAT(unusable.Out, HasSubstr("Erzeugt dann:   nichts: mit diesem Faktor"));
    EXPECT_THAT(unusable.Out, HasSubstr("Gültig:         nein: außerhalb"));
    const JsonValue unusableJson = Calibrate({"151", "--frequency", "10.1"});
    EXPECT_EQ(unusableJson["new_achieved_frequency_mhz"].Type, JsonValue::Kind::Null);
    EXPECT_EQ(unusableJson["new_error_hz"].Type, JsonValue::Kind::Null);
    EXPECT_THAT(unusableJson.Keys(), testing::Contains("new_error_hz"));
    EXPECT_FALSE(unusableJson["in_range"].Boolean);

    struct Refusal {
        std::vector<std::string> Arguments;
        const char* Mentions;
    };
    for (const Refusal& r :
         {Refusal{{"calibrate"}, "MHZ"}, Refusal{{"calibrate", "144,3"}, "„144,3“"},
          Refusal{{"calibrate", "0"}, "größer als 0"},
          Refusal{{"calibrate", "144.3", "-o", "x.hex"}, "-o/--output"},
          Refusal{{"calibrate", "144.3", "145"}, "„145“"}}) {
        const RunResult refused = Run(r.Arguments);
        EXPECT_EQ(refused.ExitCode, 2) << r.Mentions;
        EXPECT_THAT(refused.Err, HasSubstr(r.Mentions));
    }
}

}  // namespace
}  // namespace wendalux
