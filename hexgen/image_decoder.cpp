#include "hexgen/image_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/hex_text.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/template_layout.h"

namespace wendalux {
namespace {

constexpr std::size_t kDataStart = kRecordDataStart;
constexpr std::size_t kChecksumChars = 2;
constexpr std::size_t kShortestRecord = kDataStart + kChecksumChars;

enum class Mark : char { Fixed, PlaceholderByte, Switch };

// The template's layout, and for every character of every record what the patch may write there.
struct MarkedLayout {
    TemplateLayout Words;
    std::array<std::vector<Mark>, kTemplateRecordCount + 1> Marks;  // per record and character
};

MarkedLayout MarkLayout(const TemplateRecords& records, const std::filesystem::path& templatePath) {
    MarkedLayout layout{FindTemplateLayout(records), {}};
    RequireEveryPatchPoint(layout.Words, templatePath);
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        layout.Marks[n].assign(records[n].size(), Mark::Fixed);
    }
    auto mark = [&](int record, std::size_t position, std::size_t width, Mark kind) {
        std::fill_n(layout.Marks[record].begin() + static_cast<std::ptrdiff_t>(position), width,
                    kind);
    };
    for (const PatchPoint& point : layout.Words.Synthesizer) {
        mark(point.Record, *point.Offset, 2, Mark::PlaceholderByte);
    }
    for (const PatchPoint* point :
         {&layout.Words.ExternalKeyingSwitch, &layout.Words.IdentSwitch}) {
        mark(point->Record, *point->Offset, kWordChars, Mark::Switch);
    }
    for (const WordPosition& slot : layout.Words.IdentSlots) {
        mark(slot.Record, slot.Offset, 2, Mark::PlaceholderByte);
    }
    return layout;
}

int PairAt(const std::string& text, std::size_t position) {
    return HexDigitValue(text[position]) * 16 + HexDigitValue(text[position + 1]);
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string ShowCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("„") + c + "“";
    }
    return "Byte 0x" + HexText(byte, 2);
}

// The record's form as Intel HEX; a defect for each fault, false when it is not well formed.
bool CheckRecordForm(const std::string& line, int lineNumber, const TemplateRecords& records,
                     std::vector<ImageDefect>& defects) {
    auto defect = [&](std::string message) {
        defects.push_back({lineNumber, std::move(message)});
        return false;
    };
    if (line.empty()) {
        return defect("leere Zeile; erwartet wird ein Intel-HEX-Datensatz");
    }
    if (line.size() > kMaxRecordChars) {
        return defect(std::to_string(line.size()) +
                      " Zeichen; ein Intel-HEX-Datensatz hat höchstens " +
                      std::to_string(kMaxRecordChars));
    }
    if (line[0] != ':') {
        return defect("beginnt mit " + ShowCharacter(line[0]) + " statt mit „:“");
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (HexDigitValue(line[i]) < 0) {
            return defect("Zeichen " + std::to_string(i + 1) + " (" + ShowCharacter(line[i]) +
                          ") ist keine Hexadezimalziffer");
        }
    }
    if (line.size() < kShortestRecord || line.size() % 2 == 0) {
        return defect("falsche Länge: " + std::to_string(line.size()) +
                      " Zeichen; ein Datensatz hat eine ungerade Zahl von mindestens " +
                      std::to_string(kShortestRecord) + " Zeichen");
    }
    const std::size_t dataBytes = (line.size() - kShortestRecord) / 2;
    if (static_cast<std::size_t>(PairAt(line, 1)) != dataBytes) {
        return defect("falsche Länge: das Längenfeld nennt " + std::to_string(PairAt(line, 1)) +
                      " Datenbytes, der Datensatz enthält " + std::to_string(dataBytes));
    }
    bool wellFormed = true;
    std::string corrected = line;
    UpdateRecordChecksum(corrected);
    if (UpperCase(line).substr(line.size() - 2) != corrected.substr(line.size() - 2)) {
        wellFormed = defect("falsche Prüfsumme " + line.substr(line.size() - 2) +
                            ", richtig wäre " + corrected.substr(line.size() - 2));
    }
    if (lineNumber <= kTemplateRecordCount) {
        const std::string& model = records[lineNumber];
        const std::string type = UpperCase(line.substr(7, 2));
        if (model.size() >= kDataStart && type != model.substr(7, 2)) {
            wellFormed = defect("Datensatztyp " + type +
                                " gehört nicht hierher; die Vorlage hat in Datensatz " +
                                std::to_string(lineNumber) + " den Typ " + model.substr(7, 2));
        }
    }
    return wellFormed;
}

