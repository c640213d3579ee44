#include "tests/support/template_model.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace wendalux::test_support {

// ---- The form of a record

int HexDigitValue(char c) {
    // The digit in a wider buffer: on a lone char, g++ 12 -O2 warns (wrongly) that from_chars
    // reads beyond it.
    const char text[4] = {c, '\0', '\0', '\0'};
    int value = -1;
    const auto [end, error] = std::from_chars(text, text + 1, value, 16);
    return error == std::errc() && end == text + 1 ? value : -1;
}

bool IsUpperHexDigit(char c) {
    return HexDigitValue(c) >= 0 && !(c >= 'a' && c <= 'f');
}

std::string TwoUpperHexDigits(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFU);
    return text;
}

bool ChecksumPairsAreHex(std::string_view record) {
    if (record.size() < 3) {
        return false;
    }
    const std::size_t pairedEnd = 1 + (record.size() - 3) / 2 * 2;
    for (std::size_t i = 1; i < pairedEnd; ++i) {
        if (HexDigitValue(record[i]) < 0) {
            return false;
        }
    }
    return true;
}

bool IsWellFormedRecord(std::string_view record) {
    if (record.size() < 11 || record.size() % 2 == 0 || record[0] != ':') {
        return false;
    }
    for (std::size_t i = 1; i < record.size(); ++i) {
        if (!IsUpperHexDigit(record[i])) {
            return false;
        }
    }
    return true;
}

bool ChecksumFitsPairs(std::string_view record) {
    return !ChecksumPairsAreHex(record) ||
           record.substr(record.size() - 2) == RecordChecksum(record);
}

bool IsSoundRecord(const std::string& record) {
    if (!IsWellFormedRecord(record) || !HasCorrectChecksum(record)) {
        return false;
    }
    const std::size_t dataBytes = (record.size() - 11) / 2;
    return dataBytes <= 255 &&
           record.substr(1, 2) == TwoUpperHexDigits(static_cast<unsigned>(dataBytes));
}

