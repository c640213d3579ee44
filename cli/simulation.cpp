#include "cli/simulation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "cli/json_writer.h"
#include "cli/report.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/number_parser.h"
#include "sim/vcd.h"

namespace wendalux::cli {
namespace {

constexpr double kUnitSeconds = 0.08;
constexpr double kSetUpSeconds = 1.0;  // the 0.8 s wait and the set-up, with room

std::uint64_t CyclesOf(double seconds) {
    return static_cast<std::uint64_t>(std::llround(seconds * sim::kCyclesPerSecond));
}

// The set-up and two whole beacon cycles as the image's constants describe them; five seconds
// for external keying or a file that is no image of the template.
double DefaultSeconds(const InspectionResult& inspection) {
    if (!inspection.Image.Defects.empty() || inspection.Image.Contents.ExternalKeying) {
        return 5;
    }
    const ImageContents& contents = inspection.Image.Contents;
    double units = 240 + 12;
    if (contents.IdentEnabled && !contents.IdentBytes.empty()) {
        units += 8.0 * static_cast<double>(contents.IdentBytes.size()) + 24;
    }
    return kSetUpSeconds + 2 * units * kUnitSeconds + 0.5;
}

std::vector<sim::KeyStep> KeyInputOf(const CliOptions& options, const InspectionResult& inspection,
                                     std::uint64_t cycles) {
    std::vector<sim::KeyStep> steps;
    if (options.KeyPattern) {
        for (const KeyPatternStep& step : *options.KeyPattern) {
            steps.push_back({CyclesOf(step.Ms / 1000), step.Open});
        }
        return steps;
    }
    if (inspection.Image.Defects.empty() && inspection.Image.Contents.ExternalKeying) {
        // After the set-up, the key closed and opened every 100 ms.
        bool open = false;
        for (std::uint64_t cycle = CyclesOf(kSetUpSeconds); cycle < cycles;
             cycle += CyclesOf(0.1)) {
            steps.push_back({cycle, open});
            open = !open;
        }
    }
    return steps;
}

sim::Fault FaultOf(const CliOptions& options) {
    return options.Fault ? options.Fault->Kind : sim::Fault::None;
}

std::string Seconds(std::uint64_t cycles) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f s", static_cast<double>(cycles) / 1e6);
    return text;
}

std::string Ms(double cycles) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", cycles / 1000);
    return text;
}

const char* FaultName(sim::Fault fault) {
    const sim::FaultEntry* entry = sim::FindFault(fault);
    return entry ? entry->Word : "keiner";
}

// A report's lists show this many entries, then how many more there are; the set-ups' transfers
// this many in all (the sample firmware's set-up has 62, one that waits in vain for the lock
// 528). JSON arrays hold this many entries, the set-ups' transfers this many in all, a check's
// findings this many; where there are more, the key NAME_total gives their number.
constexpr std::size_t kListedEntries = 50;
constexpr std::size_t kListedTransfers = 2000;
constexpr std::size_t kJsonEntries = 1000;
constexpr std::size_t kJsonTransfers = 20000;
constexpr std::size_t kJsonFindings = 100;

// "  … und 5645 weitere Einrichtungen", after the entries listed.
std::string MoreLine(std::size_t total, std::size_t listed, std::string_view what) {
    return total > listed ? "  … und " + std::to_string(total - listed) + " weitere " +
                                std::string(what) + "\n"
                          : std::string();
}

// Texts joined by "; ", at most kListedEntries, then how many more.
std::string JoinedList(const std::vector<std::string>& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size() && i < kListedEntries; ++i) {
        joined += (i == 0 ? "" : "; ") + texts[i];
    }
    if (texts.size() > kListedEntries) {
        joined += " und " + std::to_string(texts.size() - kListedEntries) + " weitere";
    }
    return joined;
}

std::string ResetsText(const sim::SimulationRun& run) {
    if (run.Resets.size() <= 1 && run.WatchdogResets == 0) {
        return "keine (nur das Einschalten)";
    }
    std::string text;
    for (std::size_t i = 1; i < run.Resets.size(); ++i) {
        if (i > kListedEntries) {
            text += " und " + std::to_string(run.Resets.size() - i) + " weitere";
            break;
        }
        text += (text.empty() ? "" : ", ") +
                std::string(run.Resets[i].Watchdog ? "Watchdog-Reset" : "Reset") + " bei " +
                Seconds(run.Resets[i].Cycle);
    }
    if (text.empty()) {
        text = std::to_string(run.WatchdogResets) + " Watchdog-Reset(s)";
    }
    return text;
}

