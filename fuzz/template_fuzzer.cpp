// The template on arbitrary text: reading it, recomputing record checksums and patching it with
// arbitrary typed values (P1 and P2 also beyond five hexadecimal digits, any divider code byte,
// both switches, identification bytes of any number). A patch either refuses and returns
// nothing, or keeps every record's length, leaves the records it does not work on byte for
// byte, gives the records it works on correct checksums and matches a model of the patch
// written from the rules of the record format. The image decoder reads the patched image back:
// it refuses only with FileError, and only a template that is not sound; an image it reads
// without a defect gives back the values written; from a sound template it reads every image
// without a defect, but for a divider code the table lacks. The same values patch the fixture
// template of tests/support too, which is sound, so that each input reaches the decoder.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/file_io.h"
#include "fuzz/fuzz_support.h"
#include "hexgen/hex_template.h"
#include "hexgen/image_decoder.h"
#include "hexgen/patcher.h"
#include "hexgen/template_layout.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;

const std::filesystem::path kTemplateName = "Wendalux.txt";

// ---- The record format as the model knows it, independently of the layout module

constexpr int kModelSwitchRecord = 12;
constexpr const char* kModelExternalKeyingWord = "660A";
constexpr const char* kModelIdentWord = "570A";
constexpr int kModelFirstIdentRecord = 3;
constexpr int kModelLastIdentRecord = 10;
constexpr std::size_t kModelIdentSlots = 64;  // 512 Morse units, eight to a byte
constexpr std::size_t kModelDataStart = 9;    // ":", two digits length, four address, two type
constexpr std::uint32_t kModelLargestParameter = 0xFFFFF;  // five hexadecimal digits

// The placeholders "FF0C" of records 52 to 55: three for P1, two and one for P2, one for the
// divider code.
struct ModelPlaceholderRecord {
    int Record;
    std::size_t Count;
};
constexpr ModelPlaceholderRecord kModelPlaceholders[] = {{52, 3}, {53, 2}, {54, 1}, {55, 1}};
constexpr int kModelDividerCodeRecord = 55;

bool WorkedOn(int record, const PatchValues& values) {
    const bool switchRecord =
        record == kModelSwitchRecord && (!values.ExternalKeying || values.IdentEnabled);
    return (record >= kModelFirstIdentRecord && record <= kModelLastIdentRecord) ||
           (record >= 52 && record <= 55) || switchRecord;
}

// ---- Inputs of the patch, chosen by the fuzzer from the end of its data

std::uint32_t ConsumeParameter(FuzzedDataProvider& provider) {
    static constexpr std::uint32_t kUnusual[] = {kModelLargestParameter,
                                                 kModelLargestParameter + 1,
                                                 kModelLargestParameter + 2,
                                                 0x1FFFFF,
                                                 0x7FFFFFFF,
                                                 0x80000000,
                                                 0xFFFFF000,
                                                 0xFFFFFFFF};
    switch (provider.ConsumeIntegralInRange<int>(0, 7)) {
        case 6:
            return provider.PickValueInArray(kUnusual);
        case 7:
            return provider.ConsumeIntegral<std::uint32_t>();
        default:
            return provider.ConsumeIntegralInRange<std::uint32_t>(0, kModelLargestParameter);
    }
}

// Mostly one of the eight codes n * 16 the divider table has, sometimes any byte.
std::uint8_t ConsumeDividerCode(FuzzedDataProvider& provider) {
    if (provider.ConsumeIntegralInRange<int>(0, 3) < 3) {
        return static_cast<std::uint8_t>(provider.ConsumeIntegralInRange<int>(0, 7) * 16);
    }
    return provider.ConsumeIntegral<std::uint8_t>();
}

PatchValues ConsumePatchValues(FuzzedDataProvider& provider) {
    PatchValues values;
    values.P1 = ConsumeParameter(provider);
    values.P2 = ConsumeParameter(provider);
    values.DividerCode = ConsumeDividerCode(provider);
    values.ExternalKeying = provider.ConsumeBool();
    values.IdentEnabled = provider.ConsumeBool();
    // Up to and beyond the 64 slots.
    const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, 80);
    for (std::size_t k = 0; k < count; ++k) {
        values.IdentBytes.push_back(provider.ConsumeIntegral<std::uint8_t>());
    }
    return values;
}

// ---- Model of the checksum and the patch

// A digit pair that is not two hexadecimal digits, read as the number parser reads "&H" and the
// two characters: blanks, tabs and line feeds are skipped, hexadecimal digits are read up to the
// first character that is none.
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

// The checksum of the shared oracle, after each pair it cannot read has been replaced by the
// two digits of its "&H" value.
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
    FUZZ_REQUIRE(ChecksumPairsAreHex(readable));
    record.replace(record.size() - 2, 2, test_support::RecordChecksum(readable));
}

