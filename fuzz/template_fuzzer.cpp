// The template on arbitrary text: reading it, recomputing record checksums and patching it with
// arbitrary synthesizer data, switches and identification bytes. A patch either refuses with
// the records untouched, or keeps every record's length, leaves the records it does not work on
// byte for byte, gives the records it works on correct checksums and matches a model of the
// patch written from the rules of the record format.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/generator_state.h"
#include "core/number_parser.h"
#include "fuzz/fuzz_support.h"
#include "hexgen/hex_template.h"
#include "hexgen/patcher.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;

constexpr int kRecordCount = 62;
const std::filesystem::path kTemplateName = "Wendalux.txt";
// Entries 0 and 63 to 70 are never used; this text in them would show a patch that strays.
const std::string kUnusedEntry = ":FF0C0008660A570AFF0C0008";

// ---- Inputs of the patch, chosen by the fuzzer from the end of its data

struct PatchInputs {
    double P1 = 0;
    double P2 = 0;
    std::string RDividerCode;
    bool ExternalKeying = false;
    std::string IdentStatus;
    MorseHexArray MorseHex{};
};

std::string ConsumeShortText(FuzzedDataProvider& provider) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFabcdefGx :\r\n";
    const std::size_t length = provider.ConsumeIntegralInRange<std::size_t>(0, 3);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += kAlphabet[provider.ConsumeIntegralInRange<std::size_t>(0, sizeof kAlphabet - 2)];
    }
    return text;
}

double ConsumeParameter(FuzzedDataProvider& provider) {
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    static constexpr double kUnusual[] = {
        -1,   1048576,   1048575.5,    0.5,
        -0.0, 1e300,     4294967301.0, 18446744073709551616.0,
        -1e9, kInfinity, -kInfinity,   std::numeric_limits<double>::quiet_NaN()};
    switch (provider.ConsumeIntegralInRange<int>(0, 7)) {
        case 6:
            return provider.PickValueInArray(kUnusual);
        case 7:
            return std::bit_cast<double>(provider.ConsumeIntegral<std::uint64_t>());
        default:
            return provider.ConsumeIntegralInRange<std::uint32_t>(0, 1048575);
    }
}

std::string ConsumeDividerCode(FuzzedDataProvider& provider) {
    if (provider.ConsumeIntegralInRange<int>(0, 3) < 3) {
        return TwoUpperHexDigits(provider.ConsumeIntegral<std::uint8_t>());
    }
    return ConsumeShortText(provider);
}

MorseHexArray ConsumeMorseHex(FuzzedDataProvider& provider) {
    MorseHexArray hex{};
    const bool unusual = provider.ConsumeIntegralInRange<int>(0, 7) == 7;
    const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, hex.size() - 1);
    for (std::size_t k = 1; k <= count; ++k) {
        hex[k] = unusual && provider.ConsumeBool()
                     ? ConsumeShortText(provider)
                     : TwoUpperHexDigits(provider.ConsumeIntegral<std::uint8_t>());
    }
    return hex;
}

PatchInputs ConsumePatchInputs(FuzzedDataProvider& provider) {
    static constexpr const char* kStatus[] = {"ein",  "aus",  "",    "Ein",
                                              " ein", "ein ", "EIN", "eins"};
    PatchInputs inputs;
    inputs.P1 = ConsumeParameter(provider);
    inputs.P2 = ConsumeParameter(provider);
    inputs.RDividerCode = ConsumeDividerCode(provider);
    inputs.ExternalKeying = provider.ConsumeBool();
    inputs.IdentStatus = provider.PickValueInArray(kStatus);
    inputs.MorseHex = ConsumeMorseHex(provider);
    return inputs;
}

// ---- Model of the checksum and the patch

// A digit pair as the number parser reads "&H" and the two characters; for two hexadecimal
// digits that is their value.
unsigned PairValue(char high, char low) {
    const int h = HexDigitValue(high);
    const int l = HexDigitValue(low);
    if (h >= 0 && l >= 0) {
        return static_cast<unsigned>(h * 16 + l);
    }
    return static_cast<unsigned>(ParseNumber(std::string("&H") + high + low));
}

void ModelChecksum(std::string& record) {
    if (record.size() < 3) {
        return;  // no room for a checksum after the colon
    }
    unsigned sum = 0;
    for (std::size_t i = 2; i + 3 <= record.size(); i += 2) {
        sum += PairValue(record[i - 1], record[i]);
    }
    record.replace(record.size() - 2, 2, TwoUpperHexDigits((256 - sum % 256) % 256));
}

enum class Outcome { Patched, RefusedInput, MissingWord };

struct ModelResult {
    Outcome Result = Outcome::Patched;
    TemplateRecords Records{};
    std::string Display;
};

bool ApplyModelSwitch(std::string& record, std::string_view word) {
    const std::size_t found = record.find(word);
    if (found == std::string::npos) {
        return false;
    }
    record.replace(found, 4, "0000");
    ModelChecksum(record);
    return true;
}

