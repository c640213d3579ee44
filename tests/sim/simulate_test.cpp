// wendalux-cli simulate on the simulated board: the sample's report (the exact frequency, the
// identification read back from the key output, the unit, the cycle), a chip read-back, the
// frequency from the synthesizer's registers across the range, each fault, the VCD as sigrok-cli
// decodes it, images that are no beacon, and a missing gpsim.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "core/errors.h"
#include "sim/vcd.h"
#include "sim_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

constexpr double kUnitMs = 80;

// A JSON value written back as text, to compare two reports member by member.
std::string RenderValue(const JsonValue& value) {
    switch (value.Type) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return value.Boolean ? "true" : "false";
        case JsonValue::Kind::Number:
        case JsonValue::Kind::String:
            return value.Text;
        case JsonValue::Kind::Array: {
            std::string text = "[";
            for (const JsonValue& item : value.Items) {
                text += RenderValue(item) + ",";
            }
            return text + "]";
        }
        case JsonValue::Kind::Object: {
            std::string text = "{";
            for (std::size_t i = 0; i < value.MemberNames.size(); ++i) {
                text += value.MemberNames[i] + ":" + RenderValue(value.MemberValues[i]) + ",";
            }
            return text + "}";
        }
    }
    return "";
}

const JsonValue* FindPart(const JsonValue& json, const std::string& name) {
    for (const JsonValue& part : json["cycle"].Items) {
        if (part["part"].Text == name) {
            return &part;
        }
    }
    return nullptr;
}

class SampleSimulation : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new SampleFolder;
        generated_ = new JsonValue(folder_->Generate("Wendalux.hex"));
        sample_ = new SimulateRun(Simulate(*folder_, "Wendalux.hex"));
    }
    static void TearDownTestSuite() {
        delete sample_;
        delete generated_;
        delete folder_;
    }
    static SampleFolder* folder_;
    static JsonValue* generated_;
    static SimulateRun* sample_;
};
SampleFolder* SampleSimulation::folder_ = nullptr;
JsonValue* SampleSimulation::generated_ = nullptr;
SimulateRun* SampleSimulation::sample_ = nullptr;

// The frequency from the registers is the one the tool's report calls "Erzeugt", to the bit.
TEST_F(SampleSimulation, Clk0RunsAtTheGeneratedFrequency) {
    const SimulateRun& run = *sample_;
    EXPECT_EQ(run.ExitStatus, 0) << run.Report;
    const double achieved = (*generated_)["achieved_frequency_mhz"].Number();
    EXPECT_EQ(run.Json["clk0_mhz"].Number(), achieved);
    EXPECT_EQ(run.Json["image_frequency_mhz"].Number(), achieved);
    EXPECT_TRUE(run.Json["frequency_matches"].Boolean);
    EXPECT_TRUE(run.Json["clk0_on"].Boolean);
    EXPECT_EQ(run.Json["pll_mhz"].Number(), (*generated_)["pll_mhz"].Number());
    EXPECT_EQ(run.Json["pll_p1"].Number(), (*generated_)["p1"].Number());
    EXPECT_EQ(run.Json["pll_p2"].Number(), (*generated_)["p2"].Number());
    EXPECT_EQ(run.Json["output_divider"].Number(), (*generated_)["divider"].Number());
    EXPECT_NE(run.Report.find("144.29999999379118 MHz"), std::string::npos) << run.Report;
    EXPECT_NE(run.Report.find("144.299999994 MHz (Erzeugt): stimmt genau überein"),
              std::string::npos)
        << run.Report;
}

TEST_F(SampleSimulation, KeyOutputReadsBackAsTheIdentification) {
    const SimulateRun& run = *sample_;
    EXPECT_EQ(run.Json["ident_text"].Text, "VVV TEST");
    EXPECT_EQ(run.Json["morse_code"].Text, (*generated_)["morse_code"].Text);
    EXPECT_NEAR(run.Json["unit_ms"].Number(), kUnitMs, kUnitMs / 100);
    EXPECT_NEAR(run.Json["words_per_minute"].Number(), 15, 0.15);
    EXPECT_NE(run.Report.find("Kennung:        VVV TEST (...- ...- ...- / - . ... -)"),
              std::string::npos)
        << run.Report;
}