std::string WordAddress(const std::string& record, std::size_t wordStart) {
    const std::size_t byteAddress =
        static_cast<std::size_t>(PairAt(record, 3) * 256 + PairAt(record, 5)) +
        (wordStart - kDataStart) / 2;
    return "0x" + HexText(byteAddress / 2, 3);
}

// Word by word against the template record of the same number.
void CompareWithTemplate(const std::string& image, int n, const std::string& model,
                         const MarkedLayout& layout, std::vector<ImageDefect>& defects) {
    if (image.size() != model.size() || image.compare(0, kDataStart, model, 0, kDataStart) != 0) {
        defects.push_back({n, "Kopf " + image.substr(0, kDataStart) +
                                  " (Länge, Adresse, Typ) weicht von Datensatz " +
                                  std::to_string(n) + " der Vorlage ab (" +
                                  model.substr(0, kDataStart) +
                                  "): aus einer anderen Vorlage oder beschädigt"});
        return;
    }
    const std::vector<Mark>& marks = layout.Marks[n];
    const std::size_t dataEnd = model.size() - kChecksumChars;
    for (std::size_t start = kDataStart; start < dataEnd; start += kWordChars) {
        const std::size_t end = std::min(start + kWordChars, dataEnd);
        bool differs = false;
        bool placeholder = false;
        for (std::size_t i = start; i < end; ++i) {
            placeholder = placeholder || marks[i] == Mark::PlaceholderByte;
            differs = differs || (marks[i] == Mark::Fixed && image[i] != model[i]);
        }
        if (!differs) {
            continue;
        }
        std::string message = "Wort " + WordAddress(model, start) + ": Datei " +
                              image.substr(start, end - start) + ", Vorlage " +
                              model.substr(start, end - start);
        message += placeholder ? " (der Platzhalter hat seinen Befehl nicht mehr)"
                               : " (außerhalb der Platzhalter und Schalter)";
        defects.push_back({n, message});
    }
}

bool ReadSwitch(const std::string& image, const PatchPoint& point, bool& isWord,
                std::vector<ImageDefect>& defects) {
    const std::string found = image.substr(*point.Offset, kWordChars);
    isWord = found == point.Word;
    if (isWord || found == kNopWord) {
        return true;
    }
    defects.push_back({point.Record, "Schalter an Wort " + WordAddress(image, *point.Offset) +
                                         ": " + found + " ist weder " + point.Word + " noch " +
                                         kNopWord});
    return false;
}