bool WriteModelBytes(std::string& record, const std::vector<std::string>& bytes) {
    std::size_t from = 0;
    for (const std::string& byte : bytes) {
        const std::size_t found = record.find("FF0C", from);
        if (found == std::string::npos) {
            return false;
        }
        record.replace(found, 2, byte);
        from = found + 4;
    }
    ModelChecksum(record);
    return true;
}

void WriteModelIdentification(TemplateRecords& records, const MorseHexArray& hex) {
    std::size_t entry = 1;
    bool ended = false;
    for (int n = 3; n <= 10; ++n) {
        std::size_t from = 9;
        while (!ended) {
            const std::size_t slot = records[n].find("0008", from);
            if (slot == std::string::npos) {
                break;
            }
            const std::string byte = entry < hex.size() ? hex[entry] : "";
            if (byte.empty()) {
                ended = true;
                break;
            }
            records[n].replace(slot, 2, byte);
            ++entry;
            from = slot + 4;
        }
        ModelChecksum(records[n]);
    }
}

std::string FiveHexDigits(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%05X", static_cast<unsigned>(value));
    return text;
}

// The patch for inputs that it accepts.
ModelResult ModelPatch(const PatchInputs& inputs, const TemplateRecords& records) {
    ModelResult model;
    model.Records = records;
    TemplateRecords& r = model.Records;
    const bool switchesFound = (inputs.ExternalKeying || ApplyModelSwitch(r[12], "660A")) &&
                               (inputs.IdentStatus != "ein" || ApplyModelSwitch(r[12], "570A"));
    const std::string p1 = FiveHexDigits(inputs.P1);
    const std::string p2 = FiveHexDigits(inputs.P2);
    const std::string& code = inputs.RDividerCode;
    const bool placeholdersFound =
        switchesFound &&
        WriteModelBytes(r[52], {"0" + p1.substr(0, 1), p1.substr(1, 2), p1.substr(3, 2)}) &&
        WriteModelBytes(r[53], {"F" + p2.substr(0, 1), p2.substr(1, 2)}) &&
        WriteModelBytes(r[54], {p2.substr(3, 2)}) &&
        WriteModelBytes(r[55], {code.substr(code.size() - 2)});
    if (!placeholdersFound) {
        model.Result = Outcome::MissingWord;
        return model;
    }
    model.Display = r[52] + r[53] + r[54] + r[55];
    WriteModelIdentification(r, inputs.MorseHex);
    return model;
}

// True or false where the rules fix whether the patch accepts the value; nothing for values
// that cannot arise and where refusing and accepting are both sound (a fraction).
std::optional<bool> ParameterAccepted(double value) {
    if (std::isnan(value) || value < 0 || value >= 1048576) {
        return false;
    }
    if (std::floor(value) != value) {
        return std::nullopt;
    }
    return true;
}

// Two upper-case hexadecimal digits at the end; lower-case digits may go either way.
std::optional<bool> DividerCodeAccepted(const std::string& code) {
    if (code.size() < 2) {
        return false;
    }
    const char high = code[code.size() - 2];
    const char low = code.back();
    if (IsUpperHexDigit(high) && IsUpperHexDigit(low)) {
        return true;
    }
    if (HexDigitValue(high) >= 0 && HexDigitValue(low) >= 0) {
        return std::nullopt;
    }
    return false;
}

// Entries of two characters are written as they are; the model knows nothing else.
bool ModelCoversIdentification(const MorseHexArray& hex) {
    for (const std::string& entry : hex) {
        if (!entry.empty() && entry.size() != 2) {
            return false;
        }
    }
    return true;
}

// ---- Checks

bool WorkedOn(int record, const PatchInputs& inputs) {
    const bool switchRecord =
        record == 12 && (!inputs.ExternalKeying || inputs.IdentStatus == "ein");
    return (record >= 3 && record <= 10) || (record >= 52 && record <= 55) || switchRecord;
}

void CheckPatchedRecords(const PatchInputs& inputs, const TemplateRecords& before,
                         const TemplateRecords& after, const std::string& display) {
    for (int n = 0; n < static_cast<int>(after.size()); ++n) {
        FUZZ_REQUIRE(after[n].size() == before[n].size());
        if (!WorkedOn(n, inputs) || after[n].size() < 3) {
            FUZZ_REQUIRE(after[n] == before[n]);
            continue;
        }
        FUZZ_REQUIRE(ChecksumFitsPairs(after[n]));
        FUZZ_REQUIRE(IsUpperHexDigit(after[n][after[n].size() - 2]));
        FUZZ_REQUIRE(IsUpperHexDigit(after[n].back()));
        if (IsWellFormedRecord(after[n])) {
            FUZZ_REQUIRE(HasCorrectChecksum(after[n]));
        }
    }
    FUZZ_REQUIRE(display == after[52] + after[53] + after[54] + after[55]);
}

void CheckInputsKept(const GeneratorState& state, const GeneratorState& before) {
    FUZZ_REQUIRE(SameBits(state.P1, before.P1) && SameBits(state.P2, before.P2));
    FUZZ_REQUIRE(state.RDividerCode == before.RDividerCode);
    FUZZ_REQUIRE(state.ExternalKeying == before.ExternalKeying);
    FUZZ_REQUIRE(state.IdentStatus == before.IdentStatus);
    FUZZ_REQUIRE(state.MorseHex == before.MorseHex);
    FUZZ_REQUIRE(state.MorseBytes == before.MorseBytes);
}

