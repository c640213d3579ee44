#include "cli/report.h"

#include <charconv>
#include <cstdio>

#include "cli/json_writer.h"
#include "cli/options.h"
#include "core/errors.h"
#include "core/hex_text.h"
#include "core/number_parser.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/morse_decoder.h"
#include "hexgen/template_layout.h"

namespace wendalux::cli {
namespace {

std::string WholeNumberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

std::string HexParameter(double value) {
    return HexText(static_cast<std::uint64_t>(value), 5);
}

std::string Compact(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%+.4g", value);
    return buffer;
}

std::string JoinWith(const std::vector<std::string>& items, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += items[i];
    }
    return result;
}

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t VisibleLength(std::string_view text) {
    std::size_t length = 0;
    for (const char byte : text) {
        length += (static_cast<unsigned char>(byte) & 0xC0) == 0x80 ? 0 : 1;
    }
    return length;
}

constexpr std::size_t kValueColumn = 16;

std::string Line(std::string_view label, std::string_view value) {
    const std::size_t used = VisibleLength(label) + 1;
    std::string line(label);
    line += ':';
    line.append(used < kValueColumn ? kValueColumn - used : 1, ' ');
    line += value;
    line += '\n';
    return line;
}

// Sixteen bytes to a row, later rows indented to the value column.
std::string ByteRows(const std::vector<std::string>& bytes) {
    constexpr std::size_t kBytesPerRow = 16;
    std::string rows;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            rows += i % kBytesPerRow == 0 ? "\n" + std::string(kValueColumn, ' ') : " ";
        }
        rows += bytes[i];
    }
    return rows;
}

std::string QuotedList(const std::vector<std::string>& items) {
    std::vector<std::string> quoted;
    for (const std::string& item : items) {
        quoted.push_back(QuoteText(item));
    }
    return JoinWith(quoted, " ");
}

// Units in rows of 64, later rows indented to the value column.
std::string UnitRows(std::string_view units) {
    constexpr std::size_t kUnitsPerRow = 64;
    std::string rows;
    for (std::size_t i = 0; i < units.size(); i += kUnitsPerRow) {
        if (i > 0) {
            rows += "\n" + std::string(kValueColumn, ' ');
        }
        rows += units.substr(i, kUnitsPerRow);
    }
    return rows;
}

std::string UnitCount(std::size_t units) {
    return std::to_string(units) + " von " + std::to_string(kMorseUnitLimit) + " Einheiten";
}

// The units, then the signs they send.
std::string MorseLines(std::string_view units) {
    std::string lines;
    if (!units.empty()) {
        lines += Line("Einheiten", UnitRows(units));
        lines += Line("Morse", DecodeMorseUnits(units).DotsAndDashes);
    }
    return lines;
}

std::string IdentLine(const GenerationResult& result) {
    if (result.Inputs.Values.IdentText.empty()) {
        return "aus (kein Text)";
    }
    std::string text = result.Inputs.Values.IdentEnabled ? "ein" : "aus (--no-ident)";
    text += ", " + UnitCount(result.Image.Morse.Bits.size());
    if (result.Image.Morse.Truncated) {
        text += " (gekürzt von " + std::to_string(result.Image.Morse.FullLength) + ")";
    }
    return text;
}

std::string ReferenceLine(const ImageInputs& inputs, double corrected) {
    return ShortestDecimal(inputs.ReferenceFrequency) + " MHz × " +
           ShortestDecimal(inputs.CorrectionFactor) + " = " + ReadableDecimal(corrected) + " MHz";
}

std::string SynthesizerLines(const SynthesizerData& data) {
    std::string lines;
    lines += Line("Teiler", std::to_string(data.Divider) + " (Code " +
                                DividerCodeText(data.DividerCode) + ")");
    lines += Line("P1", WholeNumberText(data.P1) + " (" + HexParameter(data.P1) + ")");
    lines += Line("P2", WholeNumberText(data.P2) + " (" + HexParameter(data.P2) + ")");
    lines += Line("P3", WholeNumberText(data.P3) + " (" + HexParameter(data.P3) + ")");
    return lines;
}

std::string WarningLines(const std::vector<std::string>& warnings) {
    std::string lines;
    for (const std::string& warning : warnings) {
        lines += Line("Warnung", warning);
    }
    return lines;
}