enum class Outcome { Patched, RefusedInput, MissingWord };

struct ModelResult {
    Outcome Result = Outcome::Patched;
    TemplateRecords Records{};
    std::string RefusedParameter;  // with RefusedInput: "P1" or "P2"
    int MissingRecord = 0;         // with MissingWord: the record and word the patch lacks first
    std::string MissingWord;
};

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

std::vector<std::string> ModelSynthesizerBytes(const PatchValues& values) {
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

// The identification slots "0008" of records 3 to 10, searched from the first data character,
// at most 64.
std::vector<std::pair<int, std::size_t>> ModelIdentSlots(const TemplateRecords& records) {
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

ModelResult ModelPatch(const PatchValues& values, const TemplateRecords& records) {
    ModelResult model;
    if (values.P1 > kModelLargestParameter || values.P2 > kModelLargestParameter) {
        model.Result = Outcome::RefusedInput;
        model.RefusedParameter = values.P1 > kModelLargestParameter ? "P1" : "P2";
        return model;
    }
    model.Records = records;
    TemplateRecords& r = model.Records;
    auto missing = [&](int record, const char* word) {
        model.Result = Outcome::MissingWord;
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

// ---- Checks of a patch

void CheckPatchedRecords(const PatchValues& values, const TemplateRecords& before,
                         const TemplateRecords& after) {
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        FUZZ_REQUIRE(after[n].size() == before[n].size());
        if (!WorkedOn(n, values) || after[n].size() < 3) {
            FUZZ_REQUIRE(after[n] == before[n]);
            continue;
        }
        FUZZ_REQUIRE(ChecksumFitsPairs(after[n]));
        FUZZ_REQUIRE(IsUpperHexDigit(after[n][after[n].size() - 2]));
        FUZZ_REQUIRE(IsUpperHexDigit(after[n].back()));
        if (IsWellFormedRecord(after[n])) {
            FUZZ_REQUIRE(test_support::HasCorrectChecksum(after[n]));
        }
    }
    FUZZ_REQUIRE(SynthesizerRecordsText(after) == after[52] + after[53] + after[54] + after[55]);
}

// ---- Reading the image back

// The byte address a record's address field gives its first data byte (the upper half from
// record 1 is the same for every record and even).
unsigned RecordAddress(const std::string& record) {
    unsigned address = 0;
    for (std::size_t i = 3; i < 7; ++i) {
        address = address * 16 + static_cast<unsigned>(HexDigitValue(record[i]));
    }
    return address;
}

// A record a HEX reader takes as it is: well formed, the length field right, the checksum
// correct.
bool IsSoundRecord(const std::string& record) {
    if (!IsWellFormedRecord(record) || !test_support::HasCorrectChecksum(record)) {
        return false;
    }
    const std::size_t dataBytes = (record.size() - 11) / 2;
    return dataBytes <= 255 &&
           record.substr(1, 2) == TwoUpperHexDigits(static_cast<unsigned>(dataBytes));
}

// A template a HEX reader takes as it is, laid out as the sample: record 1 sets the upper
// address, records 2 to 61 hold data at rising addresses without overlap, record 62 ends the
// file; every record sound.
bool IsSoundTemplate(const TemplateRecords& records) {
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        if (!IsSoundRecord(records[n])) {
            return false;
        }
    }
    auto type = [&](int n) { return records[n].substr(7, 2); };
    if (type(1) != "04" || records[1].size() != 15 || type(kTemplateRecordCount) != "01") {
        return false;
    }
    unsigned next = 0;
    for (int n = 2; n < kTemplateRecordCount; ++n) {
        if (type(n) != "00" || RecordAddress(records[n]) < next) {
            return false;
        }
        next = RecordAddress(records[n]) + static_cast<unsigned>(records[n].size() - 11) / 2;
    }
    return next <= 0x10000;
}

// Where the words of the patch stand in the template, found by the model's own search.
struct ModelWords {
    bool All = true;  // every switch and placeholder is there
    // Every switch and placeholder lies within its record's data (from the 10th character to
    // the checksum, exclusive), and every word the patch writes, identification slots included,
    // starts a program word: an even byte address.
    bool AllInPlace = true;
};

ModelWords FindModelWords(const TemplateRecords& records) {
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

// The divider of a code n * 16 (n from 0 to 7) is 6 * 2^n.
std::optional<int> ModelDivider(std::uint8_t code) {
    if (code % 16 != 0 || code > 0x70) {
        return std::nullopt;
    }
    return 6 << (code / 16);
}

// The beacon's main loop reaches the switches in the order of their words in record 12; the
// first that is still a GOTO decides.
Transmission ModelTransmission(const PatchValues& values, const TemplateRecords& records) {
    const std::string& switches = records[kModelSwitchRecord];
    const bool externalFirst =
        switches.find(kModelExternalKeyingWord) < switches.find(kModelIdentWord);
    for (const bool external : {externalFirst, !externalFirst}) {
        if (external && values.ExternalKeying) {
            return Transmission::ExternalKeying;
        }
        if (!external && !values.IdentEnabled) {
            return Transmission::CarrierOnly;
        }
    }
    return Transmission::IdentificationAndCarrier;
}

// The identification bytes an image gives back: the written ones, then the untouched slots'
// low byte 00, through the last byte that is not 0.
std::vector<std::uint8_t> ExpectedIdentBytes(const PatchValues& values, std::size_t slots) {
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

void CheckContents(const PatchValues& values, const TemplateRecords& templateRecords,
                   const ImageContents& contents) {
    FUZZ_REQUIRE(contents.P1 == values.P1 && contents.P2 == values.P2);
    FUZZ_REQUIRE(contents.P3Nibble == 'F');
    FUZZ_REQUIRE(contents.DividerCode == values.DividerCode);
    FUZZ_REQUIRE(ModelDivider(values.DividerCode) == contents.Divider);
    FUZZ_REQUIRE(contents.ExternalKeying == values.ExternalKeying);
    FUZZ_REQUIRE(contents.IdentEnabled == values.IdentEnabled);
    FUZZ_REQUIRE(contents.Transmits == ModelTransmission(values, templateRecords));
    const std::vector<std::uint8_t> ident =
        ExpectedIdentBytes(values, ModelIdentSlots(templateRecords).size());
    FUZZ_REQUIRE(contents.IdentBytes == ident);
    FUZZ_REQUIRE(contents.Morse.Units == UnitsThroughLastTone(ident));
}

// The image as the file that holds it reads: records with CR LF, split again into lines.
void CheckReadBack(const PatchValues& values, const TemplateRecords& templateRecords,
                   const TemplateRecords& patched) {
    const std::vector<std::string> lines = ModelLines(HexFileBytes(patched), kMaxHexFileBytes);
    const ModelWords words = FindModelWords(templateRecords);
    const bool soundTemplate = words.AllInPlace && IsSoundTemplate(templateRecords);
    ImageInspection inspection;
    try {
        inspection = InspectImageLines(lines, templateRecords, kTemplateName);
    } catch (const FileError& error) {
        // The template lacks a word, is not Intel HEX, or has a word the patch writes that
        // does not start a program word.
        FUZZ_REQUIRE(!soundTemplate);
        FUZZ_REQUIRE(error.path() == kTemplateName);
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "InspectImageLines: %s\n", error.what());
        FailProperty("InspectImageLines throws nothing but FileError", __FILE__, __LINE__);
    }
    FUZZ_REQUIRE(words.All);
    // Whatever the template, an image read without a defect gives back what was written.
    if (inspection.Defects.empty()) {
        CheckContents(values, templateRecords, inspection.Contents);
    }
    if (!soundTemplate) {
        return;
    }
    // From a sound template, the image is read without a defect, but for a divider code that is
    // none of the table's, and in the template's layout.
    FUZZ_REQUIRE(inspection.LayoutAsTemplate);
    FUZZ_REQUIRE(!inspection.CalibrationWord);
    if (ModelDivider(values.DividerCode)) {
        FUZZ_REQUIRE(inspection.Defects.empty());
    } else {
        FUZZ_REQUIRE(inspection.Defects.size() == 1);
        FUZZ_REQUIRE(inspection.Defects.front().Line == kModelDividerCodeRecord);
    }
}

// Patches the records and checks the result; returns the patched records when the patch
// succeeded.
std::optional<TemplateRecords> CheckPatch(const PatchValues& values,
                                          const TemplateRecords& records) {
    const ModelResult model = ModelPatch(values, records);
    const TemplateRecords before = records;
    std::optional<TemplateRecords> patched;
    try {
        patched = PatchRecords(records, values, kTemplateName);
    } catch (const InputError& error) {
        FUZZ_REQUIRE(model.Result == Outcome::RefusedInput);
        FUZZ_REQUIRE(std::string_view(error.what()).find(model.RefusedParameter) !=
                     std::string_view::npos);
    } catch (const FileError& error) {
        FUZZ_REQUIRE(model.Result == Outcome::MissingWord);
        FUZZ_REQUIRE(error.path() == kTemplateName);
        const std::string_view message = error.what();
        FUZZ_REQUIRE(message.find("Datensatz " + std::to_string(model.MissingRecord)) !=
                     std::string_view::npos);
        FUZZ_REQUIRE(message.find("\"" + model.MissingWord + "\"") != std::string_view::npos);
    }
    FUZZ_REQUIRE(records == before);
    if (!patched) {
        return std::nullopt;  // a refusal returns nothing
    }
    FUZZ_REQUIRE(model.Result == Outcome::Patched);
    CheckPatchedRecords(values, records, *patched);
    FUZZ_REQUIRE(*patched == model.Records);
    CheckReadBack(values, records, *patched);
    return patched;
}

// ---- Checksums of arbitrary text

// Digits of either case after the first character.
bool OnlyHexAfterFirst(std::string_view record) {
    for (std::size_t i = 1; i < record.size(); ++i) {
        if (HexDigitValue(record[i]) < 0) {
            return false;
        }
    }
    return true;
}

void CheckChecksumUpdate(const std::string& record) {
    std::string updated = record;
    UpdateRecordChecksum(updated);
    FUZZ_REQUIRE(updated.size() == record.size());
    if (record.size() < 3) {
        FUZZ_REQUIRE(updated == record);
        return;
    }
    const std::size_t kept = record.size() - 2;
    FUZZ_REQUIRE(updated.compare(0, kept, record, 0, kept) == 0);
    FUZZ_REQUIRE(IsUpperHexDigit(updated[kept]) && IsUpperHexDigit(updated[kept + 1]));
    std::string modelled = record;
    ModelChecksum(modelled);
    FUZZ_REQUIRE(updated == modelled);
    FUZZ_REQUIRE(ChecksumFitsPairs(updated));
    if (record.size() >= 11 && record.size() % 2 == 1 && record[0] == ':' &&
        OnlyHexAfterFirst(record)) {
        FUZZ_REQUIRE(test_support::HasCorrectChecksum(updated));
    }
    std::string again = updated;
    UpdateRecordChecksum(again);
    FUZZ_REQUIRE(again == updated);
}

// ---- Reading the template from a file

class ScratchTemplate {
  public:
    ScratchTemplate()
        : path_(ScratchFolder() /
                ("wendalux-fuzz-template-" + std::to_string(::getpid()) + ".txt")) {}
    ~ScratchTemplate() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& Write(std::string_view text) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        FUZZ_REQUIRE(file != nullptr);
        FUZZ_REQUIRE(std::fwrite(text.data(), 1, text.size(), file) == text.size());
        FUZZ_REQUIRE(std::fclose(file) == 0);
        return path_;
    }

  private:
    std::filesystem::path path_;
};

void CheckReadTemplate(std::string_view text, const std::vector<std::string>& lines) {
    static const ScratchTemplate scratch;
    const std::filesystem::path& path = scratch.Write(text);
    TemplateRecords read;
    try {
        read = ReadTemplate(path);
    } catch (const FileError& error) {
        // too few lines, or a file or line beyond its bound
        const bool longLine = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.size() > kMaxRecordChars;
        });
        FUZZ_REQUIRE(lines.size() < kTemplateRecordCount || longLine ||
                     text.size() > kMaxHexFileBytes);
        FUZZ_REQUIRE(error.path() == path);
        return;
    }
    FUZZ_REQUIRE(lines.size() == kTemplateRecordCount && text.size() <= kMaxHexFileBytes);
    FUZZ_REQUIRE(std::equal(read.begin(), read.end(), lines.begin(), lines.end()));
}

