// Images read back: generated images decode to what made them; damaged ones and images of
// another template are refused with the line or word named.
#include "hexgen/image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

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
        return {records.begin(), records.end()};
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
        {"another address", 20, ":10012000", ":10013000", true, 21, "schon in Zeile 20 belegt"},
        {"placeholder lost its opcode", kP1Record, "0C25", "0D25", true, kP1Record, "Befehl"},
        {"identification slot lost its opcode", 3, "8A08", "8A09", true, 3, "Befehl"},
        {"switch neither word nor NOP", 12, "00000000", "660B0000", true, 12, "660A"},
        {"divider code", kDividerRecord, "000C2A", "800C2A", true, kDividerRecord, "Teilercode 80"},
        {"P3 digit", kP2Record, "FE0C", "EE0C", true, kP2Record, "F sein"},
        {"P1 beyond five digits", kP1Record, "000C25", "100C25", true, kP1Record, "P1"},
        {"no end record", 0, "", "", false, 0, "kein Endedatensatz"},
        {"a record after the end", 0, ":00000001FF", "", false, 63, "nach dem Endedatensatz"},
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

// The image's bytes again as data records of blockSize bytes, as a programmer writes what it
// reads back: with or without the address record, the calibration word added, in any order.
std::vector<std::string> Reblocked(const std::vector<std::string>& lines, std::size_t blockSize,
                                   bool addressRecord, bool calibration, bool reversed) {
    std::map<unsigned, std::string> bytes;  // address -> two digits
    for (const std::string& line : lines) {
        if (line.substr(7, 2) != "00") {
            continue;
        }
        const unsigned address = std::stoul(line.substr(3, 4), nullptr, 16);
        for (std::size_t i = 9; i + 2 < line.size(); i += 2) {
            bytes[address + static_cast<unsigned>((i - 9) / 2)] = line.substr(i, 2);
        }
    }
    if (calibration) {
        // MOVLW 0x25, low byte first
        bytes[ByteAddressOfWord(kCalibrationWordAddress)] = "25";
        bytes[ByteAddressOfWord(kCalibrationWordAddress) + 1] = "0C";
    }
    std::vector<std::string> data;
    for (auto at = bytes.begin(); at != bytes.end();) {
        const unsigned start = at->first;
        std::string digits;
        for (unsigned next = start;
             at != bytes.end() && at->first == next && digits.size() < 2 * blockSize;
             ++at, ++next) {
            digits += at->second;
        }
        data.push_back(MakeRecord(start, digits));
    }
    if (reversed) {
        std::reverse(data.begin(), data.end());
    }
    std::vector<std::string> out;
    if (addressRecord) {
        out.push_back(":020000040000FA");
    }
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(":00000001FF");
    return out;
}