std::string WordHex(std::uint32_t word) {
    return "0x" + HexText(word, 3);
}

std::string CalibrationLine(const std::optional<std::uint16_t>& word) {
    if (!word) {
        return "nicht in der Datei (das Programmiergerät behält das des Chips)";
    }
    return WordHex(*word) + (IsMovlw(*word) ? " (MOVLW 0x" + HexText(*word & 0xFF, 2) + ")"
                                            : " (kein MOVLW; die Firmware erwartet dort "
                                              "MOVLW mit dem Kalibrierwert des Werks)");
}

std::string OptionalBool(const std::optional<bool>& value) {
    return value ? JsonBool(*value) : "null";
}

std::vector<std::string> ByteTexts(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> texts;
    for (const std::uint8_t byte : bytes) {
        texts.push_back(HexText(byte, 2));
    }
    return texts;
}

// The corrected reference and the synthesizer's setting; the ratio where it is known.
void AddSynthesizerKeys(JsonObject& object, const SynthesizerData& data, bool withRatio) {
    object.Add("corrected_reference_mhz", JsonNumber(data.CorrectedReference));
    object.Add("divider", std::to_string(data.Divider));
    object.Add("divider_code", JsonString(DividerCodeText(data.DividerCode)));
    if (withRatio) {
        object.Add("ratio", JsonNumber(data.Ratio));
    }
    object.Add("p1", JsonNumber(data.P1));
    object.Add("p2", JsonNumber(data.P2));
    object.Add("p3", JsonNumber(data.P3));
}

std::string CurrentText(const InspectionResult& result) {
    if (*result.Current) {
        return std::string("ja: das Programm, das die aktuellen Eingaben erzeugen; ") +
               (*result.SameBytes ? "Byte für Byte die Datei, die sie schreiben"
                                  : "der Aufbau der Datei (Datensätze, Zeilenenden) ist ein "
                                    "anderer als der geschriebenen");
    }
    const std::uint32_t word = *result.FirstDifferentWord;
    std::string text = "nein: ab Wort " + WordHex(word) +
                       " anders, als die aktuellen Eingaben "
                       "erzeugen (Datei " +
                       WordText(result.Image.Memory, word) + ")";
    if (result.FirstDifferentLine > 0) {
        text += ", Zeile " + std::to_string(result.FirstDifferentLine);
    }
    return text;
}

}  // namespace

std::string RenderJson(const GenerationResult& result) {
    const SynthesizerData& data = result.Image.Synthesizer;
    const ImageInputs& inputs = result.Inputs.Values;
    JsonObject object;
    object.Add("reference_mhz", JsonNumber(inputs.ReferenceFrequency));
    object.Add("frequency_mhz", JsonNumber(inputs.OutputFrequency));
    object.Add("correction", JsonNumber(inputs.CorrectionFactor));
    AddSynthesizerKeys(object, data, true);
    object.Add("achieved_frequency_mhz", JsonNumber(result.Image.AchievedFrequency));
    object.Add("pll_mhz", JsonNumber(PllFrequency(data)));
    object.Add("error_hz", JsonNumber(result.Image.ErrorHz));
    object.Add("ident_enabled", JsonBool(inputs.IdentEnabled));
    object.Add("external_keying", JsonBool(inputs.ExternalKeying));
    object.Add("morse_bits", JsonString(result.Image.Morse.Bits));
    object.Add("morse_code", JsonString(DecodeMorseUnits(result.Image.Morse.Bits).DotsAndDashes));
    object.Add("morse_units", std::to_string(result.Image.Morse.Bits.size()));
    object.Add("morse_truncated", JsonBool(result.Image.Morse.Truncated));
    object.Add("ident_bytes", JsonStringArray(ByteTexts(result.Image.IdentBytes)));
    object.Add("unencoded_characters", JsonStringArray(result.Image.Morse.Unencoded));
    const TemplateRecords& records = result.Image.Records;
    object.Add("synthesizer_records",
               JsonStringArray(std::vector<std::string>(&records[kFirstSynthesizerRecord],
                                                        &records[kLastSynthesizerRecord] + 1)));
    object.Add("output", result.Output ? JsonString(result.Output->string()) : "null");
    object.Add("wav", result.Wav ? JsonString(result.Wav->string()) : "null");
    object.Add("transmits", JsonString(TransmissionKey(result.Image.Transmits)));
    std::vector<std::string> warnings = result.Image.TemplateWarnings;
    for (std::string& warning : SynthesizerWarnings(data)) {
        warnings.push_back(std::move(warning));
    }
    object.Add("warnings", JsonStringArray(warnings));
    return object.Render() + "\n";
}