void DecodeSynthesizer(const std::vector<std::string>& image, const TemplateLayout& layout,
                       ImageInspection& inspection) {
    std::vector<ImageDefect>& defects = inspection.Defects;
    ImageContents& contents = inspection.Contents;
    std::array<std::uint8_t, kSynthesizerByteCount> bytes{};
    for (std::size_t i = 0; i < kSynthesizerByteCount; ++i) {
        const PatchPoint& point = layout.Synthesizer[i];
        bytes[i] = static_cast<std::uint8_t>(PairAt(image[point.Record - 1], *point.Offset));
    }
    const int p1Record = layout.Synthesizer[0].Record;
    const int p2Record = layout.Synthesizer[3].Record;
    if (bytes[0] > 0x0F) {
        defects.push_back({p1Record, "P1 beginnt mit " + HexText(bytes[0], 2) +
                                         "; die erste Ziffer muss 0 sein (P1 hat fünf Ziffern)"});
    }
    contents.P3Nibble = HexText(bytes[3], 2)[0];
    if (bytes[3] < 0xF0) {
        defects.push_back({p2Record, "vor P2 steht " + HexText(bytes[3], 2) +
                                         "; die erste Ziffer muss F sein (von P3 = FFFFF)"});
    }
    contents.DividerCode = bytes[6];
    if (const std::optional<int> divider = DividerForCode(bytes[6])) {
        contents.Divider = *divider;
    } else {
        defects.push_back({layout.Synthesizer[6].Record,
                           "Teilercode " + DividerCodeText(bytes[6]) + " ist keiner von " +
                               DividerCodeText(kDividerTable.back().Code) + ", 10, … " +
                               DividerCodeText(kDividerTable.front().Code)});
    }
    contents.P1 = ((bytes[0] & 0x0F) << 16) | (bytes[1] << 8) | bytes[2];
    contents.P2 = ((bytes[3] & 0x0F) << 16) | (bytes[4] << 8) | bytes[5];
}

void DecodeContents(const std::vector<std::string>& image, const TemplateLayout& layout,
                    ImageInspection& inspection) {
    std::vector<ImageDefect>& defects = inspection.Defects;
    ImageContents& contents = inspection.Contents;
    DecodeSynthesizer(image, layout, inspection);

    const std::string& switches = image[kSwitchRecord - 1];
    ReadSwitch(switches, layout.ExternalKeyingSwitch, contents.ExternalKeying, defects);
    bool identWord = false;
    if (ReadSwitch(switches, layout.IdentSwitch, identWord, defects)) {
        contents.IdentEnabled = !identWord;
    }

    std::vector<std::uint8_t> bytes;
    for (const WordPosition& slot : layout.IdentSlots) {
        bytes.push_back(static_cast<std::uint8_t>(PairAt(image[slot.Record - 1], slot.Offset)));
    }
    contents.Morse = DecodeMorseUnits(UnitsFromBytes(bytes));
    while (!bytes.empty() && bytes.back() == 0) {
        bytes.pop_back();
    }
    contents.IdentBytes = std::move(bytes);
}

}  // namespace

ImageInspection InspectImageLines(const std::vector<std::string>& lines,
                                  const TemplateRecords& templateRecords,
                                  const std::filesystem::path& templatePath) {
    const MarkedLayout layout = MarkLayout(templateRecords, templatePath);
    ImageInspection inspection;
    std::vector<std::string> image;
    image.reserve(lines.size());
    bool allWellFormed = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const bool wellFormed = CheckRecordForm(lines[i], n, templateRecords, inspection.Defects);
        allWellFormed = allWellFormed && wellFormed;
        image.push_back(UpperCase(lines[i]));
        if (wellFormed && n <= kTemplateRecordCount) {
            CompareWithTemplate(image.back(), n, templateRecords[n], layout, inspection.Defects);
        }
    }
    if (lines.size() != static_cast<std::size_t>(kTemplateRecordCount)) {
        inspection.Defects.push_back({lines.size() > static_cast<std::size_t>(kTemplateRecordCount)
                                          ? kTemplateRecordCount + 1
                                          : 0,
                                      std::to_string(lines.size()) +
                                          " Datensätze; die Vorlage hat " +
                                          std::to_string(kTemplateRecordCount)});
    }
    if (inspection.Defects.empty() && allWellFormed) {
        DecodeContents(image, layout.Words, inspection);
        if (!inspection.Defects.empty()) {
            inspection.Contents = {};
        }
    }
    return inspection;
}

SynthesizerData SynthesizerOf(const ImageContents& contents, double correctedReference) {
    SynthesizerData data;
    data.CorrectedReference = correctedReference;
    data.Divider = contents.Divider;
    data.DividerCode = contents.DividerCode;
    data.P1 = contents.P1;
    data.P2 = contents.P2;
    data.P3 = kFeedbackDenominator;
    return data;
}

}  // namespace wendalux