// Identification (to its last tone), the pause (24 units and the table's padding after the
// last tone), the carrier of 240 units and the gap of 12, twice in the default run.
TEST_F(SampleSimulation, TheCycleHasItsFourParts) {
    const JsonValue& json = sample_->Json;
    ASSERT_EQ(json["cycle"].Items.size(), 4u) << sample_->Report;
    const std::string units = (*generated_)["morse_bits"].Text;
    const std::size_t lastTone = units.find_last_of('1') + 1;
    EXPECT_EQ((*FindPart(json, "Kennung"))["units"].Number(), static_cast<double>(lastTone));
    EXPECT_EQ((*FindPart(json, "Pause"))["units"].Number(),
              static_cast<double>(24 + units.size() - lastTone));
    EXPECT_EQ((*FindPart(json, "Träger"))["units"].Number(), 240);
    EXPECT_EQ((*FindPart(json, "Lücke"))["units"].Number(), 12);
    EXPECT_TRUE((*FindPart(json, "Träger"))["key_on"].Boolean);
    EXPECT_GE(json["whole_cycles"].Number(), 2);
    EXPECT_NEAR(json["cycle_ms"].Number(), (64 + 24 + 240 + 12) * kUnitMs,
                (64 + 24 + 240 + 12) * kUnitMs / 100);
}

TEST_F(SampleSimulation, OneCleanSetUpWithoutResets) {
    const JsonValue& json = sample_->Json;
    ASSERT_EQ(json["setups"].Items.size(), 1u);
    const JsonValue& setUp = json["setups"].Items[0];
    EXPECT_TRUE(setUp["enables_clk0"].Boolean);
    const std::vector<std::string> transfers = setUp["transfers"].Strings();
    ASSERT_GE(transfers.size(), 2u);
    EXPECT_EQ(transfers.front(), "C0 00");
    EXPECT_EQ(transfers.back(), "C0 03 FE");
    EXPECT_TRUE(json["unacknowledged"].Items.empty());
    EXPECT_TRUE(json["bus_faults"].Items.empty());
    EXPECT_TRUE(json["resets"].Items.empty());
    EXPECT_EQ(json["processor"].Text, "p10f202");
    EXPECT_TRUE(json["calibration_word_added"].Boolean);
}

// What a programmer reads from the chip: re-blocked by srec_cat, with the factory calibration
// word. The same report but for the file's name and the calibration word now in the file.
TEST_F(SampleSimulation, AChipReadBackGivesTheSameReport) {
    const std::string srecCat = FindOnPath("srec_cat");
    if (srecCat.empty()) {
        GTEST_SKIP() << "srec_cat (Debian package srecord) is needed";
    }
    const RunResult reblocked = RunProgram(
        srecCat, {(*folder_ / "Wendalux.hex").string(), "-intel", "-generate", "0x3FE", "0x400",
                  "-repeat-data", "0x24", "0x0C", "-o", (*folder_ / "chip.hex").string(), "-intel",
                  "-obs=32", "-disable=exec_start_address"});
    ASSERT_EQ(reblocked.ExitCode, 0) << reblocked.Err;
    const SimulateRun chip = Simulate(*folder_, "chip.hex");
    EXPECT_EQ(chip.ExitStatus, 0);
    EXPECT_FALSE(chip.Json["calibration_word_added"].Boolean);
    for (const std::string& key : sample_->Json.Keys()) {
        if (key != "file" && key != "calibration_word_added") {
            EXPECT_EQ(RenderValue(chip.Json[key]), RenderValue(sample_->Json[key])) << key;
        }
    }
}

