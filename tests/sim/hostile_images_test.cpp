// simulate runs whatever image it is given (a file from a forum, a half-programmed chip read
// back, a random dump) within bounded time and memory, and reports what it saw, saying what it
// cut. The images are small hand-made programs (tests/sim/images, assembled by gpasm).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_test_support.h"

namespace wendalux::test_support {
namespace {

// A sample working folder that also holds the test images.
class HostileImage : public ::testing::Test {
  protected:
    // The image in the folder, by the name of its source in tests/sim/images.
    std::string Image(const std::string& name) {
        const std::string file = name + ".hex";
        WriteBytes(folder_ / file,
                   ReadBytes(std::filesystem::path(WENDALUX_TEST_IMAGES_DIR) / file));
        return file;
    }
    SimulateRun Run(const std::string& name, const std::vector<std::string>& arguments) {
        return Simulate(folder_, Image(name), arguments);
    }

    SampleFolder folder_;
};

// A start condition and then SCL clocked for ever: one transfer without end, every byte of it
// unacknowledged. Its bytes were once each stored with the text of the whole transfer.
TEST_F(HostileImage, AnEndlessTransferIsCutAtTheRecordLimit) {
    const SimulateRun run = Run("endless_transfer", {"--seconds", "20"});
    ASSERT_TRUE(run.Result.Run.RecordsCutAt.has_value());
    EXPECT_LT(*run.Result.Run.RecordsCutAt, 20'000'000u);
    EXPECT_LE(run.Result.Run.Pins.size(), sim::kMaxRecords);
    EXPECT_NE(run.Report.find("Aufzeichnung:   nach 2000000 Pinwechseln"), std::string::npos)
        << run.Report;
    EXPECT_LT(run.Report.size(), 16'000u) << run.Report;
    EXPECT_EQ(run.Json["records_cut_at_cycle"].Number(),
              static_cast<double>(*run.Result.Run.RecordsCutAt));
    // Over 100 000 bytes unacknowledged: the first thousand listed, and how many there are.
    EXPECT_EQ(run.Json["unacknowledged"].Items.size(), 1000u);
    EXPECT_GT(run.Json["unacknowledged_total"].Number(), 100'000);
    EXPECT_NE(run.Report.find(" Bytes) (abgebrochen)"), std::string::npos) << "the transfer cut";
    EXPECT_EQ(run.ExitStatus, 2);  // no image of the template
}

// The key toggled every 51 us and a lone SCL clock every 112 ms: each clock is a set-up that
// failed, each followed by a fault indication of a thousand flashes. Once every key edge was
// compared with every burst; with the records cut at two million the analysis is quick.
TEST_F(HostileImage, ManyKeyEdgesAndBurstsAreAnalysedAndListedInPart) {
    const SimulateRun run = Run("key_and_clocks", {"--seconds", "150"});
    ASSERT_TRUE(run.Result.Run.RecordsCutAt.has_value());
    const auto& analysis = run.Result.Analysis;
    EXPECT_GT(analysis.SetUps.size(), 800u);
    EXPECT_EQ(analysis.FaultIndications.size(), analysis.SetUps.size() - 1);
    EXPECT_EQ(analysis.KeyOnOutsideIndications, 0u);
    EXPECT_NE(run.Report.find("weitere Einrichtungen"), std::string::npos);
    EXPECT_NE(run.Report.find("Kennung:        nie gesendet"), std::string::npos) << run.Report;
    EXPECT_LT(run.Report.size(), 16'000u);
    EXPECT_EQ(run.Json["setups"].Items.size(), analysis.SetUps.size());
}

// A 1 us key pulse, 100 s of silence, another pulse, then a carrier: once read as a "Morse
// unit" of one cycle and an identification of a hundred million units, a 100 MB report line.
TEST_F(HostileImage, AKeyThatRestsForLongIsNoIdentification) {
    const SimulateRun run = Run("long_silence", {"--seconds", "105"});
    const sim::Keying& key = run.Result.Analysis.Key;
    EXPECT_FALSE(key.Identification.has_value());
    EXPECT_GT(key.IdentificationUnits, 100'000'000u);
    EXPECT_NE(run.Report.find("Kennung:        nicht gelesen: vor dem Träger stehen"),
              std::string::npos)
        << run.Report;
    EXPECT_LT(run.Report.size(), 4'000u);
    EXPECT_EQ(run.Json["morse_units"].Type, JsonValue::Kind::Null);
    EXPECT_EQ(run.Json["ident_units_unread"].Number(),
              static_cast<double>(key.IdentificationUnits));
}

// OSCCAL written with bit 0 set: gpsim 0.31 crashes on "quit" after the board has written the
// run's end. The run is whole and reported, with a note; it once failed with gpsim's console.
TEST_F(HostileImage, AGpsimCrashAfterTheEndKeepsTheRun) {
    const SimulateRun run = Run("osccal_bit0", {"--seconds", "1"});
    ASSERT_TRUE(run.Result.Run.StatusAfterEnd.has_value());
    EXPECT_EQ(*run.Result.Run.StatusAfterEnd, 128 + 11);  // SIGSEGV
    EXPECT_FALSE(run.Result.Run.StoppedAt.has_value());
    EXPECT_NE(run.Report.find("Hinweis:        gpsim endete nach dem Ende des Laufs mit Signal 11"),
              std::string::npos)
        << run.Report;
    EXPECT_EQ(run.Json["gpsim_status_after_end"].Number(), 139);
    EXPECT_EQ(run.ExitStatus, 2);
}

}  // namespace
}  // namespace wendalux::test_support