std::string RenderReport(const GenerationResult& result) {
    const SynthesizerData& data = result.Image.Synthesizer;
    const ImageInputs& inputs = result.Inputs.Values;
    const double ppm = result.Image.ErrorHz / inputs.OutputFrequency;
    std::string report;
    report += Line("Referenz", ReferenceLine(inputs, data.CorrectedReference));
    report += SynthesizerLines(data);
    report += Line("Sollfrequenz", ShortestDecimal(inputs.OutputFrequency) + " MHz");
    report += Line("Erzeugt", ReadableDecimal(result.Image.AchievedFrequency) + " MHz");
    report += Line("PLL", ReadableDecimal(PllFrequency(data)) + " MHz");
    report += Line("Abweichung", Compact(result.Image.ErrorHz) + " Hz (" + Compact(ppm) + " ppm)");
    report += Line("Kennung", IdentLine(result));
    report += MorseLines(result.Image.Morse.Bits);
    if (!result.Image.IdentBytes.empty()) {
        report += Line("Bytes", ByteRows(ByteTexts(result.Image.IdentBytes)));
    }
    if (!result.Image.Morse.Unencoded.empty()) {
        report += Line("Nicht kodiert", QuotedList(result.Image.Morse.Unencoded));
    }
    report += Line("Externe Taste", inputs.ExternalKeying ? "ein" : "aus");
    report += Line("Sendet", TransmissionText(result.Image.Transmits));
    report += Line("Ausgabe", result.Output ? result.Output->string() + " geschrieben"
                                            : std::string("nichts geschrieben (--dry-run)"));
    if (result.Wav) {
        report += Line("Ton", result.Wav->string() + " geschrieben (" +
                                  std::to_string(result.UnitMs) + " ms je Einheit)");
    }
    report += WarningLines(SynthesizerWarnings(data));
    return report;
}

std::string RenderInspectionJson(const InspectionResult& result) {
    const ImageContents& contents = result.Image.Contents;
    const SynthesizerData& data = result.Synthesizer;
    JsonObject object;
    object.Add("file", JsonString(result.Paths.Inspected.string()));
    object.Add("template", JsonString(result.Paths.Template.string()));
    object.Add("records", std::to_string(result.RecordCount));
    object.Add("reference_mhz", JsonNumber(result.Inputs.Values.ReferenceFrequency));
    object.Add("correction", JsonNumber(result.Inputs.Values.CorrectionFactor));
    AddSynthesizerKeys(object, data, false);
    object.Add("p3_digit", JsonString(std::string(1, contents.P3Nibble)));
    object.Add("achieved_frequency_mhz", JsonNumber(result.AchievedFrequency));
    object.Add("pll_mhz", JsonNumber(result.PllFrequency));
    object.Add("ident_enabled", JsonBool(contents.IdentEnabled));
    object.Add("external_keying", JsonBool(contents.ExternalKeying));
    object.Add("ident_bytes", JsonStringArray(ByteTexts(contents.IdentBytes)));
    object.Add("morse_bits", JsonString(contents.Morse.Units));
    object.Add("morse_code", JsonString(contents.Morse.DotsAndDashes));
    object.Add("morse_units", std::to_string(contents.Morse.Units.size()));
    object.Add("ident_text", JsonString(contents.Morse.Text));
    object.Add("ident_cut", JsonBool(contents.Morse.LastCharacterCut));
    object.Add("current", OptionalBool(result.Current));
    object.Add("first_different_line",
               result.Current && !*result.Current && result.FirstDifferentLine > 0
                   ? std::to_string(result.FirstDifferentLine)
                   : std::string("null"));
    object.Add("transmits", JsonString(TransmissionKey(contents.Transmits)));
    object.Add("layout", JsonString(result.Image.LayoutAsTemplate ? "template" : "other"));
    const std::optional<std::uint16_t>& calibration = result.Image.CalibrationWord;
    object.Add("calibration_word", calibration ? std::to_string(*calibration) : "null");
    object.Add("calibration_movlw",
               OptionalBool(calibration ? std::optional(IsMovlw(*calibration)) : std::nullopt));
    object.Add("same_bytes", OptionalBool(result.SameBytes));
    object.Add("first_different_word", result.FirstDifferentWord
                                           ? std::to_string(*result.FirstDifferentWord)
                                           : std::string("null"));
    object.Add("warnings", JsonStringArray(result.Warnings));
    return object.Render() + "\n";
}

