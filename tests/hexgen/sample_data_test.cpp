// The sample working directory must serve as a template for the patch and give the documented
// results for its settings.
#include <gtest/gtest.h>

#include "core/settings_file.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "hexgen_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

const std::filesystem::path kData = WENDALUX_DATA_DIR;

std::size_t CountWord(const std::string& record, const std::string& word, std::size_t from) {
    std::size_t count = 0;
    for (std::size_t at = record.find(word, from); at != std::string::npos;
         at = record.find(word, at + 1)) {
        ++count;
    }
    return count;
}

TEST(SampleData, TemplateHasSixtyTwoWellFormedRecordsWithThePlaceholders) {
    const std::string bytes = ReadBytes(kData / "Wendalux.txt");
    const TemplateRecords records = ReadTemplate(kData / "Wendalux.txt");
    EXPECT_EQ(HexFileBytes(records), bytes);  // exactly 62 CR LF lines
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        EXPECT_TRUE(HasCorrectChecksum(records[n])) << "record " << n;
    }
    std::size_t slots = 0;
    for (int n = 3; n <= 10; ++n) {
        slots += CountWord(records[n], "0008", 9);
    }
    EXPECT_GE(slots, 64u);
    EXPECT_EQ(CountWord(records[12], "660A", 0), 1u);
    EXPECT_EQ(CountWord(records[12], "570A", 0), 1u);
    EXPECT_EQ(CountWord(records[kP1Record], "FF0C", 0), 3u);
    EXPECT_EQ(CountWord(records[kP2Record], "FF0C", 0), 2u);
    EXPECT_EQ(CountWord(records[kP2LowRecord], "FF0C", 0), 1u);
    EXPECT_EQ(CountWord(records[kDividerRecord], "FF0C", 0), 1u);
}

TEST(SampleData, SettingsGiveTheWorkedExample) {
    EXPECT_EQ(ReadBytes(kData / "init.txt").substr(0, 6), " 25 \r\n");
    ImageInputs inputs = InputsFromSettings(LoadSettings(kData / "init.txt"));
    inputs.IdentEnabled = true;
    const TemplateRecords before = ReadTemplate(kData / "Wendalux.txt");
    const GeneratedImage image = GenerateImage(inputs, before, kData / "Wendalux.txt");
    EXPECT_EQ(image.Synthesizer.P1, 3920);
    EXPECT_EQ(image.Synthesizer.P2, 939523);
    int changed = 0;
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        EXPECT_TRUE(HasCorrectChecksum(image.Records[n])) << "record " << n;
        changed += image.Records[n] != before[n] ? 1 : 0;
    }
    EXPECT_GE(changed, 5);
}

}  // namespace
}  // namespace wendalux