std::string Clk0Text(const sim::Clk0Setting& clk0) {
    std::string state = clk0.On() ? "an" : "aus";
    if (!clk0.On()) {
        state += std::string(" (") + (clk0.PoweredUp ? "eingeschaltet" : "abgeschaltet") + ", " +
                 (clk0.Enabled ? "freigegeben" : "gesperrt") + ")";
    }
    return state;
}

std::string DividerText(const sim::Clk0Setting& clk0) {
    char text[160];
    std::snprintf(
        text, sizeof text, "PLL %c P1 %u P2 %u P3 %u; MultiSynth 0 P1 %u P2 %u P3 %u%s; R0 ÷ %u",
        clk0.Pll, clk0.Feedback.P1, clk0.Feedback.P2, clk0.Feedback.P3, clk0.MultiSynth.P1,
        clk0.MultiSynth.P2, clk0.MultiSynth.P3, clk0.DivideBy4 ? " (÷ 4)" : "", 1u << clk0.RCode);
    std::string line = text;
    if (const std::uint64_t divider = clk0.WholeOutputDivider(); divider != 0) {
        line += "; Teiler zusammen " + std::to_string(divider);
    }
    return line;
}

std::string JsonArray(const std::vector<std::string>& rendered) {
    std::string text = "[";
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        text += (i == 0 ? "" : ", ") + rendered[i];
    }
    return text + "]";
}

std::string JsonCount(std::uint64_t value) {
    return std::to_string(value);
}

// The key with the first kJsonEntries of the rendered items; where there are more, NAME_total
// after it gives their number.
template <typename Item, typename Render>
void AddListed(JsonObject& json, const std::string& name, std::span<const Item> items,
               Render render, std::size_t listed = kJsonEntries) {
    std::vector<std::string> rendered;
    for (std::size_t i = 0; i < items.size() && i < listed; ++i) {
        rendered.push_back(render(items[i]));
    }
    json.Add(name, JsonArray(rendered));
    if (items.size() > listed) {
        json.Add(name + "_total", JsonCount(items.size()));
    }
}

// CLK0 on at the end, at exactly the frequency the image's constants give.
bool FrequencyMatches(const SimulationResult& result) {
    const sim::Clk0Setting& clk0 = result.Analysis.Clk0;
    return result.ImageFrequency && clk0.On() && clk0.OutputMhz == result.ImageFrequency;
}

std::string OptionalNumber(const std::optional<double>& value) {
    return value ? JsonNumber(*value) : "null";
}

// The run: the model, the simulated time, the fault, what gpsim or the image made of it.
std::string RunLines(const SimulationResult& result) {
    const sim::SimulationRun& run = result.Run;
    std::string report;
    report += Line("Simuliert", run.Processor + " (für den PIC10F206), " + Seconds(run.Cycles) +
                                    " (" + std::to_string(run.Cycles) + " Zyklen zu 1 µs)");
    std::string fault = FaultName(result.Options.Kind);
    if (result.Options.Kind == sim::Fault::Upset) {
        fault += " bei " + Seconds(result.Options.UpsetCycle);
    }
    report += Line("Fehler", fault);
    if (run.StoppedAt) {
        report += Line("Angehalten", "gpsim hielt das Programm bei " + Seconds(*run.StoppedAt) +
                                         " an: " + run.StopReason);
    }
    if (run.StatusAfterEnd) {
        const int status = *run.StatusAfterEnd;
        report += Line("Hinweis", "gpsim endete nach dem Ende des Laufs mit " +
                                      (status > 128 ? "Signal " + std::to_string(status - 128)
                                                    : "Status " + std::to_string(status)) +
                                      "; der Lauf ist vollständig aufgezeichnet");
    }
    if (run.RecordsCutAt) {
        report += Line("Aufzeichnung",
                       "nach " + std::to_string(sim::kMaxRecords) +
                           " Pinwechseln und Registerzugriffen bei " + Seconds(*run.RecordsCutAt) +
                           " gekürzt: Bus und Tastausgang sind bis dahin ausgewertet, CLK0 aus "
                           "den Registern am Ende");
    }
    if (run.CalibrationAdded) {
        report += Line("Kalibrierwort", "ergänzt: 0C24 (MOVLW 0x24, wie ab Werk)");
    }
    if (!result.Inspection.Image.Defects.empty()) {
        report += Line("Abbild",
                       "kein Abbild der Vorlage (" +
                           Counted(result.Inspection.Image.Defects.size(), "Befund", "Befunde") +
                           ", inspect nennt sie); es läuft trotzdem");
    }
    return report;
}

