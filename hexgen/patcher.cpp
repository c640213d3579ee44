#include "hexgen/patcher.h"

#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/hex_text.h"
#include "core/number_parser.h"
#include "hexgen/hex_template.h"
#include "hexgen/synthesizer.h"

namespace wendalux {
namespace {

struct SynthesizerRecord {
    int Record;
    std::vector<std::string> Bytes;
};

void RefuseParameter(const char* name, double value) {
    if (IsSynthesizerParameter(value)) {
        return;
    }
    throw InputError(std::string(name) + " = " + ShortestDecimal(value) +
                     " kann nicht in die Vorlage geschrieben werden: zulässig sind ganze Zahlen "
                     "von 0 bis " +
                     ShortestDecimal(kMaxSynthesizerParameter) + ".");
}

void RefuseDividerCode(const std::string& code) {
    if (code.size() >= 2 && IsUpperHexDigit(code[code.size() - 2]) &&
        IsUpperHexDigit(code.back())) {
        return;
    }
    throw InputError("Der Teilercode \"" + code +
                     "\" ist ungültig: die Frequenzdaten müssen zuerst berechnet werden "
                     "(Teilercode " +
                     kLargestDividerCode + " bis " + kSmallestDividerCode + ").");
}

[[noreturn]] void ThrowMissingWord(const std::filesystem::path& templatePath, int record,
                                   const char* word, const std::string& role) {
    throw FileError(templatePath, "In der Vorlage " + QuotePath(templatePath) +
                                      " fehlt in Datensatz " + std::to_string(record) +
                                      " das Wort \"" + word + "\" (" + role + ").");
}

void ApplySwitch(std::string& record, const std::filesystem::path& templatePath, const char* word,
                 const std::string& role) {
    const std::size_t found = record.find(word);
    if (found == std::string::npos) {
        ThrowMissingWord(templatePath, kSwitchRecord, word, role);
    }
    record.replace(found, 4, kNopWord);  // the GOTO becomes a NOP
    UpdateRecordChecksum(record);
}

std::vector<SynthesizerRecord> SynthesizerBytes(const GeneratorState& state) {
    const std::string p1 = HexText(static_cast<std::uint64_t>(state.P1), 5);
    const std::string p2 = HexText(static_cast<std::uint64_t>(state.P2), 5);
    const std::string& code = state.RDividerCode;
    return {
        {kFirstSynthesizerRecord, {"0" + p1.substr(0, 1), p1.substr(1, 2), p1.substr(3, 2)}},
        {kFirstSynthesizerRecord + 1, {"F" + p2.substr(0, 1), p2.substr(1, 2)}},
        {kFirstSynthesizerRecord + 2, {p2.substr(3, 2)}},
        {kFirstSynthesizerRecord + 3, {code.substr(code.size() - 2)}},
    };
}

void WriteSynthesizerRecord(std::string& record, const SynthesizerRecord& plan,
                            const std::filesystem::path& templatePath) {
    std::size_t from = 0;
    for (std::size_t n = 0; n < plan.Bytes.size(); ++n) {
        const std::size_t found = record.find(kSynthesizerPlaceholder, from);
        if (found == std::string::npos) {
            ThrowMissingWord(templatePath, plan.Record, kSynthesizerPlaceholder,
                             std::to_string(n + 1) + ". Platzhalter für Synthesizerdaten");
        }
        record.replace(found, 2, plan.Bytes[n]);
        from = found + 4;  // a written FF must not be found again
    }
    UpdateRecordChecksum(record);
}

std::string IdentByte(const MorseHexArray& hex, std::size_t entry) {
    if (entry >= hex.size()) {
        return {};
    }
    std::string text = hex[entry].substr(0, 2);
    if (!text.empty() && text.size() < 2) {
        text.insert(0, "0");
    }
    return text;
}

void WriteIdentificationTable(TemplateRecords& records, const MorseHexArray& hex) {
    std::size_t entry = 1;
    bool ended = false;
    for (int n = kFirstIdentRecord; n <= kLastIdentRecord; ++n) {
        std::string& record = records[n];
        std::size_t from = kIdentSearchStart;
        while (!ended) {
            const std::size_t slot = record.find(kIdentSlot, from);
            if (slot == std::string::npos) {
                break;
            }
            const std::string byte = IdentByte(hex, entry);
            if (byte.empty()) {
                ended = true;
                break;
            }
            record.replace(slot, 2, byte);  // RETLW with the identification byte
            ++entry;
            from = slot + 4;
        }
        UpdateRecordChecksum(record);
    }
}

}  // namespace

std::string PatchTemplate(GeneratorState& state, const std::filesystem::path& templatePath) {
    RefuseParameter("P1", state.P1);
    RefuseParameter("P2", state.P2);
    RefuseDividerCode(state.RDividerCode);

    TemplateRecords records = state.TemplateLines;
    if (!state.ExternalKeying) {
        ApplySwitch(records[kSwitchRecord], templatePath, kExternalKeyingSwitch,
                    "Schalter für externe Tastung");
    }
    if (state.IdentStatus == "ein") {
        ApplySwitch(records[kSwitchRecord], templatePath, kIdentSwitch, "Schalter für Kennung");
    }
    for (const SynthesizerRecord& plan : SynthesizerBytes(state)) {
        WriteSynthesizerRecord(records[plan.Record], plan, templatePath);
    }
    std::string display = records[52] + records[53] + records[54] + records[55];
    WriteIdentificationTable(records, state.MorseHex);

    state.TemplateLines = std::move(records);
    return display;
}

std::string SaveHexFile(GeneratorState& state, const TemplateRecords& templateAsRead,
                        const std::filesystem::path& templatePath,
                        const std::filesystem::path& outputPath) {
    GeneratorState patched = state;
    patched.TemplateLines = templateAsRead;
    std::string display = PatchTemplate(patched, templatePath);
    WriteHexFile(outputPath, patched.TemplateLines);
    state.TemplateLines = std::move(patched.TemplateLines);
    return display;
}

}  // namespace wendalux