// The frequency from the registers equals the tool's achieved frequency exactly across the
// range, every output divider included.
TEST(SimulatedFrequency, RegistersGiveTheAchievedFrequencyExactly) {
    SampleFolder folder;
    for (const char* frequency : {"0.313", "1.5", "10.1", "28.2", "144.303", "200"}) {
        SCOPED_TRACE(frequency);
        const JsonValue generated =
            folder.Generate("f.hex", {"--frequency", frequency, "--no-ident"});
        const SimulateRun run = Simulate(folder, "f.hex", {"--seconds", "1"});
        EXPECT_EQ(run.Json["clk0_mhz"].Number(), generated["achieved_frequency_mhz"].Number());
        EXPECT_EQ(run.Json["output_divider"].Number(), generated["divider"].Number());
        EXPECT_TRUE(run.Json["frequency_matches"].Boolean);
        EXPECT_EQ(run.ExitStatus, 0);
    }
}

TEST(SimulatedKeying, TheKeyOutputFollowsTheKeyInput) {
    SampleFolder folder;
    folder.Generate("key.hex", {"--frequency", "7.03", "--external-key"});
    const SimulateRun run = Simulate(folder, "key.hex", {"--seconds", "3"});
    EXPECT_TRUE(run.Json["key_input_driven"].Boolean);
    EXPECT_TRUE(run.Json["follows_key_input"].Boolean) << run.Report;
    EXPECT_GT(run.Json["key_steps"].Number(), 10);
    EXPECT_LE(run.Json["longest_key_delay_us"].Number(), 10);
    EXPECT_EQ(run.ExitStatus, 0);

    const SimulateRun pattern =
        Simulate(folder, "key.hex", {"--seconds", "2", "--key-pattern", "1200:0,1300:1,1305:0"});
    EXPECT_TRUE(pattern.Json["follows_key_input"].Boolean) << pattern.Report;
    EXPECT_EQ(pattern.Json["key_steps"].Number(), 3);
}

// ---- Faults -----------------------------------------------------------------------------------

class SimulatedFault : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new SampleFolder;
        folder_->Generate("Wendalux.hex");
    }
    static void TearDownTestSuite() { delete folder_; }
    static SampleFolder* folder_;
};
SampleFolder* SimulatedFault::folder_ = nullptr;

// Nothing answers: every byte goes unacknowledged, status reads give 0xFF (SYS_INIT never
// clears), the firmware flashes the key output and sets up again; CLK0 never comes.
TEST_F(SimulatedFault, NoAnswerShowsUnacknowledgedBytesAndFlashes) {
    const SimulateRun run = Simulate(*folder_, "Wendalux.hex", {"--fault", "no-answer"});
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_FALSE(run.Json["clk0_on"].Boolean);
    EXPECT_FALSE(run.Json["unacknowledged"].Items.empty());
    EXPECT_GE(run.Json["setups"].Items.size(), 2u);
    EXPECT_GE(run.Json["fault_flashes"].Items.size(), 2u);
    EXPECT_EQ(run.Json["setups"].Items[0]["transfers"].Strings()[1], "C1 FF");
    EXPECT_NE(run.Report.find("Ohne Quittung:  "), std::string::npos);
    EXPECT_NE(run.Report.find("Fehleranzeige:"), std::string::npos) << run.Report;
    EXPECT_NE(run.Report.find("(Erzeugt): CLK0 ist nicht an"), std::string::npos);
}

// SDA held low: the PIC can give no start, every read is 0x00, so the firmware believes the
// synthesizer ready and keys the beacon without a carrier.
TEST_F(SimulatedFault, SdaLowKeysWithoutCarrier) {
    const SimulateRun run = Simulate(*folder_, "Wendalux.hex", {"--fault", "sda-low"});
    EXPECT_FALSE(run.Json["clk0_on"].Boolean);
    EXPECT_TRUE(run.Json["setups"].Items.empty());
    ASSERT_FALSE(run.Json["bus_faults"].Items.empty());
    EXPECT_NE(run.Json["bus_faults"].Strings()[0].find("SDA bleibt"), std::string::npos);
    EXPECT_EQ(run.Json["ident_text"].Text, "VVV TEST") << run.Report;
    EXPECT_TRUE(run.Json["fault_flashes"].Items.empty());
    EXPECT_NE(run.Report.find("sendet ohne Hochfrequenz"), std::string::npos);
}