std::string FindingsText(const std::vector<std::string>& findings) {
    std::string text;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (i == 3) {
            return text + " und " + std::to_string(findings.size() - i) + " weitere";
        }
        text += (i == 0 ? "" : "; ") + findings[i];
    }
    return text;
}

// The periodic checks: bursts that read the synthesizer back between set-ups.
std::string CheckLines(const sim::BeaconAnalysis& analysis) {
    const auto& checks = analysis.Checks;
    if (checks.empty()) {
        return Line("Prüfungen", "keine (kein Rücklesen zwischen den Einrichtungen)");
    }
    const auto clean = static_cast<std::size_t>(std::count_if(
        checks.begin(), checks.end(), [](const sim::Check& check) { return check.Clean; }));
    std::string report = Line("Prüfungen", std::to_string(checks.size()) + ", davon " +
                                               std::to_string(clean) + " ohne Befund");
    for (std::size_t c = 0; c < checks.size() && c < kListedEntries; ++c) {
        const sim::Check& check = checks[c];
        report += "  " + std::to_string(c + 1) + ". ab " + Seconds(check.StartCycle) + ", " +
                  Ms(static_cast<double>(check.EndCycle - check.StartCycle)) + ", " +
                  Counted(check.Transfers, "Übertragung", "Übertragungen") + ", " +
                  std::to_string(check.RegistersRead) + " Register gelesen: " +
                  (check.Clean ? "ohne Befund" : FindingsText(check.Findings)) + "\n";
    }
    return report + MoreLine(checks.size(), kListedEntries, "Prüfungen");
}

std::string SetUpLines(const sim::BeaconAnalysis& analysis) {
    std::string report;
    report += Line("Einrichtungen", std::to_string(analysis.SetUps.size()));
    std::size_t transfersLeft = kListedTransfers;
    for (std::size_t s = 0; s < analysis.SetUps.size() && s < kListedEntries; ++s) {
        const sim::SetUp& setUp = analysis.SetUps[s];
        report += "  " + std::to_string(s + 1) + ". ab " + Seconds(setUp.StartCycle) + " bis " +
                  Seconds(setUp.EndCycle) + ", " +
                  (setUp.Transfers.empty()
                       ? std::string("keine Übertragung (nur Takte auf SCL)")
                       : Counted(setUp.Transfers.size(), "Übertragung", "Übertragungen")) +
                  (setUp.EnablesClk0 ? ", CLK0 freigegeben" : ", CLK0 nicht freigegeben") + "\n";
        const std::size_t listed = std::min(setUp.Transfers.size(), transfersLeft);
        for (std::size_t t = 0; t < listed; ++t) {
            const sim::BusTransfer& transfer = setUp.Transfers[t];
            report += "     " + sim::HexBytes(transfer) +
                      (transfer.Complete ? "" : " (abgebrochen)") + "\n";
        }
        transfersLeft -= listed;
        if (listed == 0 && !setUp.Transfers.empty()) {
            report += "     nicht aufgeführt: der Bericht zeigt höchstens " +
                      std::to_string(kListedTransfers) + " Übertragungen\n";
        } else {
            report += MoreLine(setUp.Transfers.size(), listed, "Übertragungen");
        }
    }
    report += MoreLine(analysis.SetUps.size(), kListedEntries, "Einrichtungen");
    if (analysis.SetUps.empty()) {
        report += "  keine: die Firmware beginnt keine Übertragung auf dem Bus\n";
    }
    return report + CheckLines(analysis);
}

// The groups of flashes by their count, in the order they first appear.
std::vector<std::vector<sim::FaultIndication>> GroupsByCount(
    const std::vector<sim::FaultIndication>& indications) {
    std::vector<std::vector<sim::FaultIndication>> byCount;
    for (const sim::FaultIndication& group : indications) {
        auto same = std::find_if(byCount.begin(), byCount.end(), [&](const auto& groups) {
            return groups.front().Flashes == group.Flashes;
        });
        if (same == byCount.end()) {
            byCount.push_back({group});
        } else {
            same->push_back(group);
        }
    }
    return byCount;
}

