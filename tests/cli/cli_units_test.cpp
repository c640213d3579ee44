// The command-line tool's own parts: JSON texts, argument parsing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "cli/options.h"

namespace wendalux::cli {
namespace {

using ::testing::HasSubstr;

TEST(JsonWriterTest, StringsEscapeQuotesBackslashesAndControlCharactersOnly) {
    struct Case {
        std::string Input;
        std::string Expected;
    };
    for (const Case& c : {
             Case{"VVV TEST", R"("VVV TEST")"},
             Case{"a\"b\\c", R"("a\"b\\c")"},
             Case{std::string("\x00\x01\n\r\t\x1F", 6),
                  R"("\u0000\u0001\u000A\u000D\u0009\u001F")"},
             Case{"\x7F/", "\"\x7F/\""},
             Case{"\xC3\x84\xE2\x82\xAC\xF0\x9F\x93\xA1",
                  "\"\xC3\x84\xE2\x82\xAC\xF0\x9F\x93\xA1\""},
             Case{"A\xC4Z", "\"A\xEF\xBF\xBDZ\""},  // invalid UTF-8 becomes U+FFFD
             Case{"", "\"\""},
         }) {
        EXPECT_EQ(JsonString(c.Input), c.Expected);
    }
}

TEST(JsonWriterTest, NumbersReadBackToTheSameDouble) {
    for (const double value :
         {0.0, 25.0, 144.3, 34.632000000000005, 0.1, 1e-7, 1048575.0, 1e21, 123456789012345680.0,
          -8.149080343862942e-05, 5e-324, std::numeric_limits<double>::max()}) {
        const std::string text = JsonNumber(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        EXPECT_EQ(text.find_first_not_of("0123456789.-+e"), std::string::npos) << text;
    }
    EXPECT_EQ(JsonNumber(3920), "3920");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonWriterTest, ObjectKeepsInsertionOrder) {
    JsonObject object;
    object.Add("z", "1");
    object.Add("a", JsonStringArray({"x", "y"}));
    object.Add("m", "null");
    EXPECT_EQ(object.Render(), "{\n  \"z\": 1,\n  \"a\": [\"x\", \"y\"],\n  \"m\": null\n}");
    EXPECT_EQ(JsonObject().Render(), "{}");
}

CliOptions Parse(std::vector<std::string_view> arguments) {
    return ParseArguments(arguments);
}

TEST(ArgumentParserTest, ValuesAttachedOrSeparate) {
    const CliOptions separate = Parse(
        {"-C", "dir", "--frequency", "144.3", "-o", "out.hex", "--ident", "-x", "--json", "-n"});
    const CliOptions attached =
        Parse({"-Cdir", "--frequency=144.3", "-oout.hex", "--ident=-x", "--json", "--dry-run"});
    for (const CliOptions* options : {&separate, &attached}) {
        EXPECT_EQ(options->WorkingDirectory, "dir");
        ASSERT_TRUE(options->Frequency);
        EXPECT_EQ(options->Frequency->Value, 144.3);
        EXPECT_EQ(options->Frequency->Text, "144.3");
        EXPECT_EQ(options->OutputPath, "out.hex");
        EXPECT_EQ(options->Ident, "-x");
        EXPECT_TRUE(options->Json);
        EXPECT_TRUE(options->DryRun);
        EXPECT_FALSE(options->Reference);
        EXPECT_FALSE(options->NoIdent);
    }
}

TEST(ArgumentParserTest, StrictNumbersAtTheEdgesOfTheirRanges) {
    EXPECT_EQ(Parse({"--frequency", "0.313"}).Frequency->Value, 0.313);
    EXPECT_EQ(Parse({"--frequency", "200.0"}).Frequency->Value, 200);
    EXPECT_EQ(Parse({"--frequency", "+144.3"}).Frequency->Value, 144.3);
    EXPECT_EQ(Parse({"--correction", "0.99"}).Correction->Value, 0.99);
    EXPECT_EQ(Parse({"--correction", "1.11"}).Correction->Value, 1.11);
    EXPECT_EQ(Parse({"--reference", "0.000001"}).Reference->Value, 0.000001);
    for (const char* refused : {"0.3129", "200.0001", "1e2", "144,3", "144.3 ", "0x90", "-0"}) {
        EXPECT_THROW(Parse({"--frequency", refused}), UsageError) << refused;
    }
    try {
        Parse({"--correction", "1.2"});
        FAIL();
    } catch (const UsageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("--correction „1.2“"));
        EXPECT_THAT(error.what(), HasSubstr("0.99 bis 1.11"));
    }
}

TEST(ArgumentParserTest, LaterOptionsWinAndLoneDashesAreRefused) {
    EXPECT_EQ(Parse({"--frequency", "10", "--frequency", "20"}).Frequency->Value, 20);
    EXPECT_THROW(Parse({"-"}), UsageError);
    EXPECT_NO_THROW(Parse({"--"}));  // ends the options, and none follow
    EXPECT_THROW(Parse({"--", "-n"}), UsageError);
    EXPECT_THROW(Parse({"-x"}), UsageError);
    EXPECT_THROW(Parse({"-nx"}), UsageError);
    EXPECT_THROW(Parse({"-o"}), UsageError);
}

TEST(ArgumentParserTest, BundledShortFlagsAndTheEndOfOptions) {
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{
             {"-nC", "dir"}, {"-nCdir"}, {"-n", "-Cdir"}, {"-Cdir", "-n"}}) {
        const CliOptions options = Parse(arguments);
        EXPECT_TRUE(options.DryRun) << arguments[0];
        EXPECT_EQ(options.WorkingDirectory, "dir") << arguments[0];
    }
    EXPECT_TRUE(Parse({"-nh"}).Help);
    EXPECT_TRUE(Parse({"-hn"}).DryRun);
    EXPECT_EQ(Parse({"-no", "x.hex"}).OutputPath, "x.hex");
    EXPECT_THROW(Parse({"-nC"}), UsageError);  // -C without its value