std::string RenderInspectionReport(const InspectionResult& result) {
    const ImageContents& contents = result.Image.Contents;
    const SynthesizerData& data = result.Synthesizer;
    std::string report;
    report += Line("Datei", result.Paths.Inspected.string() + " (" +
                                Counted(result.RecordCount, "Datensatz", "Datensätze") + ")");
    report += Line("Vorlage", result.Paths.Template.string() + ": Abbild dieser Vorlage");
    report += Line("Aufbau", result.Image.LayoutAsTemplate
                                 ? "wie die Vorlage"
                                 : "eigener (andere Datensätze als die Vorlage, etwa aus dem "
                                   "Chip gelesen); verglichen wird der Speicherinhalt");
    report += Line("Kalibrierwort", CalibrationLine(result.Image.CalibrationWord));
    report += Line("Referenz", ReferenceLine(result.Inputs.Values, data.CorrectedReference));
    report += SynthesizerLines(data);
    report += Line("Erzeugt", ReadableDecimal(result.AchievedFrequency) + " MHz");
    report += Line("PLL", ReadableDecimal(result.PllFrequency) + " MHz");
    std::string ident = contents.IdentEnabled ? "ein" : "aus";
    ident += ", " + UnitCount(contents.Morse.Units.size()) + " bis zum letzten Ton";
    report += Line("Kennung", ident);
    if (!contents.IdentBytes.empty()) {
        report += Line("Bytes", ByteRows(ByteTexts(contents.IdentBytes)));
    }
    report += MorseLines(contents.Morse.Units);
    std::string text = QuoteText(contents.Morse.Text);
    if (contents.Morse.LastCharacterCut) {
        text += " (das letzte Zeichen ist abgeschnitten)";
    }
    report += Line("Text", text);
    report += Line("Externe Taste", contents.ExternalKeying ? "ein" : "aus");
    report += Line("Sendet", TransmissionText(contents.Transmits));
    report += WarningLines(result.Warnings);
    if (result.Current) {
        report += Line("Aktuell", CurrentText(result));
    }
    return report;
}

std::string RenderDefectsJson(const InspectionResult& result) {
    JsonObject object;
    object.Add("file", JsonString(result.Paths.Inspected.string()));
    object.Add("template", JsonString(result.Paths.Template.string()));
    object.Add("records", std::to_string(result.RecordCount));
    std::string defects = "[";
    for (std::size_t i = 0; i < result.Image.Defects.size(); ++i) {
        const ImageDefect& defect = result.Image.Defects[i];
        defects += i == 0 ? "\n    " : ",\n    ";
        defects +=
            "{\"line\": " + (defect.Line > 0 ? std::to_string(defect.Line) : std::string("null")) +
            ", \"message\": " + JsonString(defect.Message) + "}";
    }
    defects += result.Image.Defects.empty() ? "]" : "\n  ]";
    object.Add("defects", defects);
    return object.Render() + "\n";
}

std::vector<std::string> DefectMessages(const InspectionResult& result) {
    std::vector<std::string> messages;
    const std::string file = QuotePath(result.Paths.Inspected);
    for (const ImageDefect& defect : result.Image.Defects) {
        messages.push_back(file + (defect.Line > 0 ? " Zeile " + std::to_string(defect.Line) : "") +
                           ": " + defect.Message);
    }
    messages.push_back(file + " ist kein fehlerfreies Abbild der Vorlage " +
                       QuotePath(result.Paths.Template) + " (" +
                       Counted(result.Image.Defects.size(), "Befund", "Befunde") + ")");
    return messages;
}

}  // namespace wendalux::cli
