// Images read back: generated images decode to what made them; damaged ones and images of
// another template are refused with the line or word named.
#include "hexgen/image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "hexgen/generation.h"
#include "hexgen/patcher.h"
#include "hexgen_test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

class ImageDecoder : public ::testing::Test {
  protected:
    ImageDecoder() : templateRecords_(FixtureTemplate()) {}

    GeneratedImage Generate(const ImageInputs& inputs) const {
        return GenerateImage(inputs, templateRecords_, "Wendalux.txt");
    }

    ImageInspection Inspect(const std::vector<std::string>& lines) const {
        return InspectImageLines(lines, templateRecords_, "Wendalux.txt");
    }

    static std::vector<std::string> Lines(const TemplateRecords& records) {
        return {records.begin() + 1, records.begin() + 1 + kTemplateRecordCount};
    }

    TemplateRecords templateRecords_;
};

struct RoundTripIdent {
    std::string Text;
    bool Enabled;
    bool ExternalKeying;
    std::string Expected;  // decoded text
};

TEST_F(ImageDecoder, GeneratedImagesDecodeToTheirParametersSwitchesAndIdentification) {
    const std::vector<RoundTripIdent> idents = {
        {"VVV TEST", true, false, "VVV TEST"},
        {"", false, false, ""},
        {"cq de qz7xa", true, true, "CQ DE QZ7XA"},
        {std::string(128, 'E'), false, true, std::string(128, 'E')},  // exactly 512 units
        {"E       E", true, false, "E       E"},                      // zero bytes inside
        {"DL\xC3\x84"
         "1/P ?",
         true, false,
         "DL\xC2\xB7"
         "1\xC2\xB7P ?"},                                           // no sign: Ä and /
        {std::string(40, '0'), true, false, std::string(23, '0')},  // cut inside the 24th
    };
    std::size_t identIndex = 0;
    for (const SynthesizerCase& c : SynthesizerCases()) {
        for (int round = 0; round < 2; ++round, ++identIndex) {
            const RoundTripIdent& ident = idents[identIndex % idents.size()];
            ImageInputs inputs;
            inputs.ReferenceFrequency = 25;
            inputs.CorrectionFactor = std::stod(c.Correction);
            inputs.OutputFrequency = std::stod(c.Frequency);
            inputs.IdentText = ident.Text;
            inputs.IdentEnabled = ident.Enabled;
            inputs.ExternalKeying = ident.ExternalKeying;
            const GeneratedImage image = Generate(inputs);

            const ImageInspection inspection = Inspect(Lines(image.Records));
            const std::string label = std::string(c.Frequency) + " " + ident.Text;
            ASSERT_TRUE(inspection.Defects.empty())
                << label << ": " << inspection.Defects.front().Message;
            const ImageContents& got = inspection.Contents;
            EXPECT_EQ(got.P1, c.P1) << label;
            EXPECT_EQ(got.P2, c.P2) << label;
            EXPECT_EQ(got.P3Nibble, 'F') << label;
            EXPECT_EQ(DividerCodeText(got.DividerCode), c.DividerCode) << label;
            EXPECT_EQ(got.Divider, c.Divider) << label;
            EXPECT_EQ(got.IdentEnabled, ident.Enabled) << label;
            EXPECT_EQ(got.ExternalKeying, ident.ExternalKeying) << label;
            EXPECT_EQ(got.Morse.Text, ident.Expected) << label;
            EXPECT_EQ(got.Morse.LastCharacterCut,
                      image.Morse.Truncated && ident.Expected.size() < ident.Text.size())
                << label;
            std::vector<std::uint8_t> bytes = image.IdentBytes;
            while (!bytes.empty() && bytes.back() == 0) {
                bytes.pop_back();  // trailing zero bytes look like the table's end
            }
            EXPECT_EQ(got.IdentBytes, bytes) << label;
            // the figures follow from the decoded values as from the computed ones
            EXPECT_EQ(AchievedFrequency(SynthesizerOf(got, image.Synthesizer.CorrectedReference)),
                      c.Achieved)
                << label;
        }
    }
}

struct Damage {
    const char* Name;
    int Record;        // the line changed (1 to 62), or 0 for the record count
    std::string From;  // replaced text: a record's start, or first found in its data
    std::string To;
    bool FixChecksum;         // recompute the checksum after the change
    int ExpectedLine;         // line the defect names
    std::string MessagePart;  // and a part of its message
};

