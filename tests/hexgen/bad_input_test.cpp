// Damaged, odd and hostile input files, and writes that fail part-way: each case names the
// outcome it expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "core/write_faults.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "hexgen/synthesizer.h"
#include "hexgen_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

enum class Outcome { Reads, FileErrorNamingFile };

struct SettingsCase {
    const char* Name;
    std::string Bytes;
    Outcome Expected;
    double Reference = 0;
};

TEST(BadSettingsFile, EachDamageHasANamedOutcome) {
    const std::string tenMegabytes(10 * 1024 * 1024, 'V');
    const SettingsCase cases[] = {
        {"empty file", "", Outcome::FileErrorNamingFile},
        {"CR only", " 25 \r144.3\r1.000\rVVV\r", Outcome::Reads, 25},
        {"LF only", " 25 \n144.3\n1.000\nVVV\n", Outcome::Reads, 25},
        // beyond kMaxSettingsFileBytes: refused unread
        {"10 MB identification", " 25 \r\n1\r\n1\r\n" + tenMegabytes + "\r\n",
         Outcome::FileErrorNamingFile},
        {"10 MB first line", std::string(10 * 1024 * 1024, '7') + "\r\n1\r\n1\r\nX\r\n",
         Outcome::FileErrorNamingFile},
        {"400-digit first line", std::string(400, '7') + "\r\n1\r\n1\r\nX\r\n", Outcome::Reads,
         std::numeric_limits<double>::infinity()},
        {"NUL bytes",
         std::string(" 2\0"
                     "5\r\n1\0\r\n\0\r\n\0\0\r\n",
                     16),
         Outcome::Reads, 2},
        {"binary garbage", std::string("\xFF\xFE\x00\x01\x80\x81\r\x9D\n\x8F\r\n\x90", 13),
         Outcome::Reads, 0},
        {"invalid UTF-8 after BOM", "\xEF\xBB\xBF 25 \r\n\xC3\x28\r\n\xA0\r\n\xF0\x28\x8C\r\n",
         Outcome::Reads, 25},
        {"1E400", "1E400\r\n1\r\n1\r\n1\r\n", Outcome::Reads,
         std::numeric_limits<double>::infinity()},
        {"-0", "-0\r\n1\r\n1\r\n1\r\n", Outcome::Reads, 0},
        {"&HFFFFFFFFFFFFFFFF", "&HFFFFFFFFFFFFFFFF\r\n1\r\n1\r\n1\r\n", Outcome::Reads,
         18446744073709551615.0},
        {"NaN", "NaN\r\n1\r\n1\r\n1\r\n", Outcome::Reads, 0},
        {"three lines", " 25 \r\n1\r\n1\r\n", Outcome::FileErrorNamingFile},
    };
    TemporaryFolder folder;
    const auto path = folder / "init.txt";
    for (const SettingsCase& c : cases) {
        WriteBytes(path, c.Bytes);
        if (c.Expected == Outcome::FileErrorNamingFile) {
            try {
                LoadSettings(path);
                ADD_FAILURE() << c.Name;
            } catch (const FileError& error) {
                EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
            }
            continue;
        }
        const Settings s = LoadSettings(path);
        EXPECT_EQ(s.ReferenceFrequency, c.Reference) << c.Name;
        EXPECT_FALSE(std::isnan(s.ReferenceFrequency)) << c.Name;
        // whatever was read is written back and read again to the same values
        SaveSettings(path, s);
        const Settings again = LoadSettings(path);
        EXPECT_EQ(again.ReferenceFrequency, s.ReferenceFrequency) << c.Name;
        EXPECT_EQ(again.FrequencyText, s.FrequencyText) << c.Name;
        EXPECT_EQ(again.CorrectionText, s.CorrectionText) << c.Name;
        EXPECT_EQ(again.IdentText, s.IdentText) << c.Name;
    }
}

TEST(BadSettingsFile, UnusableReferenceValuesAreRefusedByTheComputation) {
    for (const char* first : {"1E400", "-0", "&HFFFFFFFFFFFFFFFF", "NaN", "-25"}) {
        const Settings s = ParseSettingsBytes(std::string(first) + "\r\n144.3\r\n1\r\n\r\n", "x");
        EXPECT_THROW(ComputeSynthesizer(s.ReferenceFrequency, 1, 144.3), InputError) << first;
    }
}

