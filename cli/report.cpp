#include "cli/report.h"

#include <cstdio>

#include "cli/json_writer.h"
#include "cli/options.h"
#include "core/hex_text.h"
#include "core/number_parser.h"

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
        quoted.push_back(QuoteValue(item));
    }
    return JoinWith(quoted, " ");
}

std::string IdentLine(const GenerationResult& result) {
    if (result.Inputs.Ident.empty()) {
        return "aus (kein Text)";
    }
    std::string text = result.IdentEnabled ? "ein" : "aus (--no-ident)";
    text += ", " + std::to_string(result.Image.Morse.Bits.size()) + " Morse-Einheiten";
    if (result.Image.Morse.Truncated) {
        text += " (gekürzt von " + std::to_string(result.Image.Morse.FullLength) + ")";
    }
    return text;
}

}  // namespace

std::string RenderJson(const GenerationResult& result) {
    const SynthesizerData& data = result.Image.Synthesizer;
    JsonObject object;
    object.Add("reference_mhz", JsonNumber(result.Inputs.Reference));
    object.Add("frequency_mhz", JsonNumber(result.Inputs.Frequency));
    object.Add("correction", JsonNumber(result.Inputs.Correction));
    object.Add("corrected_reference_mhz", JsonNumber(data.CorrectedReference));
    object.Add("divider", std::to_string(data.Divider));
    object.Add("divider_code", JsonString(data.RDividerCode));
    object.Add("ratio", JsonNumber(data.Ratio));
    object.Add("p1", JsonNumber(data.P1));
    object.Add("p2", JsonNumber(data.P2));
    object.Add("p3", JsonNumber(data.P3));
    object.Add("achieved_frequency_mhz", JsonNumber(result.Image.AchievedFrequency));
    object.Add("error_hz", JsonNumber(result.Image.ErrorHz));
    object.Add("ident_enabled", JsonBool(result.IdentEnabled));
    object.Add("external_keying", JsonBool(result.ExternalKeying));
    object.Add("morse_bits", JsonString(result.Image.Morse.Bits));
    object.Add("morse_units", std::to_string(result.Image.Morse.Bits.size()));
    object.Add("morse_truncated", JsonBool(result.Image.Morse.Truncated));
    object.Add("ident_bytes", JsonStringArray(result.Image.IdentBytes));
    object.Add("unencoded_characters", JsonStringArray(result.Image.Morse.Unencoded));
    object.Add("synthesizer_records", JsonString(result.Image.SynthesizerRecords));
    object.Add("output", result.Output ? JsonString(result.Output->string()) : "null");
    return object.Render() + "\n";
}

std::string RenderReport(const GenerationResult& result) {
    const SynthesizerData& data = result.Image.Synthesizer;
    const double ppm = result.Image.ErrorHz / result.Inputs.Frequency;
    std::string report;
    report += Line("Referenz", ShortestDecimal(result.Inputs.Reference) + " MHz × " +
                                   ShortestDecimal(result.Inputs.Correction) + " = " +
                                   ShortestDecimal(data.CorrectedReference) + " MHz");
    report += Line("Teiler", std::to_string(data.Divider) + " (Code " + data.RDividerCode + ")");
    report += Line("P1", WholeNumberText(data.P1) + " (" + HexParameter(data.P1) + ")");
    report += Line("P2", WholeNumberText(data.P2) + " (" + HexParameter(data.P2) + ")");
    report += Line("P3", WholeNumberText(data.P3) + " (" + HexParameter(data.P3) + ")");
    report += Line("Sollfrequenz", ShortestDecimal(result.Inputs.Frequency) + " MHz");
    report += Line("Erzeugt", ShortestDecimal(result.Image.AchievedFrequency) + " MHz");
    report += Line("Abweichung", Compact(result.Image.ErrorHz) + " Hz (" + Compact(ppm) + " ppm)");
    report += Line("Kennung", IdentLine(result));
    if (!result.Image.IdentBytes.empty()) {
        report += Line("Bytes", ByteRows(result.Image.IdentBytes));
    }
    if (!result.Image.Morse.Unencoded.empty()) {
        report += Line("Nicht kodiert", QuotedList(result.Image.Morse.Unencoded));
    }
    report += Line("Externe Taste", result.ExternalKeying ? "ein" : "aus");
    report += Line("Ausgabe", result.Output ? result.Output->string() + " geschrieben"
                                            : std::string("nichts geschrieben (--dry-run)"));
    return report;
}

}  // namespace wendalux::cli