// PLL A never locks: the lock polls run out, the key output flashes, the set-up starts again.
TEST_F(SimulatedFault, NoLockFlashesAndRetries) {
    const SimulateRun run =
        Simulate(*folder_, "Wendalux.hex", {"--fault", "no-lock", "--seconds", "5"});
    EXPECT_FALSE(run.Json["clk0_on"].Boolean);
    EXPECT_TRUE(run.Json["unacknowledged"].Items.empty());
    EXPECT_GE(run.Json["setups"].Items.size(), 3u);
    EXPECT_GE(run.Json["fault_flashes"].Items.size(), 3u);
    for (const JsonValue& setUp : run.Json["setups"].Items) {
        EXPECT_FALSE(setUp["enables_clk0"].Boolean);
    }
    const JsonValue& flash = run.Json["fault_flashes"].Items[0];
    EXPECT_NEAR(flash["cycles"].Number(), 3 * kUnitMs * 1000, 3 * kUnitMs * 10);
}

// The registers back to their power-up state at 2 s: CLK0 powered down and disabled, and the
// firmware keys on without noticing.
TEST_F(SimulatedFault, UpsetLosesClk0AndTheBeaconKeysOn) {
    const SimulateRun run =
        Simulate(*folder_, "Wendalux.hex", {"--fault", "upset=2", "--seconds", "30"});
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Json["upset_cycle"].Number(), 2'000'000);
    EXPECT_EQ(run.Result.Run.Upsets, std::vector<std::uint64_t>{2'000'000});
    EXPECT_FALSE(run.Json["clk0_on"].Boolean);
    EXPECT_FALSE(run.Json["clk0_powered_up"].Boolean);
    EXPECT_EQ(run.Json["setups"].Items.size(), 1u);
    EXPECT_EQ(run.Json["ident_text"].Text, "VVV TEST");
    EXPECT_NE(run.Report.find("CLK0:           aus"), std::string::npos) << run.Report;
    EXPECT_NE(run.Report.find("Registerverlust: bei 2.000000 s (Einschaltzustand); danach nicht "
                              "wieder eingerichtet"),
              std::string::npos)
        << run.Report;
}

TEST_F(SimulatedFault, AnUpsetAfterTheEndIsRefused) {
    EXPECT_THROW(Simulate(*folder_, "Wendalux.hex", {"--fault", "upset=3", "--seconds", "2"}),
                 cli::UsageError);
    EXPECT_THROW(Simulate(*folder_, "Wendalux.hex", {"--fault", "stuck"}), cli::UsageError);
}

// ---- The trace ----------------------------------------------------------------------------------

// The transfers as sigrok-cli's I2C decoder prints them: "Start", "Address write: 60",
// "Data write: 03", "ACK", "Stop"...
std::vector<std::string> SigrokTransfers(const std::string& annotations) {
    std::vector<std::string> transfers;
    std::istringstream lines(annotations);
    std::string line;
    bool open = false;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(": ");
        const std::string text = colon == std::string::npos ? line : line.substr(colon + 2);
        auto add = [&](const std::string& byte) {
            if (open) {
                transfers.back() += (transfers.back().empty() ? "" : " ") + byte;
            }
        };
        if (text == "Start" || text == "Start repeat") {
            transfers.emplace_back();
            open = true;
        } else if (text == "Stop") {
            open = false;
        } else if (text.rfind("Address write: ", 0) == 0) {
            add("C0");
        } else if (text.rfind("Address read: ", 0) == 0) {
            add("C1");
        } else if (text.rfind("Data write: ", 0) == 0 || text.rfind("Data read: ", 0) == 0) {
            add(text.substr(text.size() - 2));
        }
    }
    std::erase(transfers, std::string());
    return transfers;
}

TEST_F(SampleSimulation, SigrokDecodesTheSetUpFromTheVcd) {
    const std::string sigrok = FindOnPath("sigrok-cli");
    if (sigrok.empty()) {
        GTEST_SKIP() << "sigrok-cli (Debian package sigrok-cli) is needed";
    }
    const SimulateRun run =
        Simulate(*folder_, "Wendalux.hex", {"--seconds", "1", "--vcd", "trace.vcd"});
    ASSERT_TRUE(std::filesystem::exists(*folder_ / "trace.vcd"));
    const RunResult decoded =
        RunProgram(sigrok, {"-i", (*folder_ / "trace.vcd").string(), "-I", "vcd:downsample=1", "-P",
                            "i2c:scl=scl:sda=sda", "-A", "i2c"});
    ASSERT_EQ(decoded.ExitCode, 0) << decoded.Err;
    EXPECT_EQ(SigrokTransfers(decoded.Out), run.Json["setups"].Items[0]["transfers"].Strings());
    EXPECT_NE(decoded.Out.find("Address write: 60"), std::string::npos);
}

