// calibrate MHZ: the correction factor to enter, from the frequency the beacon was measured at.
// The synthesizer runs from the real reference; the firmware was computed for the reference ×
// the current factor. So the real reference is that × measured ÷ the frequency the synthesizer
// produces with the current factor, and the new factor is current × measured ÷ produced.
#include <cmath>
#include <cstdio>

#include "cli/cli_app.h"
#include "cli/console.h"
#include "cli/generation.h"
#include "cli/report.h"
#include "core/errors.h"
#include "core/field_rules.h"
#include "core/number_parser.h"
#include "hexgen/synthesizer.h"

namespace wendalux::cli {
namespace {

// Eight decimals: a step of 1e-8 moves 144 MHz by 1.4 Hz, below what a counter at the beacon
// shows; more digits would only be typed in vain.
constexpr int kFactorDecimals = 8;

double ParseMeasured(const std::string& text) {
    const std::optional<double> value = ParseStrictDecimal(text);
    if (!value || !(*value > 0) || !std::isfinite(*value)) {
        throw UsageError("calibrate " + QuoteText(text) +
                         ": die gemessene Frequenz muss eine einfache Dezimalzahl in MHz größer "
                         "als 0 sein (nur Ziffern mit höchstens einem Punkt)");
    }
    return *value;
}

std::string FactorText(double factor) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", kFactorDecimals, factor);
    std::string text = buffer;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text += '0';
    }
    return text;
}

struct Calibration {
    GenerationInputs Inputs;
    double Measured = 0;
    double Produced = 0;  // with the current factor
    double ExactFactor = 0;
    std::string FactorText;  // rounded to kFactorDecimals, as it is entered
    double Factor = 0;       // the rounded one
    double NewAchieved = 0;  // with the rounded factor
    double NewErrorHz = 0;
    bool InRange = false;
};

Calibration Calibrate(const CliOptions& options) {
    RequireWorkingDirectory(options.WorkingDirectory);
    Calibration result;
    result.Measured = ParseMeasured(options.Operands.front());
    result.Inputs = GatherInputs(options, ResolvePaths(options), true);
    const ImageInputs& values = result.Inputs.Values;
    SynthesizerData current;
    try {
        current = ComputeSynthesizer(values.ReferenceFrequency, values.CorrectionFactor,
                                     values.OutputFrequency);
    } catch (const InputError& error) {
        throw InputError(std::string(error.what()) + "\n" + DescribeInputs(result.Inputs));
    }
    result.Produced = AchievedFrequency(current);
    result.ExactFactor = values.CorrectionFactor * result.Measured / result.Produced;
    result.FactorText = FactorText(result.ExactFactor);
    result.Factor = ParseNumber(result.FactorText);
    const SynthesizerData corrected =
        ComputeSynthesizer(values.ReferenceFrequency, result.Factor, values.OutputFrequency);
    result.NewAchieved = AchievedFrequency(corrected);
    result.NewErrorHz = FrequencyErrorHz(corrected, values.OutputFrequency);
    result.InRange = result.Factor >= kMinCorrection && result.Factor <= kMaxCorrection;
    return result;
}

std::string RangeVerdict(const Calibration& result) {
    if (result.InRange) {
        return "ja, im Bereich 0.99 bis 1.11";
    }
    return "nein: außerhalb von 0.99 bis 1.11; das Fenster und init.txt begrenzen ihn, "
           "--correction weist ihn ab. Stimmen die Referenzfrequenz und die Messung?";
}

std::string CalibrationReport(const Calibration& result) {
    const ImageInputs& values = result.Inputs.Values;
    std::string report;
    report += Line("Sollfrequenz", ShortestDecimal(values.OutputFrequency) + " MHz");
    report += Line("Bisher", "Korrekturfaktor " + ShortestDecimal(values.CorrectionFactor) +
                                 ", erzeugt " + ReadableDecimal(result.Produced) + " MHz");
    report += Line("Gemessen", ShortestDecimal(result.Measured) + " MHz");
    report += Line("Neuer Faktor", result.FactorText);
    report += Line("Erzeugt dann", ReadableDecimal(result.NewAchieved) + " MHz");
    report += Line("Abweichung", Compact(result.NewErrorHz) + " Hz (" +
                                     Compact(result.NewErrorHz / values.OutputFrequency) + " ppm)");
    report += Line("Gültig", RangeVerdict(result));
    report += Line("Eintragen",
                   "als Korrekturfaktor im Fenster, in Zeile 3 von init.txt oder mit "
                   "--correction " +
                       result.FactorText);
    return report;
}

std::string CalibrationJson(const Calibration& result) {
    const ImageInputs& values = result.Inputs.Values;
    JsonObject object;
    object.Add("reference_mhz", JsonNumber(values.ReferenceFrequency));
    object.Add("frequency_mhz", JsonNumber(values.OutputFrequency));
    object.Add("correction", JsonNumber(values.CorrectionFactor));
    object.Add("achieved_frequency_mhz", JsonNumber(result.Produced));
    object.Add("measured_mhz", JsonNumber(result.Measured));
    object.Add("new_correction", JsonNumber(result.Factor));
    object.Add("new_correction_text", JsonString(result.FactorText));
    object.Add("new_correction_exact", JsonNumber(result.ExactFactor));
    object.Add("new_achieved_frequency_mhz", JsonNumber(result.NewAchieved));
    object.Add("new_error_hz", JsonNumber(result.NewErrorHz));
    object.Add("in_range", JsonBool(result.InRange));
    return object.Render() + "\n";
}

}  // namespace

int RunCalibrate(const CliOptions& options) {
    const Calibration result = Calibrate(options);
    return WriteStandardOutput(options.Json ? CalibrationJson(result) : CalibrationReport(result));
}

}  // namespace wendalux::cli