namespace {

unsigned AmpersandHValue(char high, char low) {
    unsigned value = 0;
    for (const char c : {high, low}) {
        if (c == ' ' || c == '\t' || c == '\n') {
            continue;
        }
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

}  // namespace

void ModelChecksum(std::string& record) {
    if (record.size() < 3) {
        return;  // no room for a checksum after the colon
    }
    std::string readable = record;
    for (std::size_t i = 2; i + 3 <= readable.size(); i += 2) {
        if (HexDigitValue(readable[i - 1]) < 0 || HexDigitValue(readable[i]) < 0) {
            readable.replace(i - 1, 2,
                             TwoUpperHexDigits(AmpersandHValue(record[i - 1], record[i])));
        }
    }
    if (!ChecksumPairsAreHex(readable)) {
        throw std::logic_error("ModelChecksum left a pair it cannot read");
    }
    record.replace(record.size() - 2, 2, RecordChecksum(readable));
}

// ---- The patch

namespace {

// The placeholders "FF0C" of records 52 to 55: three for P1, two and one for P2, one for the
// divider code.
struct ModelPlaceholderRecord {
    int Record;
    std::size_t Count;
};
constexpr ModelPlaceholderRecord kModelPlaceholders[] = {{52, 3}, {53, 2}, {54, 1}, {55, 1}};

// Where the record holds each of the words, one after another, each search starting behind the
// word before; nothing when one is missing.
std::optional<std::vector<std::size_t>> FindInOrder(const std::string& record,
                                                    std::string_view word, std::size_t count) {
    std::vector<std::size_t> found;
    std::size_t from = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = record.find(word, from);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        found.push_back(at);
        from = at + word.size();
    }
    return found;
}

}  // namespace

bool ModelWorksOn(int record, const ModelPatchValues& values) {
    const bool switchRecord =
        record == kModelSwitchRecord && (!values.ExternalKeying || values.IdentEnabled);
    return (record >= kModelFirstIdentRecord && record <= kModelLastIdentRecord) ||
           (record >= kModelFirstSynthesizerRecord && record <= kModelLastSynthesizerRecord) ||
           switchRecord;
}

std::vector<std::string> ModelSynthesizerBytes(const ModelPatchValues& values) {
    char p1[8];
    char p2[8];
    std::snprintf(p1, sizeof p1, "%05X", static_cast<unsigned>(values.P1));
    std::snprintf(p2, sizeof p2, "%05X", static_cast<unsigned>(values.P2));
    const std::string a(p1);
    const std::string b(p2);
    return {"0" + a.substr(0, 1),
            a.substr(1, 2),
            a.substr(3, 2),
            "F" + b.substr(0, 1),
            b.substr(1, 2),
            b.substr(3, 2),
            TwoUpperHexDigits(values.DividerCode)};
}

std::vector<std::pair<int, std::size_t>> ModelIdentSlots(const ModelRecords& records) {
    std::vector<std::pair<int, std::size_t>> slots;
    for (int n = kModelFirstIdentRecord; n <= kModelLastIdentRecord; ++n) {
        std::size_t from = kModelDataStart;
        std::size_t at = 0;
        while (slots.size() < kModelIdentSlots &&
               (at = records[n].find("0008", from)) != std::string::npos) {
            slots.emplace_back(n, at);
            from = at + 4;
        }
    }
    return slots;
}

ModelPatchResult ModelPatch(const ModelPatchValues& values, const ModelRecords& records) {
    ModelPatchResult model;
    if (values.P1 > kModelLargestParameter || values.P2 > kModelLargestParameter) {
        model.Result = ModelOutcome::RefusedInput;
        model.RefusedParameter = values.P1 > kModelLargestParameter ? "P1" : "P2";
        return model;
    }
    model.Records = records;
    ModelRecords& r = model.Records;
    auto missing = [&](int record, const char* word) {
        model.Result = ModelOutcome::MissingWord;
        model.MissingRecord = record;
        model.MissingWord = word;
        model.Records = records;
        return model;
    };
    // The switches: the first occurrence of the word becomes a NOP.
    for (const auto& [apply, word] : {std::pair(!values.ExternalKeying, kModelExternalKeyingWord),
                                      std::pair(values.IdentEnabled, kModelIdentWord)}) {
        if (!apply) {
            continue;
        }
        const auto found = FindInOrder(r[kModelSwitchRecord], word, 1);
        if (!found) {
            return missing(kModelSwitchRecord, word);
        }
        r[kModelSwitchRecord].replace(found->front(), 4, "0000");
        ModelChecksum(r[kModelSwitchRecord]);
    }
    // The synthesizer bytes: each replaces the low byte, the first two characters, of its
    // placeholder.
    const std::vector<std::string> bytes = ModelSynthesizerBytes(values);
    std::size_t next = 0;
    for (const ModelPlaceholderRecord& placeholders : kModelPlaceholders) {
        const auto found = FindInOrder(r[placeholders.Record], "FF0C", placeholders.Count);
        if (!found) {
            return missing(placeholders.Record, "FF0C");
        }
        for (const std::size_t at : *found) {
            r[placeholders.Record].replace(at, 2, bytes[next++]);
        }
    }
    for (const ModelPlaceholderRecord& placeholders : kModelPlaceholders) {
        ModelChecksum(r[placeholders.Record]);
    }
    // The identification: byte k into slot k, as long as both last.
    const auto slots = ModelIdentSlots(records);
    for (std::size_t k = 0; k < slots.size() && k < values.IdentBytes.size(); ++k) {
        r[slots[k].first].replace(slots[k].second, 2, TwoUpperHexDigits(values.IdentBytes[k]));
    }
    for (int n = kModelFirstIdentRecord; n <= kModelLastIdentRecord; ++n) {
        ModelChecksum(r[n]);
    }
    return model;
}

// ---- Reading a patched image back

namespace {

// The byte address a record's address field gives its first data byte (the upper half from
// record 1 is the same for every record and even).
unsigned RecordAddress(const std::string& record) {
    unsigned address = 0;
    for (std::size_t i = 3; i < 7; ++i) {
        address = address * 16 + static_cast<unsigned>(HexDigitValue(record[i]));
    }
    return address;
}

}  // namespace

bool IsSoundTemplate(const ModelRecords& records) {
    for (int n = 1; n <= kModelRecordCount; ++n) {
        if (!IsSoundRecord(records[n])) {
            return false;
        }
    }
    auto type = [&](int n) { return records[n].substr(7, 2); };
    if (type(1) != "04" || records[1].size() != 15 || type(kModelRecordCount) != "01") {
        return false;
    }
    unsigned next = 0;
    for (int n = 2; n < kModelRecordCount; ++n) {
        if (type(n) != "00" || RecordAddress(records[n]) < next) {
            return false;
        }
        next = RecordAddress(records[n]) + static_cast<unsigned>(records[n].size() - 11) / 2;
    }
    return next <= 0x10000;
}

ModelWords FindModelWords(const ModelRecords& records) {
    ModelWords words;
    auto startsWord = [&](const std::string& record, std::size_t offset) {
        return offset >= kModelDataStart && (offset - kModelDataStart) % 2 == 0 &&
               (RecordAddress(record) + (offset - kModelDataStart) / 2) % 2 == 0;
    };
    auto note = [&](const std::string& record, const std::optional<std::vector<std::size_t>>& at) {
        if (!at) {
            words.All = false;
            return;
        }
        for (const std::size_t offset : *at) {
            words.AllInPlace = words.AllInPlace && record.size() >= kModelDataStart &&
                               startsWord(record, offset) && offset + 4 + 2 <= record.size();
        }
    };
    const std::string& switches = records[kModelSwitchRecord];
    note(switches, FindInOrder(switches, kModelExternalKeyingWord, 1));
    note(switches, FindInOrder(switches, kModelIdentWord, 1));
    for (const ModelPlaceholderRecord& placeholders : kModelPlaceholders) {
        const std::string& record = records[placeholders.Record];
        note(record, FindInOrder(record, "FF0C", placeholders.Count));
    }
    for (const auto& [n, offset] : ModelIdentSlots(records)) {
        words.AllInPlace = words.AllInPlace && records[n].size() >= kModelDataStart &&
                           startsWord(records[n], offset);
    }
    words.AllInPlace = words.AllInPlace && words.All;
    return words;
}

std::optional<int> ModelDivider(std::uint8_t code) {
    if (code % 16 != 0 || code > 0x70) {
        return std::nullopt;
    }
    return 6 << (code / 16);
}

ModelTransmission ModelTransmits(const ModelPatchValues& values, const ModelRecords& records) {
    const std::string& switches = records[kModelSwitchRecord];
    const bool externalFirst =
        switches.find(kModelExternalKeyingWord) < switches.find(kModelIdentWord);
    for (const bool external : {externalFirst, !externalFirst}) {
        if (external && values.ExternalKeying) {
            return ModelTransmission::ExternalKeying;
        }
        if (!external && !values.IdentEnabled) {
            return ModelTransmission::CarrierOnly;
        }
    }
    return ModelTransmission::IdentificationAndCarrier;
}

std::vector<std::uint8_t> ExpectedIdentBytes(const ModelPatchValues& values, std::size_t slots) {
    std::vector<std::uint8_t> bytes(
        values.IdentBytes.begin(),
        values.IdentBytes.begin() +
            static_cast<std::ptrdiff_t>(std::min(slots, values.IdentBytes.size())));
    while (!bytes.empty() && bytes.back() == 0) {
        bytes.pop_back();
    }
    return bytes;
}

std::string UnitsThroughLastTone(const std::vector<std::uint8_t>& bytes) {
    std::string units;
    for (const std::uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            units += (byte >> bit) & 1 ? '1' : '0';
        }
    }
    const std::size_t last = units.find_last_of('1');
    return last == std::string::npos ? std::string() : units.substr(0, last + 1);
}

}  // namespace wendalux::test_support