void CheckHexFileBytes(const TemplateRecords& records) {
    const std::vector<std::string> list(records.begin(), records.end());
    FUZZ_REQUIRE(HexFileBytes(records) == test_support::JoinRecords(list));
}

TemplateRecords FixtureTemplate() {
    const test_support::FixtureRecordArray fixture = test_support::FixtureRecords();
    TemplateRecords records;
    std::copy(fixture.begin() + 1, fixture.end(), records.begin());
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const PatchValues values = ConsumePatchValues(provider);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    const std::vector<std::string> lines = SplitLines(text, kTemplateRecordCount);
    FUZZ_REQUIRE(lines == ModelLines(text, kTemplateRecordCount));
    CheckReadTemplate(text, lines);

    // Missing lines stay empty records, so that short texts still reach the patch.
    TemplateRecords records;
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        records[n] = n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
        CheckChecksumUpdate(records[n]);
    }
    CheckChecksumUpdate(text);
    CheckHexFileBytes(records);

    if (const auto patched = CheckPatch(values, records)) {
        CheckHexFileBytes(*patched);
        // Patching a patched image again: the switches applied are gone.
        CheckPatch(values, *patched);
    }
    static const TemplateRecords fixture = FixtureTemplate();
    CheckPatch(values, fixture);
    return 0;
}