// The fault indication as the key output shows it: groups of flashes with their count and
// period, the sample firmware's meaning of the count, and the set-up retried.
std::string IndicationLines(const sim::BeaconAnalysis& analysis) {
    std::string report;
    const auto byCount = GroupsByCount(analysis.FaultIndications);
    for (std::size_t kind = 0; kind < byCount.size() && kind < kListedEntries; ++kind) {
        const auto& groups = byCount[kind];
        const sim::FaultIndication& first = groups.front();
        std::string text = Counted(groups.size(), "Gruppe", "Gruppen") + " zu " +
                           Counted(first.Flashes, "Blinkzeichen", "Blinkzeichen") + " (an " +
                           Ms(static_cast<double>(first.OnCycles)) +
                           (first.Flashes > 1 ? ", aus " + Ms(static_cast<double>(first.OffCycles))
                                              : std::string()) +
                           "), zuerst bei " + Seconds(first.Cycle);
        if (groups.size() > 1) {
            const double period = static_cast<double>(groups.back().Cycle - first.Cycle) /
                                  static_cast<double>(groups.size() - 1);
            text += ", alle " + Ms(period);
        }
        report += Line("Fehleranzeige", text);
        const std::string meaning = sim::SampleFaultMeaning(first.Flashes);
        report +=
            Line("Bedeutung", meaning.empty() ? "kein Fehlercode der Beispiel-Firmware"
                                              : "in der Beispiel-Firmware Fehler " +
                                                    std::to_string(first.Flashes) + ": " + meaning);
    }
    if (byCount.size() > kListedEntries) {
        report += Line("Fehleranzeige", "und " + std::to_string(byCount.size() - kListedEntries) +
                                            " weitere Arten von Gruppen");
    }
    if (!analysis.FaultIndications.empty() && analysis.SetUps.size() > 1) {
        const std::size_t retries = analysis.SetUps.size() - 1;
        const double period = static_cast<double>(analysis.SetUps.back().StartCycle -
                                                  analysis.SetUps.front().StartCycle) /
                              static_cast<double>(retries);
        report += Line("Wiederholung",
                       "die Einrichtung läuft " + std::to_string(retries) + " Mal erneut" +
                           (retries > 1 ? ", im Mittel alle " + Ms(period)
                                        : ", bei " + Seconds(analysis.SetUps.back().StartCycle)));
    }
    return report;
}

// Lost registers: when, the check that noticed it, the set-up after it and the keying again.
std::string UpsetLines(std::uint64_t upset, const sim::BeaconAnalysis& analysis) {
    std::string report = Line("Registerverlust", "bei " + Seconds(upset) + " (Einschaltzustand)");
    const auto noticed = std::find_if(
        analysis.Checks.begin(), analysis.Checks.end(),
        [&](const sim::Check& check) { return check.StartCycle > upset && !check.Clean; });
    report += "  bemerkt:       " +
              (noticed == analysis.Checks.end() ? std::string("von keiner Prüfung")
                                                : "Prüfung bei " + Seconds(noticed->StartCycle) +
                                                      ": " + FindingsText(noticed->Findings)) +
              "\n";
    const auto indication =
        std::find_if(analysis.FaultIndications.begin(), analysis.FaultIndications.end(),
                     [&](const sim::FaultIndication& group) { return group.Cycle > upset; });
    if (indication != analysis.FaultIndications.end()) {
        report += "  Fehleranzeige: ab " + Seconds(indication->Cycle) + ", " +
                  Counted(indication->Flashes, "Blinkzeichen", "Blinkzeichen") + "\n";
    }
    const auto again = std::find_if(
        analysis.SetUps.begin(), analysis.SetUps.end(),
        [&](const sim::SetUp& setUp) { return setUp.StartCycle > upset && setUp.EnablesClk0; });
    if (again == analysis.SetUps.end()) {
        report += "  eingerichtet:  danach nicht wieder\n";
        return report;
    }
    report += "  eingerichtet:  wieder ab " + Seconds(again->StartCycle) + " bis " +
              Seconds(again->EndCycle) + "\n";
    report += "  Tastung:       " +
              (again->KeyedFrom ? "wieder ab " + Seconds(*again->KeyedFrom)
                                : std::string("danach nicht in der simulierten Zeit")) +
              "\n";
    return report;
}