    // the command word and its file anywhere among the options; after "--" nothing is an option
    for (const auto& arguments :
         std::vector<std::vector<std::string_view>>{{"inspect", "img.hex", "--json"},
                                                    {"--json", "inspect", "img.hex"},
                                                    {"inspect", "--json", "img.hex"},
                                                    {"--json", "inspect", "--", "img.hex"}}) {
        const CliOptions options = Parse(arguments);
        EXPECT_EQ(options.Command, "inspect");
        EXPECT_EQ(options.Operands, std::vector<std::string>{"img.hex"});
        EXPECT_TRUE(options.Json);
    }
    EXPECT_EQ(Parse({"inspect", "--", "-n"}).Operands, std::vector<std::string>{"-n"});
    EXPECT_FALSE(Parse({"inspect", "--", "-n"}).DryRun);
    EXPECT_EQ(Parse({"--json"}).Command, "");
}

TEST(ArgumentParserTest, OptionsOfTheOtherCommandAndBadValuesAreRefusedByName) {
    struct Case {
        std::vector<std::string_view> Arguments;
        std::string MessagePart;
    };
    for (const Case& c : {
             Case{{"inspect"}, "DATEI"},
             Case{{"inspect", "a.hex", "b.hex"}, "„b.hex“"},
             Case{{"check", "a.hex"}, "„check“"},
             Case{{"inspect", "a.hex", "-o", "x.hex"}, "-o/--output"},
             Case{{"inspect", "a.hex", "-n"}, "-n/--dry-run"},
             Case{{"inspect", "a.hex", "--wav", "x.wav"}, "--wav"},
             Case{{"--expect-current"}, "--expect-current"},
             Case{{"--unit-ms", "80"}, "--wav"},
             Case{{"--wav", "x.wav", "--unit-ms", "5"}, "10 bis 1000 ms"},
             Case{{"--wav", "x.wav", "--unit-ms", "80.5"}, "„80.5“"},
             Case{{"--wav", "x.wav", "--unit-ms=1001"}, "10 bis 1000 ms"},
             Case{{"--version=2"}, "--version"},
         }) {
        try {
            Parse(c.Arguments);
            ADD_FAILURE() << c.Arguments[0];
        } catch (const UsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.MessagePart)) << c.Arguments[0];
        }
    }
    const CliOptions sound = Parse({"--wav", "x.wav", "--unit-ms", "1000"});
    EXPECT_EQ(sound.WavPath, "x.wav");
    EXPECT_EQ(sound.UnitMs, 1000);
    EXPECT_TRUE(Parse({"inspect", "a.hex", "--expect-current", "--ident", "X"}).ExpectCurrent);
}

}  // namespace
}  // namespace wendalux::cli
