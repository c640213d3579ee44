// Messages that show the way: a comma in a hand-edited settings file, an unknown option or
// command with the nearest valid one, the operands a command takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::Not;

using CliSettingsCommaTest = CliWorkingDirectoryTest;

TEST_F(CliSettingsCommaTest, ACommaInANumberLineIsReadAsTheWindowReadsItAndWarnedOf) {
    WriteSettings(Dir(), "25", "7,030", "1,000", "VVV");
    const RunResult run = Run({"-n", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ParseJson(run.Out)["frequency_mhz"].Number(), 7);  // kept: the window reads 7
    EXPECT_THAT(run.Err, HasSubstr("Zeile 2: „7,030“ wird als 7 gelesen"));
    EXPECT_THAT(run.Err, Not(HasSubstr("Zeile 3")));  // "1,000" is read as meant
    // An option that replaces the line leaves nothing to warn of.
    EXPECT_THAT(Run({"-n", "--frequency", "7.03"}).Err, Not(HasSubstr("Zeile 2")));

    WriteSettings(Dir(), "25", "144.3", "0,998", "VVV");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-n"}, std::vector<std::string>{"calibrate", "144.3"}}) {
        const RunResult refused = Run(arguments);
        EXPECT_EQ(refused.ExitCode, 2) << arguments[0];
        EXPECT_THAT(refused.Err, HasSubstr("Zeile 3: „0,998“ wird als 0 gelesen"));
        EXPECT_THAT(refused.Err, HasSubstr("Korrekturfaktor 0 („"));
        EXPECT_THAT(refused.Err, HasSubstr("Zeile 3: „0,998“)"));
    }
}

TEST(CliUnknownArguments, NameTheNearestOptionOrCommandAndQuoteAlike) {
    struct Case {
        std::vector<std::string_view> Arguments;
        std::string Message;
    };
    for (const Case& c : {
             Case{{"--frequenz", "7"},
                  "unbekannte Option „--frequenz“; gemeint ist wohl --frequency"},
             Case{{"--refrence=25"},
                  "unbekannte Option „--refrence“; gemeint ist wohl --reference"},
             Case{{"-frequency", "7"},
                  "unbekannte Option „-f“ in „-frequency“; gemeint ist wohl --frequency"},
             Case{{"-x"}, "unbekannte Option „-x“ (siehe --help)"},
             Case{{"--x"}, "unbekannte Option „--x“ (siehe --help)"},
             Case{{"--farbe"}, "unbekannte Option „--farbe“ (siehe --help)"},
             Case{{"inspekt", "a.hex"}, "„inspekt“; gemeint ist wohl der Befehl inspect"},
             Case{{""}, "unerwartetes Argument „“"},
             Case{{"init", "a", "b"}, "unerwartetes Argument „b“ nach init „a“"},
             Case{{"calibrate", "144", "--wav", "x.wav"}, "Option --wav gilt nicht für calibrate"},
         }) {
        try {
            cli::ParseArguments(c.Arguments);
            ADD_FAILURE() << c.Arguments[0];
        } catch (const cli::UsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.Message)) << c.Arguments[0];
        }
    }
}

}  // namespace
}  // namespace wendalux