// Unacknowledged bytes, bus faults, resets, lost registers and the fault indication.
std::string FaultLines(const sim::SimulationRun& run, const sim::BeaconAnalysis& analysis) {
    std::string report;
    std::string unacknowledged;
    for (const sim::UnacknowledgedByte& byte : analysis.Unacknowledged) {
        unacknowledged += (unacknowledged.empty() ? "" : "; ") + std::string("Byte ") +
                          std::to_string(byte.Index + 1) + " von " +
                          sim::HexBytes(analysis.Bus.Transfers[byte.TransferIndex]) + " bei " +
                          Seconds(byte.Cycle);
        if (unacknowledged.size() > 300) {
            unacknowledged += " …";
            break;
        }
    }
    report += Line("Ohne Quittung", analysis.Unacknowledged.empty()
                                        ? "keine"
                                        : std::to_string(analysis.Unacknowledged.size()) +
                                              " Bytes: " + unacknowledged);
    report +=
        Line("Busfehler", analysis.BusFaults.empty() ? "keine" : JoinedList(analysis.BusFaults));
    report += Line("Resets", ResetsText(run));
    for (const std::uint64_t upset : run.Upsets) {
        report += UpsetLines(upset, analysis);
    }
    report += IndicationLines(analysis);
    return report;
}

std::string Clk0Lines(const SimulationResult& result) {
    std::string report;
    const sim::Clk0Setting& clk0 = result.Analysis.Clk0;
    report += Line("CLK0", Clk0Text(clk0));
    report += Line("Teiler", DividerText(clk0));
    if (clk0.PllMhz) {
        report += Line("PLL", ShortestDecimal(*clk0.PllMhz) + " MHz");
    }
    if (clk0.On()) {
        report += Line("CLK0-Frequenz", ShortestDecimal(*clk0.OutputMhz) + " MHz");
    } else {
        report += Line("CLK0-Frequenz",
                       "keine" + (clk0.OutputMhz ? " (die Register ergäben " +
                                                       ShortestDecimal(*clk0.OutputMhz) + " MHz)"
                                                 : std::string()));
    }
    if (result.ImageFrequency) {
        const bool same = FrequencyMatches(result);
        report += Line("Abbild", ReadableDecimal(*result.ImageFrequency) + " MHz (Erzeugt): " +
                                     (same        ? "stimmt genau überein"
                                      : clk0.On() ? "WEICHT AB"
                                                  : "CLK0 ist nicht an"));
    }
    return report;
}

// The key output read back: the identification, or the key input followed; the cycle's parts.
std::string KeyLines(const sim::BeaconAnalysis& analysis) {
    const sim::Clk0Setting& clk0 = analysis.Clk0;
    std::string report;
    const sim::Keying& key = analysis.Key;
    if (key.KeyInputDriven) {
        report += Line(
            "Externe Taste",
            key.FollowsKeyInput
                ? "der Tastausgang folgt dem Tasteingang (" + std::to_string(key.StepsAfterSetUp) +
                      " Wechsel), Verzögerung höchstens " + std::to_string(key.LongestDelay) + " µs"
                : "der Tastausgang folgt dem Tasteingang NICHT (" +
                      std::to_string(key.StepsAfterSetUp) + " Wechsel, " +
                      std::to_string(key.Edges) + " Flanken am Tastausgang)");
    } else if (key.Identification) {
        report += Line("Kennung",
                       key.Identification->Text + " (" + key.Identification->DotsAndDashes + ")");
        report += Line("Einheiten", key.Identification->Units);
        report +=
            Line("Einheit",
                 Ms(key.UnitCycles) + ", " +
                     ReadableDecimal(std::round(sim::WordsPerMinute(key.UnitCycles) * 10) / 10) +
                     " Wörter pro Minute");
    } else if (key.IdentificationUnits > sim::kMaxIdentificationUnits) {
        report += Line("Kennung",
                       "nicht gelesen: vor dem Träger stehen " +
                           std::to_string(key.IdentificationUnits) + " Einheiten, mehr als die " +
                           std::to_string(sim::kMaxIdentificationUnits) + " einer Kennung");
    } else if (!analysis.FaultIndications.empty() && analysis.KeyOnOutsideIndications == 0) {
        report += Line("Kennung", "nie gesendet: der Tastausgang zeigt nur die Fehleranzeige");
    } else if (key.Cycle.empty()) {
        report += Line("Tastausgang", key.Edges == 0
                                          ? "bleibt aus nach der Einrichtung"
                                          : std::to_string(key.Edges) +
                                                " Flanken, kein ganzer Zyklus einer Bake in der "
                                                "simulierten Zeit");
    } else if (!key.Cycle.empty()) {
        report += Line("Kennung", "keine");
    }
    if (!key.Cycle.empty() && !clk0.On()) {
        report += Line("Warnung",
                       "der Tastausgang tastet die Bake, aber CLK0 ist aus: die "
                       "Endstufe sendet ohne Hochfrequenz");
    }
    if (!key.Cycle.empty()) {
        std::string parts;
        for (const sim::CyclePart& part : key.Cycle) {
            parts += (parts.empty() ? "" : ", ") + part.Name + " " +
                     Ms(static_cast<double>(part.Cycles)) +
                     (part.Units ? " (" + std::to_string(*part.Units) + " Einheiten)" : "");
        }
        report += Line("Zyklus", parts);
        report += Line("Zykluslänge", Ms(static_cast<double>(key.CycleCycles)) + ", " +
                                          std::to_string(key.WholeCycles) + " ganze gesehen");
    }
    return report;
}