TEST_F(ImageDecoder, AReadBackOfAnyLayoutDecodesAsTheWrittenFile) {
    ImageInputs inputs = WorkedExampleInputs();
    inputs.ExternalKeying = true;
    const GeneratedImage image = Generate(inputs);
    const ImageInspection written = Inspect(Lines(image.Records));
    ASSERT_TRUE(written.Defects.empty()) << written.Defects.front().Message;
    EXPECT_TRUE(written.LayoutAsTemplate);
    EXPECT_FALSE(written.CalibrationWord.has_value());
    EXPECT_EQ(written.Contents.Transmits, Transmission::ExternalKeying);
    for (const std::size_t block : {8u, 16u, 32u}) {
        for (const bool addressRecord : {true, false}) {
            const auto lines =
                Reblocked(Lines(image.Records), block, addressRecord, true, block == 32);
            const ImageInspection read = Inspect(lines);
            const std::string label = std::to_string(block) + (addressRecord ? " with 04" : "");
            ASSERT_TRUE(read.Defects.empty()) << label << ": " << read.Defects.front().Message;
            EXPECT_FALSE(read.LayoutAsTemplate) << label;
            EXPECT_EQ(read.CalibrationWord, std::optional<std::uint16_t>(0xC25)) << label;
            EXPECT_EQ(read.Contents.P1, written.Contents.P1) << label;
            EXPECT_EQ(read.Contents.P2, written.Contents.P2) << label;
            EXPECT_EQ(read.Contents.DividerCode, written.Contents.DividerCode) << label;
            EXPECT_EQ(read.Contents.IdentEnabled, written.Contents.IdentEnabled) << label;
            EXPECT_EQ(read.Contents.ExternalKeying, written.Contents.ExternalKeying) << label;
            EXPECT_EQ(read.Contents.IdentBytes, written.Contents.IdentBytes) << label;
            EXPECT_EQ(read.Contents.Morse.Text, written.Contents.Morse.Text) << label;
            EXPECT_FALSE(FirstDifferentWord(read.Memory, MemoryOfRecords(image.Records))) << label;
        }
    }
    // Another frequency differs first at P1's middle byte (0F for 144.3, 11 for 10.1 MHz).
    inputs.OutputFrequency = 10.1;
    const auto other = Reblocked(Lines(Generate(inputs).Records), 8, false, true, false);
    const ImageInspection otherRead = Inspect(other);
    ASSERT_TRUE(otherRead.Defects.empty());
    const auto first = FirstDifferentWord(otherRead.Memory, MemoryOfRecords(image.Records));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 0x192u);
}

TEST_F(ImageDecoder, WordsTheTemplateLacksOrHasAloneAreDifferencesByAddress) {
    const std::vector<std::string> good = Lines(Generate(WorkedExampleInputs()).Records);
    std::vector<std::string> extra = good;
    extra.insert(extra.end() - 1, MakeRecord(0x500, "0008"));
    std::vector<std::string> missing = good;
    missing.erase(missing.begin() + 19);  // record 20: words 0x090 to 0x097
    std::vector<std::string> calibrationNoMovlw = good;
    calibrationNoMovlw.insert(calibrationNoMovlw.end() - 1, MakeRecord(0x3FE, "FF0F"));
    const struct {
        const char* Name;
        std::vector<std::string> Lines;
        int Line;
        std::string Message;
    } cases[] = {
        {"a word beyond the template", extra, 62,
         "Wort 0x280: Datei 0008, steht nicht in der Vorlage"},
        {"a record left out", missing, 0, "Wort 0x090: fehlt in der Datei (Vorlage 0000)"},
    };
    for (const auto& c : cases) {
        const ImageInspection inspection = Inspect(c.Lines);
        ASSERT_FALSE(inspection.Defects.empty()) << c.Name;
        EXPECT_EQ(inspection.Defects.front().Line, c.Line) << c.Name;
        EXPECT_EQ(inspection.Defects.front().Message, c.Message) << c.Name;
    }
    // The calibration word is no difference, whatever it holds; whether it is a MOVLW is told.
    const ImageInspection erased = Inspect(calibrationNoMovlw);
    ASSERT_TRUE(erased.Defects.empty()) << erased.Defects.front().Message;
    EXPECT_EQ(erased.CalibrationWord, std::optional<std::uint16_t>(0xFFF));
    EXPECT_FALSE(IsMovlw(*erased.CalibrationWord));
    EXPECT_TRUE(IsMovlw(0xC25));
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

TEST_F(ImageDecoder, ATemplateWhosePatchPointLiesOutsideARecordsDataIsAFileError) {
    // "FF0C" in the head of record 53: its length field FF and the address 0C00.
    TemplateRecords records = templateRecords_;
    records[kP2Record] = MakeRecord(0x0C00, "FF0C" + std::string(2 * 253, '0'));
    ASSERT_EQ(records[kP2Record].rfind(":FF0C", 0), 0u);
    try {
        InspectImageLines(Lines(records), records, "vorlage.txt");
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("außerhalb der Daten"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("vorlage.txt"), std::string::npos);
    }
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