TEST_F(ImageDecoder, DamagedImagesAndImagesOfAnotherTemplateAreRefusedNamingLineAndWord) {
    const ImageInputs inputs = WorkedExampleInputs();
    const std::vector<std::string> good = Lines(Generate(inputs).Records);
    // fixture record 20 holds NOPs at 0x120 to 0x12F, words 0x090 to 0x097
    const std::vector<Damage> damages = {
        {"wrong checksum", 20, "0000", "0100", false, 20, "Prüfsumme"},
        {"not hexadecimal", 20, "0000", "00G0", false, 20, "„G“"},
        {"wrong length field", 20, ":10", ":0F", true, 20, "Längenfeld"},
        {"record type", 20, ":1001200000", ":1001200200", true, 20, "Datensatztyp 02"},
        {"another template", 20, "00000000", "00002500", true, 20, "Wort 0x091"},
        {"another address", 20, ":10012000", ":10013000", true, 20, "Adresse"},
        {"placeholder lost its opcode", kP1Record, "0C25", "0D25", true, kP1Record, "Befehl"},
        {"identification slot lost its opcode", 3, "8A08", "8A09", true, 3, "Befehl"},
        {"switch neither word nor NOP", 12, "00000000", "660B0000", true, 12, "660A"},
        {"divider code", kDividerRecord, "000C2A", "800C2A", true, kDividerRecord, "Teilercode 80"},
        {"P3 digit", kP2Record, "FE0C", "EE0C", true, kP2Record, "F sein"},
        {"P1 beyond five digits", kP1Record, "000C25", "100C25", true, kP1Record, "P1"},
        {"61 records", 0, "", "", false, 0, "61 Datensätze"},
        {"63 records", 0, ":00000001FF", "", false, 63, "63 Datensätze"},
        {"blank line", 30, "", "", false, 30, "leere Zeile"},
    };
    for (const Damage& d : damages) {
        std::vector<std::string> lines = good;
        if (d.Record == 0) {
            if (d.From.empty()) {
                lines.pop_back();
            } else {
                lines.push_back(d.From);
            }
        } else if (d.From.empty()) {
            lines[d.Record - 1].clear();
        } else {
            std::string& line = lines[d.Record - 1];
            const std::size_t at = line.find(d.From, d.From[0] == ':' ? 0 : 9);
            ASSERT_NE(at, std::string::npos) << d.Name << ": " << line;
            line.replace(at, d.From.size(), d.To);
            if (d.FixChecksum) {
                line.replace(line.size() - 2, 2, RecordChecksum(line));
            }
        }
        const ImageInspection inspection = Inspect(lines);
        ASSERT_FALSE(inspection.Defects.empty()) << d.Name;
        const auto named = std::find_if(
            inspection.Defects.begin(), inspection.Defects.end(), [&](const ImageDefect& defect) {
                return defect.Line == d.ExpectedLine &&
                       defect.Message.find(d.MessagePart) != std::string::npos;
            });
        EXPECT_NE(named, inspection.Defects.end())
            << d.Name << ": line " << inspection.Defects.front().Line << " "
            << inspection.Defects.front().Message;
        EXPECT_EQ(inspection.Contents.P1, 0) << d.Name;  // nothing decoded
    }
}

TEST_F(ImageDecoder, LowerCaseDigitsAndTheUntouchedTemplateAreImagesToo) {
    std::vector<std::string> lines = Lines(templateRecords_);
    // the template itself: P1 = 0xFFFFF in bytes FF FF FF is refused as a P1 of six digits
    const ImageInspection raw = Inspect(lines);
    ASSERT_FALSE(raw.Defects.empty());
    EXPECT_EQ(raw.Defects.front().Line, kFirstSynthesizerRecord);

    ImageInputs inputs;
    inputs.ReferenceFrequency = 25;
    inputs.CorrectionFactor = 1;
    inputs.OutputFrequency = 10.1;
    lines = Lines(Generate(inputs).Records);
    for (std::string& line : lines) {
        std::transform(line.begin(), line.end(), line.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
    }
    const ImageInspection lower = Inspect(lines);
    ASSERT_TRUE(lower.Defects.empty()) << lower.Defects.front().Message;
    EXPECT_EQ(lower.Contents.P1, 4452);
    EXPECT_EQ(lower.Contents.DividerCode, 0x40);
}

TEST_F(ImageDecoder, ATemplateWithoutAPlaceholderIsAFileErrorNamingIt) {
    templateRecords_[kSwitchRecord].replace(templateRecords_[kSwitchRecord].find(kIdentSwitch), 4,
                                            "570B");
    try {
        Inspect(Lines(templateRecords_));
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("570A"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Wendalux.txt"), std::string::npos);
    }
}

}  // namespace
}  // namespace wendalux
