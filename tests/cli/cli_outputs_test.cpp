// What wendalux-cli writes: never over its own inputs or one output over the other, both
// outputs or neither, and what it says about the beacon and the synthesizer's ratings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

#include "cli_test_support.h"
#include "hexgen/template_layout.h"

namespace wendalux::cli {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class CliOutputsTest : public CliWorkingDirectoryTest {
  protected:
    JsonValue RunJson(std::vector<std::string> arguments) const {
        arguments.push_back("--json");
        const RunResult run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ParseJson(run.Out);
    }
};

TEST_F(CliOutputsTest, OutputsNamingAnInputOrEachOtherAreRefusedBeforeAnythingIsWritten) {
    std::filesystem::create_directory(Dir() / "sub");
    std::filesystem::create_symlink(Dir() / "Wendalux.txt", Dir() / "link.txt");
    WriteBytes(Dir() / "Wendalux.hex", "earlier\r\n");
    const struct {
        std::vector<std::string> Arguments;
        const char* Message;
    } cases[] = {
        {{"-o", "Wendalux.txt"}, "ist die Vorlage"},
        {{"-o", "init.txt"}, "ist die Einstellungsdatei"},
        {{"-o", "sub/../Wendalux.txt"}, "ist die Vorlage"},
        {{"-o", "link.txt"}, "ist die Vorlage"},
        {{"-o", (Dir() / "Wendalux.txt").string()}, "ist die Vorlage"},
        {{"--wav", "Wendalux.txt"}, "ist die Vorlage"},
        {{"--template", "link.txt", "-o", "Wendalux.txt"}, "ist die Vorlage"},
        {{"--settings", "eigene.txt", "-o", "eigene.txt"}, "ist die Einstellungsdatei"},
        {{"-o", "x.hex", "--wav", "x.hex"}, "dieselbe Datei"},
        {{"-o", "x.hex", "--wav", "sub/../x.hex"}, "dieselbe Datei"},
        {{"-o", "Wendalux.hex", "--wav", "Wendalux.hex"}, "dieselbe Datei"},
        {{"--wav="}, "leerer Dateiname"},
        {{"-o", ""}, "leerer Dateiname"},
        {{"--ident", "", "--wav", "k.wav"}, "ist leer"},
        {{"--ident", "/:!", "--wav", "k.wav"}, "kein Zeichen mit Morsezeichen"},
    };
    const auto before = Snapshot(Dir());
    for (const auto& c : cases) {
        const RunResult run = Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.Arguments[1] << "\n" << run.Err;
        EXPECT_THAT(run.Err, HasSubstr(c.Message)) << c.Arguments[1];
        EXPECT_THAT(run.Out, IsEmpty());
        EXPECT_EQ(Snapshot(Dir()), before) << c.Arguments[1];
    }
}

TEST_F(CliOutputsTest, BothOutputsAreWrittenOrNeither) {
    WriteBytes(Dir() / "x.hex", "earlier\r\n");
    const auto before = Snapshot(Dir());
    const RunResult missingFolder = Run({"-o", "x.hex", "--wav", "missing/k.wav"});
    EXPECT_EQ(missingFolder.ExitCode, 1);
    EXPECT_THAT(missingFolder.Err, HasSubstr("missing/k.wav"));
    EXPECT_EQ(Snapshot(Dir()), before);

    std::filesystem::create_directory(Dir() / "k.wav");
    const auto withFolder = Snapshot(Dir());
    EXPECT_EQ(Run({"-o", "x.hex", "--wav", "k.wav"}).ExitCode, 1);  // a folder is in the way
    EXPECT_EQ(Snapshot(Dir()), withFolder);

    const RunResult both = Run({"-o", "x.hex", "--wav", "k2.wav"});
    EXPECT_EQ(both.ExitCode, 0) << both.Err;
    EXPECT_NE(ReadBytes(Dir() / "x.hex"), "earlier\r\n");
    EXPECT_EQ(ReadBytes(Dir() / "k2.wav").substr(0, 4), "RIFF");
}

// Only a regular file is replaced: a FIFO (or, as root, a device such as /dev/null behind a link)
// named by -o or --wav is refused before anything is written, and stays what it was.
TEST_F(CliOutputsTest, OutputsThatAreNoRegularFilesAreRefused) {
    ASSERT_EQ(::mkfifo((Dir() / "pipe").c_str(), 0600), 0);
    std::vector<std::vector<std::string>> cases = {{"-o", "pipe"},
                                                   {"-o", "x.hex", "--wav", "pipe"}};
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod((Dir() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        std::filesystem::create_symlink("null", Dir() / "null.hex");
        cases.push_back({"-o", "null.hex"});
    }
    const auto count = CountEntries(Dir());
    for (const auto& arguments : cases) {
        const RunResult run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 1) << arguments[1];
        EXPECT_THAT(run.Err, ::testing::AnyOf(HasSubstr("eine benannte Pipe (FIFO)"),
                                              HasSubstr("eine Gerätedatei")));
        EXPECT_EQ(CountEntries(Dir()), count) << arguments[1];
        EXPECT_TRUE(std::filesystem::is_fifo(Dir() / "pipe"));
    }
    EXPECT_EQ(Run({"-n", "-o", "pipe"}).ExitCode, 0);  // a dry run writes nothing
}

// Outputs that are links into the programmer's folder: the files there are replaced and keep
// their modes, the links stay; a link that leads nowhere or into a folder that cannot be written
// is named, and nothing is written, the other output neither.
TEST_F(CliOutputsTest, OutputsThroughLinksReplaceTheirTargetsAndKeepTheirModes) {
    namespace fs = std::filesystem;
    const fs::path programmer = Dir() / "programmer";
    fs::create_directory(programmer);
    WriteBytes(programmer / "Wendalux.hex", "earlier\r\n");
    WriteBytes(programmer / "k.wav", "earlier");
    fs::permissions(programmer / "Wendalux.hex",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::permissions(programmer / "k.wav", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("programmer/Wendalux.hex", Dir() / "Wendalux.hex");
    fs::create_symlink(programmer / "k.wav", Dir() / "kennung.wav");

    const RunResult run = Run({"--wav", "kennung.wav"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_EQ(Run({"-o", "plain.hex", "--wav", "plain.wav"}).ExitCode, 0);
    EXPECT_TRUE(fs::is_symlink(Dir() / "Wendalux.hex"));
    EXPECT_TRUE(fs::is_symlink(Dir() / "kennung.wav"));
    EXPECT_EQ(ReadBytes(programmer / "Wendalux.hex"), ReadBytes(Dir() / "plain.hex"));
    EXPECT_EQ(ReadBytes(programmer / "k.wav"), ReadBytes(Dir() / "plain.wav"));
    EXPECT_EQ(fs::status(programmer / "Wendalux.hex").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(programmer / "k.wav").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(CountEntries(programmer), 2u);

    fs::create_symlink("programmer/missing/Wendalux.hex", Dir() / "nowhere.hex");
    const auto before = Snapshot(Dir());
    const RunResult dangling = Run({"-o", "nowhere.hex", "--wav", "new.wav"});
    EXPECT_EQ(dangling.ExitCode, 1);
    EXPECT_THAT(dangling.Err, HasSubstr("nowhere.hex"));
    EXPECT_THAT(dangling.Err, HasSubstr("dieses Ziel gibt es nicht"));
    EXPECT_EQ(Snapshot(Dir()), before);

    fs::permissions(programmer,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const RunResult readOnly = Run({"--wav", "new.wav"});
    fs::permissions(programmer, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readOnly.ExitCode, 1);
    EXPECT_THAT(readOnly.Err, HasSubstr("Ziel der Verknüpfung"));
    EXPECT_THAT(readOnly.Err, HasSubstr("schreibgeschützt"));
    EXPECT_EQ(Snapshot(Dir()), before);
}

TEST_F(CliOutputsTest, TheReportSaysWhatTheBeaconTransmits) {
    const struct {
        std::vector<std::string> Arguments;
        const char* Key;
        const char* Line;
    } cases[] = {
        {{}, "identification_and_carrier", "Sendet:         Kennung und Träger"},
        {{"--no-ident"}, "carrier_only", "Sendet:         nur Träger"},
        {{"--external-key"}, "external_keying", "Sendet:         externe Tastung"},
        {{"--external-key", "--no-ident"}, "external_keying", "Sendet:         externe Tastung"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.Arguments;
        arguments.insert(arguments.end(), {"-o", "out.hex"});
        const RunResult run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_THAT(run.Out, HasSubstr(c.Line));
        EXPECT_EQ(RunJson(arguments)["transmits"].Text, c.Key);
        const RunResult inspect = Run({"inspect", "out.hex", "--json"});
        EXPECT_EQ(ParseJson(inspect.Out)["transmits"].Text, c.Key) << inspect.Err;
    }
}

TEST_F(CliOutputsTest, SettingsOutsideTheSynthesizersRatingsAreWarnedAboutNotRefused) {
    const struct {
        std::vector<std::string> Arguments;
        std::vector<std::string> Warnings;  // a part of each warning, in order
    } cases[] = {
        {{"--frequency", "14.1"}, {}},  // PLL 676.8 MHz, ratio 27.072
        {{"--frequency", "10.1"},
         {"PLL-Frequenz 969.6 MHz liegt außerhalb des Nennbereichs "
          "des Synthesizers (600 bis 900 MHz)"}},
        {{"--frequency", "24.89"}, {"597.36 MHz"}},
        {{"--frequency", "200"}, {"1200 MHz"}},
        {{"--reference", "5", "--frequency", "14.1"},
         {"Rückkopplungsverhältnis 135.36 (PLL ÷ korrigierte Referenz) liegt außerhalb des "
          "Nennbereichs 15 bis 90"}},
        {{"--reference", "10", "--frequency", "10.1"}, {"969.6 MHz", "96.96"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.Arguments;
        arguments.insert(arguments.end(), {"-o", "out.hex"});
        const RunResult run = Run(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const JsonValue json = RunJson(arguments);
        ASSERT_EQ(json["warnings"].Items.size(), c.Warnings.size()) << c.Arguments[1];
        for (std::size_t i = 0; i < c.Warnings.size(); ++i) {
            EXPECT_THAT(json["warnings"].Items[i].Text, HasSubstr(c.Warnings[i]));
            EXPECT_THAT(run.Out, HasSubstr("Warnung:        " + json["warnings"].Items[i].Text));
        }
        std::vector<std::string> inspect = {"inspect", "out.hex", "--json"};
        inspect.insert(inspect.end(), c.Arguments.begin(), c.Arguments.end());
        const JsonValue inspected = ParseJson(Run(inspect).Out);
        EXPECT_EQ(inspected["warnings"].Items.size(), c.Warnings.size()) << c.Arguments[1];
    }
}

TEST_F(CliOutputsTest, ATemplateRecordWithAWrongChecksumIsCopiedAsReadWithAWarning) {
    std::vector<std::string> records = FixtureRecordList();
    std::string& record30 = records[29];
    record30.replace(record30.size() - 2, 2,
                     record30.substr(record30.size() - 2) == "00" ? "01" : "00");
    WriteBytes(Dir() / "Wendalux.txt", JoinRecords(records));
    const RunResult run = Run({"-o", "out.hex"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("Warnung: Vorlage"));
    EXPECT_THAT(run.Err, HasSubstr("Zeile 30: falsche Prüfsumme"));
    EXPECT_EQ(CheckedCrLfLines(ReadBytes(Dir() / "out.hex"))[29], record30);
    EXPECT_EQ(RunJson({"-o", "out.hex"})["warnings"].Items.size(), 1u);
    // inspect reads the program, not the checksum the template carries
    EXPECT_EQ(Run({"inspect", "out.hex"}).ExitCode, 2);  // the file itself is faulty Intel HEX
}

TEST_F(CliOutputsTest, LongOptionsByUnambiguousAbbreviation) {
    EXPECT_EQ(RunJson({"--freq", "10.1", "-n"})["frequency_mhz"].Number(), 10.1);
    EXPECT_EQ(RunJson({"--freq=10.1", "--ext", "-n"})["external_keying"].Boolean, true);
    EXPECT_EQ(RunJson({"--ident", "E", "-n"})["morse_bits"].Text, "1000");  // exact name
    const RunResult ambiguous = Run({"--ex", "-n"});
    EXPECT_EQ(ambiguous.ExitCode, 2);
    EXPECT_THAT(ambiguous.Err,
                HasSubstr("mehrdeutige Option „--ex“: --external-key, --expect-current"));
    const RunResult badValue = Run({"--freq", "250", "-n"});
    EXPECT_EQ(badValue.ExitCode, 2);
    EXPECT_THAT(badValue.Err, HasSubstr("--frequency „250“"));  // named in full
}

}  // namespace
}  // namespace wendalux::cli