void AddRunKeys(JsonObject& json, const SimulationResult& result) {
    const sim::SimulationRun& run = result.Run;
    json.Add("file", JsonString(result.Inspection.File.string()));
    json.Add("processor", JsonString(run.Processor));
    json.Add("cycles", JsonCount(run.Cycles));
    json.Add("seconds", JsonNumber(static_cast<double>(run.Cycles) / 1e6));
    json.Add("fault", result.Options.Kind == sim::Fault::None
                          ? "null"
                          : JsonString(FaultName(result.Options.Kind)));
    json.Add("upset_cycle", result.Options.Kind == sim::Fault::Upset
                                ? JsonCount(result.Options.UpsetCycle)
                                : "null");
    json.Add("image_of_template", JsonBool(result.Inspection.Image.Defects.empty()));
    json.Add("calibration_word_added", JsonBool(run.CalibrationAdded));
    json.Add("stopped_at_cycle", run.StoppedAt ? JsonCount(*run.StoppedAt) : "null");
    json.Add("stop_reason", run.StoppedAt ? JsonString(run.StopReason) : "null");
    // Only where they apply, so that the report of a usual run keeps its keys.
    if (run.RecordsCutAt) {
        json.Add("records_cut_at_cycle", JsonCount(*run.RecordsCutAt));
    }
    if (run.StatusAfterEnd) {
        json.Add("gpsim_status_after_end",
                 JsonCount(static_cast<std::uint64_t>(*run.StatusAfterEnd)));
    }
}

void AddSetUpKeys(JsonObject& json, const sim::BeaconAnalysis& analysis) {
    std::size_t transfersLeft = kJsonTransfers;
    AddListed(json, "setups", std::span(analysis.SetUps), [&](const sim::SetUp& setUp) {
        JsonObject item;
        item.Add("start_cycle", JsonCount(setUp.StartCycle));
        item.Add("end_cycle", JsonCount(setUp.EndCycle));
        AddListed(
            item, "transfers", std::span(setUp.Transfers),
            [](const sim::BusTransfer& transfer) {
                return JsonString(sim::HexBytes(transfer) + (transfer.Complete ? "" : " …"));
            },
            transfersLeft);
        transfersLeft -= std::min(transfersLeft, setUp.Transfers.size());
        item.Add("enables_clk0", JsonBool(setUp.EnablesClk0));
        item.Add("keyed_from_cycle", setUp.KeyedFrom ? JsonCount(*setUp.KeyedFrom) : "null");
        return item.Render();
    });
    AddListed(json, "checks", std::span(analysis.Checks), [](const sim::Check& check) {
        JsonObject item;
        item.Add("start_cycle", JsonCount(check.StartCycle));
        item.Add("end_cycle", JsonCount(check.EndCycle));
        item.Add("transfers", JsonCount(check.Transfers));
        item.Add("registers_read", JsonCount(check.RegistersRead));
        item.Add("clean", JsonBool(check.Clean));
        AddListed(
            item, "findings", std::span(check.Findings),
            [](const std::string& finding) { return JsonString(finding); }, kJsonFindings);
        return item.Render();
    });
}