void CheckAgainstModel(const PatchInputs& inputs, const TemplateRecords& records, Outcome outcome,
                       const TemplateRecords& patched, const std::string& display) {
    const std::optional<bool> accepted[] = {ParameterAccepted(inputs.P1),
                                            ParameterAccepted(inputs.P2),
                                            DividerCodeAccepted(inputs.RDividerCode)};
    bool allAccepted = true;
    for (const std::optional<bool>& verdict : accepted) {
        if (verdict && !*verdict) {
            FUZZ_REQUIRE(outcome == Outcome::RefusedInput);
            return;
        }
        allAccepted = allAccepted && verdict.has_value();
    }
    if (!allAccepted) {
        return;
    }
    const ModelResult model = ModelPatch(inputs, records);
    FUZZ_REQUIRE(outcome == model.Result);
    if (outcome == Outcome::Patched && ModelCoversIdentification(inputs.MorseHex)) {
        FUZZ_REQUIRE(patched == model.Records);
        FUZZ_REQUIRE(display == model.Display);
    }
}

// Patches the records; returns the patched records when the patch succeeded.
std::optional<TemplateRecords> CheckPatch(const PatchInputs& inputs,
                                          const TemplateRecords& records) {
    GeneratorState state;
    state.P1 = inputs.P1;
    state.P2 = inputs.P2;
    state.RDividerCode = inputs.RDividerCode;
    state.ExternalKeying = inputs.ExternalKeying;
    state.IdentStatus = inputs.IdentStatus;
    state.MorseHex = inputs.MorseHex;
    state.TemplateLines = records;
    const GeneratorState before = state;

    Outcome outcome = Outcome::Patched;
    std::string display;
    try {
        display = PatchTemplate(state, kTemplateName);
    } catch (const InputError&) {
        outcome = Outcome::RefusedInput;
    } catch (const FileError& error) {
        outcome = Outcome::MissingWord;
        FUZZ_REQUIRE(error.path() == kTemplateName);
    }
    CheckInputsKept(state, before);
    if (outcome != Outcome::Patched) {
        FUZZ_REQUIRE(state.TemplateLines == records);
    } else {
        CheckPatchedRecords(inputs, records, state.TemplateLines, display);
    }
    CheckAgainstModel(inputs, records, outcome, state.TemplateLines, display);
    if (outcome != Outcome::Patched) {
        return std::nullopt;
    }
    return state.TemplateLines;
}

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
        FUZZ_REQUIRE(HasCorrectChecksum(updated));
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

TemplateRecords WithUnusedEntriesMarked() {
    TemplateRecords records;
    records.fill(kUnusedEntry);
    return records;
}

void CheckLoadTemplate(std::string_view text, const std::vector<std::string>& lines) {
    static const ScratchTemplate scratch;
    const std::filesystem::path& path = scratch.Write(text);
    TemplateRecords loaded = WithUnusedEntriesMarked();
    const TemplateRecords before = loaded;
    try {
        LoadTemplate(path, loaded);
    } catch (const FileError& error) {
        // too few lines, or a file or line beyond its bound
        const bool longLine = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.size() > kMaxRecordChars;
        });
        FUZZ_REQUIRE(lines.size() < kRecordCount || longLine || text.size() > kMaxHexFileBytes);
        FUZZ_REQUIRE(error.path() == path);
        FUZZ_REQUIRE(loaded == before);
        return;
    }
    FUZZ_REQUIRE(lines.size() == kRecordCount && text.size() <= kMaxHexFileBytes);
    for (int n = 0; n < static_cast<int>(loaded.size()); ++n) {
        const bool record = n >= 1 && n <= kRecordCount;
        FUZZ_REQUIRE(loaded[n] == (record ? lines[n - 1] : kUnusedEntry));
    }
}

void CheckHexFileBytes(const TemplateRecords& records) {
    std::string expected;
    for (int n = 1; n <= kRecordCount; ++n) {
        expected += records[n] + "\r\n";
    }
    FUZZ_REQUIRE(HexFileBytes(records) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const PatchInputs inputs = ConsumePatchInputs(provider);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    const std::vector<std::string> lines = SplitLines(text, kRecordCount);
    FUZZ_REQUIRE(lines == ModelLines(text, kRecordCount));
    CheckLoadTemplate(text, lines);

    // Missing lines stay empty records, so that short texts still reach the patch.
    TemplateRecords records = WithUnusedEntriesMarked();
    for (int n = 1; n <= kRecordCount; ++n) {
        records[n] = n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
        CheckChecksumUpdate(records[n]);
    }
    CheckChecksumUpdate(text);
    CheckHexFileBytes(records);

    if (const auto patched = CheckPatch(inputs, records)) {
        CheckHexFileBytes(*patched);
        // A second "save HEX" without reading the template again works on patched records.
        CheckPatch(inputs, *patched);
    }
    return 0;
}