// --vcd obeys -o's rules: it never names an input, and nothing is written when the run fails.
TEST_F(SampleSimulation, TheVcdNeverOverwritesAnInput) {
    for (const char* input : {"Wendalux.hex", "Wendalux.txt", "init.txt"}) {
        const std::string before = ReadBytes(*folder_ / input);
        EXPECT_THROW(Simulate(*folder_, "Wendalux.hex", {"--seconds", "1", "--vcd", input}),
                     cli::UsageError)
            << input;
        EXPECT_EQ(ReadBytes(*folder_ / input), before);
    }
}

// ---- Not a beacon, no simulator
// ------------------------------------------------------------------

std::string HexOfWords(const std::vector<unsigned>& words) {
    std::string hex = ":020000040000FA\n";
    for (std::size_t at = 0; at < words.size(); at += 8) {
        std::string digits;
        char pair[16];
        for (std::size_t i = at; i < words.size() && i < at + 8; ++i) {
            std::snprintf(pair, sizeof pair, "%02X%02X", words[i] & 0xFF, words[i] >> 8);
            digits += pair;
        }
        hex += MakeRecord(static_cast<unsigned>(2 * at), digits) + "\n";
    }
    return hex + MakeRecord(0x1FFE, "EF0F") + "\n:00000001FF\n";
}

// Random words, an erased chip and a program that loops at once: each gets its report within the
// simulated time; none starts a set-up that enables CLK0.
TEST(NotABeacon, GetsAReportInBoundedTime) {
    SampleFolder folder;
    std::mt19937 random(21);
    std::vector<unsigned> noise(512);
    for (unsigned& word : noise) {
        word = random() & 0xFFF;
    }
    WriteBytes(folder / "noise.hex", HexOfWords(noise));
    WriteBytes(folder / "erased.hex", HexOfWords(std::vector<unsigned>(512, 0xFFF)));
    std::vector<unsigned> loop(512, 0x000);
    loop[0] = 0xA00;  // GOTO 0
    WriteBytes(folder / "loop.hex", HexOfWords(loop));
    for (const char* file : {"noise.hex", "erased.hex", "loop.hex"}) {
        SCOPED_TRACE(file);
        const SimulateRun run = Simulate(folder, file, {"--seconds", "3"});
        EXPECT_EQ(run.ExitStatus, 2);
        EXPECT_FALSE(run.Json["image_of_template"].Boolean);
        EXPECT_FALSE(run.Json["clk0_on"].Boolean);
        EXPECT_NE(run.Report.find("kein Abbild der Vorlage"), std::string::npos);
        if (std::string(file) != "noise.hex") {
            EXPECT_TRUE(run.Json["setups"].Items.empty());
            EXPECT_NE(run.Report.find("keine: die Firmware beginnt keine Übertragung"),
                      std::string::npos)
                << run.Report;
        }
    }
}

TEST(MissingSimulator, NamesTheDebianPackageAndWritesNothing) {
    SampleFolder folder;
    folder.Generate("Wendalux.hex");
    const auto before = Snapshot(folder.path());
    cli::SimulatorPaths paths = BuildTreeSimulator();
    paths.Gpsim = folder / "no-gpsim";
    try {
        Simulate(folder, "Wendalux.hex", {"--vcd", "trace.vcd"}, paths);
        ADD_FAILURE() << "no error";
    } catch (const sim::SimulationError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("no-gpsim"), std::string::npos) << message;
        EXPECT_NE(message.find("Debian-Paket „gpsim“"), std::string::npos) << message;
    }
    EXPECT_EQ(Snapshot(folder.path()), before);
}

}  // namespace
}  // namespace wendalux