TEST(BadSettingsFile, MissingOrAFolderOfThatName) {
    TemporaryFolder folder;
    EXPECT_THROW(LoadSettings(folder / "init.txt"), FileError);
    std::filesystem::create_directory(folder / "init.txt");
    try {
        LoadSettings(folder / "init.txt");
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("ist ein Verzeichnis"), std::string::npos);
    }
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(BadTemplate, EachDamageHasANamedOutcome) {
    const std::string valid = JoinRecords(FixtureRecords());
    std::string crOnly = valid, lfOnly;
    for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) {
        crOnly.erase(at + 1, 1);
    }
    for (char c : valid) {
        if (c != '\r') {
            lfOnly.push_back(c);
        }
    }
    std::string longLine = valid;
    longLine.insert(longLine.find("\r\n", longLine.find("\r\n") + 2), 10 * 1024 * 1024, 'F');
    const struct {
        const char* Name;
        std::string Bytes;
        bool Loads;
        bool Patches;
    } cases[] = {
        {"valid", valid, true, true},
        {"empty file", "", false, false},
        {"CR only", crOnly, true, true},
        {"LF only", lfOnly, true, true},
        {"10 MB record 2", longLine, false, false},  // beyond kMaxHexFileBytes
        {"NUL bytes", Repeat(std::string("\0\0\0\r\n", 5), kTemplateRecordCount), true, false},
        {"binary garbage", std::string(200, '\xA5') + std::string(70, '\n'), true, false},
        {"61 lines", valid.substr(0, valid.rfind(":00000001FF")), false, false},
    };
    TemporaryFolder folder;
    const auto path = folder / "Wendalux.txt";
    for (const auto& c : cases) {
        WriteBytes(path, c.Bytes);
        if (!c.Loads) {
            EXPECT_THROW(ReadTemplate(path), FileError) << c.Name;
            continue;
        }
        const TemplateRecords records = ReadTemplate(path);
        if (!c.Patches) {
            EXPECT_THROW(GenerateImage(WorkedExampleInputs(), records, path), FileError) << c.Name;
            continue;
        }
        WriteImageFile(folder / "Wendalux.hex",
                       GenerateImage(WorkedExampleInputs(), records, path).Records);
        const std::string written = ReadBytes(folder / "Wendalux.hex");
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), kTemplateRecordCount) << c.Name;
        std::filesystem::remove(folder / "Wendalux.hex");
    }
}

// Both output files: a failure at every step of the write leaves the earlier file byte for
// byte and no temporary file.
TEST(FailingWrites, EveryStepOfBothOutputFiles) {
    TemporaryFolder folder;
    const Settings settings{25, "144.3", "1.000", "VVV TEST"};

    struct Target {
        const char* Name;
        std::function<void()> Write;
        std::filesystem::path Path;
        int Steps;
    };
    const TemplateRecords image =
        GenerateImage(WorkedExampleInputs(), FixtureTemplate(), "Wendalux.txt").Records;
    const Target targets[] = {
        {"Wendalux.hex", [&] { WriteImageFile(folder / "Wendalux.hex", image); },
         folder / "Wendalux.hex", CountAtomicWriteSteps(HexFileBytes(image))},
        {"init.txt", [&] { SaveSettings(folder / "init.txt", settings); }, folder / "init.txt",
         CountAtomicWriteSteps(SettingsFileBytes(settings))},
    };
    for (const Target& target : targets) {
        for (int step = 1; step <= target.Steps; ++step) {
            WriteBytes(target.Path, "earlier content\r\n");
            SetWriteFaultInjection({step, EIO});
            try {
                target.Write();
                ADD_FAILURE() << target.Name << " step " << step;
            } catch (const FileError& error) {
                EXPECT_NE(std::string(error.what()).find(target.Name), std::string::npos);
                EXPECT_NE(std::string(error.what()).find("Ein-/Ausgabefehler"), std::string::npos);
            }
            SetWriteFaultInjection({});
            EXPECT_EQ(ReadBytes(target.Path), "earlier content\r\n") << target.Name << step;
            EXPECT_EQ(CountEntries(folder.path()), 1u) << target.Name << " step " << step;
        }
        target.Write();  // and without a fault it goes through
        EXPECT_NE(ReadBytes(target.Path), "earlier content\r\n");
        std::filesystem::remove(target.Path);
    }
}

}  // namespace
}  // namespace wendalux
