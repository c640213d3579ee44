#include "hexgen/image_decoder.h"

#include <cstdint>
#include <cstdio>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/hex_text.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/patcher.h"

namespace wendalux {
namespace {

constexpr std::size_t kDataStart = 9;  // ":", length, address, type
constexpr std::size_t kChecksumChars = 2;
constexpr std::size_t kShortestRecord = kDataStart + kChecksumChars;
constexpr std::size_t kWordChars = 4;  // a 12-bit word, low byte first
constexpr std::size_t kIdentSlotCount = kMorseUnitLimit / 8;
constexpr char kLargestDividerDigit = '7';

enum class Mark : char { Fixed, PlaceholderByte, Switch };

// Where the patch writes, found in the template as the patch finds it.
struct Layout {
    std::vector<std::vector<std::size_t>> Synthesizer;  // per record 52 to 55, low byte positions
    std::size_t ExternalKeyingSwitch = 0;
    std::size_t IdentSwitch = 0;
    std::vector<std::pair<int, std::size_t>> IdentSlots;            // record and low byte position
    std::array<std::vector<Mark>, kTemplateRecordCount + 1> Marks;  // per record and character
};

[[noreturn]] void ThrowMissingWord(const std::filesystem::path& templatePath, int record,
                                   const char* word) {
    throw FileError(templatePath, "In der Vorlage " + QuotePath(templatePath) +
                                      " fehlt in Datensatz " + std::to_string(record) +
                                      " das Wort \"" + word +
                                      "\"; das Abbild kann nicht mit ihr "
                                      "verglichen werden.");
}

Layout FindLayout(const TemplateRecords& records, const std::filesystem::path& templatePath) {
    Layout layout;
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        layout.Marks[n].assign(records[n].size(), Mark::Fixed);
    }
    auto mark = [&](int record, std::size_t position, std::size_t width, Mark kind) {
        for (std::size_t i = position; i < position + width; ++i) {
            layout.Marks[record][i] = kind;
        }
    };
    for (std::size_t i = 0; i < kSynthesizerPlaceholderCounts.size(); ++i) {
        const int record = kFirstSynthesizerRecord + static_cast<int>(i);
        std::vector<std::size_t>& positions = layout.Synthesizer.emplace_back();
        std::size_t from = 0;
        for (int k = 0; k < kSynthesizerPlaceholderCounts[i]; ++k) {
            const std::size_t found = records[record].find(kSynthesizerPlaceholder, from);
            if (found == std::string::npos) {
                ThrowMissingWord(templatePath, record, kSynthesizerPlaceholder);
            }
            positions.push_back(found);
            mark(record, found, 2, Mark::PlaceholderByte);
            from = found + kWordChars;
        }
    }
    const std::string& switches = records[kSwitchRecord];
    for (auto [word, position] : {std::pair{kExternalKeyingSwitch, &layout.ExternalKeyingSwitch},
                                  std::pair{kIdentSwitch, &layout.IdentSwitch}}) {
        *position = switches.find(word);
        if (*position == std::string::npos) {
            ThrowMissingWord(templatePath, kSwitchRecord, word);
        }
        mark(kSwitchRecord, *position, kWordChars, Mark::Switch);
    }
    for (int n = kFirstIdentRecord; n <= kLastIdentRecord; ++n) {
        std::size_t from = kIdentSearchStart;
        while (layout.IdentSlots.size() < kIdentSlotCount) {
            const std::size_t slot = records[n].find(kIdentSlot, from);
            if (slot == std::string::npos) {
                break;
            }
            layout.IdentSlots.emplace_back(n, slot);
            mark(n, slot, 2, Mark::PlaceholderByte);
            from = slot + kWordChars;
        }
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
                         const Layout& layout, std::vector<ImageDefect>& defects) {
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

bool ReadSwitch(const std::string& image, std::size_t position, const char* word, bool& isWord,
                std::vector<ImageDefect>& defects) {
    const std::string found = image.substr(position, kWordChars);
    isWord = found == word;
    if (isWord || found == kNopWord) {
        return true;
    }
    defects.push_back({kSwitchRecord, "Schalter an Wort " + WordAddress(image, position) + ": " +
                                          found + " ist weder " + word + " noch " + kNopWord});
    return false;
}

void DecodeContents(const std::vector<std::string>& image, const Layout& layout,
                    ImageInspection& inspection) {
    std::vector<ImageDefect>& defects = inspection.Defects;
    ImageContents& contents = inspection.Contents;
    auto byteText = [&](int record, std::size_t position) {
        return image[record - 1].substr(position, 2);
    };
    const int first = kFirstSynthesizerRecord;
    const std::string p1 = byteText(first, layout.Synthesizer[0][0]) +
                           byteText(first, layout.Synthesizer[0][1]) +
                           byteText(first, layout.Synthesizer[0][2]);
    const std::string p2 = byteText(first + 1, layout.Synthesizer[1][0]) +
                           byteText(first + 1, layout.Synthesizer[1][1]) +
                           byteText(first + 2, layout.Synthesizer[2][0]);
    contents.DividerCode = byteText(first + 3, layout.Synthesizer[3][0]);
    contents.P3Nibble = p2[0];
    if (p1[0] != '0') {
        defects.push_back({first, "P1 beginnt mit " + p1.substr(0, 2) +
                                      "; die erste Ziffer muss 0 sein (P1 hat fünf Ziffern)"});
    }
    if (p2[0] != 'F') {
        defects.push_back({first + 1, "vor P2 steht " + p2.substr(0, 2) +
                                          "; die erste Ziffer muss F sein (von P3 = FFFFF)"});
    }
    const std::string& code = contents.DividerCode;
    if (code[1] != '0' || code[0] < '0' || code[0] > kLargestDividerDigit) {
        defects.push_back({first + 3, "Teilercode " + code + " ist keiner von " +
                                          kSmallestDividerCode + ", 10, … " + kLargestDividerCode});
    } else {
        contents.Divider = 6 << (code[0] - '0');
    }
    contents.P1 = std::stoul(p1.substr(1), nullptr, 16);
    contents.P2 = std::stoul(p2.substr(1), nullptr, 16);

    bool identWord = false;
    ReadSwitch(image[kSwitchRecord - 1], layout.ExternalKeyingSwitch, kExternalKeyingSwitch,
               contents.ExternalKeying, defects);
    if (ReadSwitch(image[kSwitchRecord - 1], layout.IdentSwitch, kIdentSwitch, identWord,
                   defects)) {
        contents.IdentEnabled = !identWord;
    }

    std::vector<std::uint8_t> bytes;
    for (const auto& [record, position] : layout.IdentSlots) {
        bytes.push_back(static_cast<std::uint8_t>(PairAt(image[record - 1], position)));
    }
    std::size_t used = bytes.size();
    while (used > 0 && bytes[used - 1] == 0) {
        --used;
    }
    for (std::size_t i = 0; i < used; ++i) {
        contents.IdentBytes.push_back(HexText(bytes[i], 2));
    }
    contents.Morse = DecodeMorseUnits(UnitsFromBytes(bytes));
}

}  // namespace

ImageInspection InspectImageLines(const std::vector<std::string>& lines,
                                  const TemplateRecords& templateRecords,
                                  const std::filesystem::path& templatePath) {
    const Layout layout = FindLayout(templateRecords, templatePath);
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
        DecodeContents(image, layout, inspection);
        if (!inspection.Defects.empty()) {
            inspection.Contents = {};
        }
    }
    return inspection;
}

ImageInspection InspectImageFile(const std::filesystem::path& imagePath,
                                 const TemplateRecords& templateRecords,
                                 const std::filesystem::path& templatePath) {
    // Every line counts here, so the bound on the file bounds their number.
    const std::vector<std::string> lines =
        SplitLines(ReadFileBytes(imagePath, kMaxHexFileBytes), kMaxHexFileBytes);
    return InspectImageLines(lines, templateRecords, templatePath);
}

SynthesizerData SynthesizerOf(const ImageContents& contents, double correctedReference) {
    SynthesizerData data;
    data.CorrectedReference = correctedReference;
    data.Divider = contents.Divider;
    data.RDividerCode = contents.DividerCode;
    data.P1 = contents.P1;
    data.P2 = contents.P2;
    data.P3 = kFeedbackDenominator;
    return data;
}

}  // namespace wendalux
