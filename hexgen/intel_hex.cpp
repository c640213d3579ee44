#include "hexgen/intel_hex.h"

#include "core/hex_text.h"
#include "hexgen/hex_template.h"

namespace wendalux {
namespace {

constexpr std::size_t kHeaderChars = 9;  // ":", length, address, type
constexpr std::size_t kShortestRecord = kHeaderChars + 2;

enum RecordType : int { kData = 0x00, kEndOfFile = 0x01, kExtendedLinearAddress = 0x04 };

int PairAt(const std::string& text, std::size_t position) {
    return HexDigitValue(text[position]) * 16 + HexDigitValue(text[position + 1]);
}

std::string ShowCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("„") + c + "“";
    }
    return "Byte 0x" + HexText(byte, 2);
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The form of one record; a message for its first fault, empty when it is well formed.
std::string FormFault(const std::string& line, bool checksums) {
    if (line.empty()) {
        return "leere Zeile; erwartet wird ein Intel-HEX-Datensatz";
    }
    if (line.size() > kMaxRecordChars) {
        return std::to_string(line.size()) + " Zeichen; ein Intel-HEX-Datensatz hat höchstens " +
               std::to_string(kMaxRecordChars);
    }
    if (line[0] != ':') {
        return "beginnt mit " + ShowCharacter(line[0]) + " statt mit „:“";
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (HexDigitValue(line[i]) < 0) {
            return "Zeichen " + std::to_string(i + 1) + " (" + ShowCharacter(line[i]) +
                   ") ist keine Hexadezimalziffer";
        }
    }
    if (line.size() < kShortestRecord || line.size() % 2 == 0) {
        return "falsche Länge: " + std::to_string(line.size()) +
               " Zeichen; ein Datensatz hat eine ungerade Zahl von mindestens " +
               std::to_string(kShortestRecord) + " Zeichen";
    }
    const std::size_t dataBytes = (line.size() - kShortestRecord) / 2;
    if (static_cast<std::size_t>(PairAt(line, 1)) != dataBytes) {
        return "falsche Länge: das Längenfeld nennt " + std::to_string(PairAt(line, 1)) +
               " Datenbytes, der Datensatz enthält " + std::to_string(dataBytes);
    }
    if (checksums) {
        std::string corrected = line;
        UpdateRecordChecksum(corrected);
        const std::string stated = UpperCase(line.substr(line.size() - 2));
        if (stated != corrected.substr(line.size() - 2)) {
            return "falsche Prüfsumme " + line.substr(line.size() - 2) + ", richtig wäre " +
                   corrected.substr(line.size() - 2);
        }
    }
    return {};
}

class Reader {
  public:
    Reader(std::vector<ImageDefect>& defects, bool checksums)
        : defects_(defects), checksums_(checksums) {}

    HexMemory Read(const std::vector<std::string>& lines) {
        memory_.Headers.resize(lines.size());
        memory_.DataAddress.resize(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Record(lines[i], static_cast<int>(i + 1));
        }
        if (endLine_ == 0) {
            defects_.push_back({0, "kein Endedatensatz (:00000001FF)"});
        }
        return std::move(memory_);
    }

  private:
    void Record(const std::string& line, int lineNumber) {
        if (const std::string fault = FormFault(line, checksums_); !fault.empty()) {
            defects_.push_back({lineNumber, fault});
            return;
        }
        memory_.Headers[lineNumber - 1] = UpperCase(line.substr(0, kHeaderChars));
        if (endLine_ != 0) {
            defects_.push_back({lineNumber, "Datensatz nach dem Endedatensatz in Zeile " +
                                                std::to_string(endLine_)});
            return;
        }
        const int length = PairAt(line, 1);
        const auto address = static_cast<std::uint32_t>(PairAt(line, 3) * 256 + PairAt(line, 5));
        switch (const int type = PairAt(line, 7)) {
            case kData:
                Data(line, lineNumber, base_ + address, length);
                break;
            case kEndOfFile:
                endLine_ = lineNumber;
                break;
            case kExtendedLinearAddress:
                if (length != 2) {
                    defects_.push_back({lineNumber, "Adressdatensatz (Typ 04) mit " +
                                                        std::to_string(length) +
                                                        " Datenbytes; er hat genau 2"});
                    return;
                }
                base_ = static_cast<std::uint32_t>(PairAt(line, 9) * 256 + PairAt(line, 11)) << 16;
                break;
            default:
                defects_.push_back({lineNumber, "Datensatztyp " + HexText(type, 2) +
                                                    " wird nicht gelesen (nur 00, 01 und 04)"});
        }
    }

    void Data(const std::string& line, int lineNumber, std::uint32_t start, int length) {
        memory_.DataAddress[lineNumber - 1] = start;
        for (int i = 0; i < length; ++i) {
            const std::uint32_t address = start + static_cast<std::uint32_t>(i);
            const auto value = static_cast<std::uint8_t>(PairAt(line, kHeaderChars + 2 * i));
            const auto [at, added] =
                memory_.Bytes.try_emplace(address, MemoryByte{value, lineNumber});
            if (!added) {
                defects_.push_back({lineNumber, "Adresse 0x" + HexText(address, 4) +
                                                    " ist schon in Zeile " +
                                                    std::to_string(at->second.Line) + " belegt"});
                return;
            }
        }
    }

    std::vector<ImageDefect>& defects_;
    bool checksums_;
    HexMemory memory_;
    std::uint32_t base_ = 0;
    int endLine_ = 0;
};

}  // namespace

HexMemory ReadIntelHex(const std::vector<std::string>& lines, std::vector<ImageDefect>& defects,
                       bool checksums) {
    return Reader(defects, checksums).Read(lines);
}

}  // namespace wendalux