void AddFaultKeys(JsonObject& json, const sim::SimulationRun& run,
                  const sim::BeaconAnalysis& analysis) {
    AddListed(json, "unacknowledged", std::span(analysis.Unacknowledged),
              [&](const sim::UnacknowledgedByte& byte) {
                  JsonObject item;
                  item.Add("cycle", JsonCount(byte.Cycle));
                  item.Add("transfer",
                           JsonString(sim::HexBytes(analysis.Bus.Transfers[byte.TransferIndex])));
                  item.Add("byte", JsonCount(byte.Index));
                  return item.Render();
              });
    AddListed(json, "bus_faults", std::span(analysis.BusFaults),
              [](const std::string& fault) { return JsonString(fault); });
    const auto resets = std::span(run.Resets).subspan(std::min<std::size_t>(run.Resets.size(), 1));
    AddListed(json, "resets", resets, [](const sim::ProcessorReset& reset) {
        JsonObject item;
        item.Add("cycle", JsonCount(reset.Cycle));
        item.Add("watchdog", JsonBool(reset.Watchdog));
        return item.Render();
    });
    json.Add("watchdog_resets", JsonCount(run.WatchdogResets));
    AddListed(json, "fault_indication", std::span(analysis.FaultIndications),
              [](const sim::FaultIndication& group) {
                  JsonObject item;
                  item.Add("cycle", JsonCount(group.Cycle));
                  item.Add("flashes", JsonCount(group.Flashes));
                  item.Add("on_cycles", JsonCount(group.OnCycles));
                  item.Add("off_cycles", JsonCount(group.OffCycles));
                  item.Add("setup_cycle", JsonCount(group.SetUpCycle));
                  const std::string meaning = sim::SampleFaultMeaning(group.Flashes);
                  item.Add("sample_meaning", meaning.empty() ? "null" : JsonString(meaning));
                  return item.Render();
              });
    json.Add("key_on_outside_fault_indication", JsonCount(analysis.KeyOnOutsideIndications));
}

void AddClk0Keys(JsonObject& json, const SimulationResult& result) {
    const sim::Clk0Setting& clk0 = result.Analysis.Clk0;
    json.Add("clk0_on", JsonBool(clk0.On()));
    json.Add("clk0_powered_up", JsonBool(clk0.PoweredUp));
    json.Add("clk0_enabled", JsonBool(clk0.Enabled));
    json.Add("clk0_mhz", OptionalNumber(clk0.OutputMhz));
    json.Add("pll", JsonString(std::string(1, clk0.Pll)));
    json.Add("pll_mhz", OptionalNumber(clk0.PllMhz));
    json.Add("pll_p1", JsonCount(clk0.Feedback.P1));
    json.Add("pll_p2", JsonCount(clk0.Feedback.P2));
    json.Add("pll_p3", JsonCount(clk0.Feedback.P3));
    json.Add("ms0_p1", JsonCount(clk0.MultiSynth.P1));
    json.Add("ms0_p2", JsonCount(clk0.MultiSynth.P2));
    json.Add("ms0_p3", JsonCount(clk0.MultiSynth.P3));
    json.Add("r0", JsonCount(std::uint64_t{1} << clk0.RCode));
    json.Add("output_divider", JsonCount(clk0.WholeOutputDivider()));
    json.Add("image_frequency_mhz", OptionalNumber(result.ImageFrequency));
    json.Add("frequency_matches",
             result.ImageFrequency ? JsonBool(FrequencyMatches(result)) : "null");
}

void AddKeyKeys(JsonObject& json, const sim::BeaconAnalysis& analysis) {
    const sim::Keying& key = analysis.Key;
    json.Add("ident_text", key.Identification ? JsonString(key.Identification->Text) : "null");
    json.Add("morse_code",
             key.Identification ? JsonString(key.Identification->DotsAndDashes) : "null");
    json.Add("morse_units", key.Identification ? JsonString(key.Identification->Units) : "null");
    if (!key.Identification && key.IdentificationUnits > sim::kMaxIdentificationUnits) {
        json.Add("ident_units_unread", JsonCount(key.IdentificationUnits));
    }
    json.Add("unit_ms", key.UnitCycles > 0 ? JsonNumber(key.UnitCycles / 1000) : "null");
    json.Add("words_per_minute",
             key.UnitCycles > 0 ? JsonNumber(sim::WordsPerMinute(key.UnitCycles)) : "null");
    std::vector<std::string> parts;
    for (const sim::CyclePart& part : key.Cycle) {
        JsonObject item;
        item.Add("part", JsonString(part.Name));
        item.Add("key_on", JsonBool(part.KeyOn));
        item.Add("cycles", JsonCount(part.Cycles));
        item.Add("units", part.Units ? JsonCount(*part.Units) : "null");
        parts.push_back(item.Render());
    }
    json.Add("cycle", JsonArray(parts));
    json.Add("cycle_ms",
             key.Cycle.empty() ? "null" : JsonNumber(static_cast<double>(key.CycleCycles) / 1000));
    json.Add("whole_cycles", JsonCount(key.WholeCycles));
    json.Add("key_input_driven", JsonBool(key.KeyInputDriven));
    json.Add("follows_key_input", key.KeyInputDriven ? JsonBool(key.FollowsKeyInput) : "null");
    json.Add("key_steps", JsonCount(key.StepsAfterSetUp));
    json.Add("longest_key_delay_us", key.KeyInputDriven ? JsonCount(key.LongestDelay) : "null");
}

}  // namespace

SimulationResult SimulateImage(const CliOptions& options, const SimulatorPaths& paths) {
    SimulationResult result;
    result.Inspection = RunInspection(options);
    const InspectionResult& inspection = result.Inspection;
    if (options.VcdPath) {
        result.Vcd = options.WorkingDirectory.empty() || options.VcdPath->is_absolute()
                         ? *options.VcdPath
                         : options.WorkingDirectory / *options.VcdPath;
        // Checked before gpsim runs: a file that cannot be written would cost the whole run.
        std::vector<NamedFile> inputs = TemplateAndSettings(ResolvePaths(options));
        inputs.insert(inputs.begin(), {"die gelesene Datei", inspection.File});
        CheckOutputs({{"--vcd", *result.Vcd}}, inputs, true);
    }
    const double seconds = options.Seconds ? options.Seconds->Value : DefaultSeconds(inspection);
    if (options.Fault && options.Fault->Kind == sim::Fault::Upset &&
        options.Fault->UpsetSeconds >= seconds) {
        throw UsageError("--fault " + QuoteText(options.Fault->Text) +
                         ": die Zeit liegt nicht vor dem Ende der Simulation (" +
                         ShortestDecimal(seconds) + " s, --seconds)");
    }
    result.CrystalMhz =
        inspection.Inputs.Values.CorrectionFactor * inspection.Inputs.Values.ReferenceFrequency;
    if (inspection.Image.Defects.empty()) {
        result.ImageFrequency = inspection.AchievedFrequency;
    }
    sim::SimulationOptions& run = result.Options;
    run.Gpsim = paths.Gpsim;
    run.BoardModule = paths.BoardModule;
    run.Cycles = CyclesOf(seconds);
    run.Kind = FaultOf(options);
    if (options.Fault) {
        run.UpsetCycle = CyclesOf(options.Fault->UpsetSeconds);
    }
    result.KeyInput = KeyInputOf(options, inspection, run.Cycles);
    run.KeyInput = result.KeyInput;
    result.Run = sim::RunSimulation(inspection.Image.Memory, run);
    result.Analysis = sim::AnalyseRun(result.Run, result.CrystalMhz, result.KeyInput);
    if (result.Vcd) {
        WriteFileAtomically(*result.Vcd, sim::VcdText(result.Run));
    }
    return result;
}

std::string RenderSimulationReport(const SimulationResult& result) {
    std::string report = Line("Datei", QuotePath(result.Inspection.File));
    report += RunLines(result);
    report += SetUpLines(result.Analysis);
    report += FaultLines(result.Run, result.Analysis);
    report += Clk0Lines(result);
    report += KeyLines(result.Analysis);
    if (result.Vcd) {
        report += Line("VCD", QuotePath(*result.Vcd) + " geschrieben");
    }
    return report;
}

std::string RenderSimulationJson(const SimulationResult& result) {
    JsonObject json;
    AddRunKeys(json, result);
    AddSetUpKeys(json, result.Analysis);
    AddFaultKeys(json, result.Run, result.Analysis);
    AddClk0Keys(json, result);
    AddKeyKeys(json, result.Analysis);
    json.Add("vcd", result.Vcd ? JsonString(result.Vcd->string()) : "null");
    return json.Render();
}

int SimulationExitStatus(const SimulationResult& result, const CliOptions& options) {
    if (!result.Inspection.Image.Defects.empty()) {
        return 2;
    }
    if (options.Fault) {
        return 0;  // the report of the fault is what was asked for
    }
    return FrequencyMatches(result) ? 0 : 3;
}

}  // namespace wendalux::cli
