#include "cli/options.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/field_rules.h"
#include "core/morse_audio.h"
#include "core/number_parser.h"
#include "core/text_codec.h"

namespace wendalux::cli {
namespace {

std::string Describe(double value) {
    return ShortestDecimal(value);
}

std::string RangeText(double minimum, double maximum, std::string_view unit) {
    std::string text = Describe(minimum) + " bis " + Describe(maximum);
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

NumberOption ParseDecimalInRange(std::string_view option, std::string_view text, double minimum,
                                 double maximum, std::string_view unit) {
    const std::optional<double> value = ParseStrictDecimal(text);
    if (!value) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": keine einfache Dezimalzahl (nur Ziffern mit höchstens einem Punkt, "
                         "ohne Leerzeichen und Exponent); gültig ist " +
                         RangeText(minimum, maximum, unit));
    }
    if (!(*value >= minimum && *value <= maximum)) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": außerhalb des gültigen Bereichs " + RangeText(minimum, maximum, unit));
    }
    return {std::string(text), *value};
}

NumberOption ParseReference(std::string_view option, std::string_view text) {
    const std::optional<double> value = ParseStrictDecimal(text);
    const char* range = "gültig ist eine Zahl größer als 0 MHz";
    if (!value) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": keine einfache Dezimalzahl (nur Ziffern mit höchstens einem Punkt, "
                         "ohne Leerzeichen und Exponent); " +
                         range);
    }
    if (!(*value > 0) || !std::isfinite(*value)) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": außerhalb des gültigen Bereichs; " + range);
    }
    return {std::string(text), *value};
}

std::string ParseIdent(std::string_view option, std::string_view text) {
    bool valid = true;
    DecodeUtf8(text, &valid);
    if (!valid) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": kein gültiger UTF-8-Text");
    }
    return std::string(text);
}

std::filesystem::path ParsePath(std::string_view option, std::string_view text) {
    if (text.empty()) {
        throw UsageError(std::string(option) + ": leerer Dateiname");
    }
    return std::filesystem::path(text);
}

int ParseUnitMs(std::string_view option, std::string_view text) {
    const std::optional<double> value = ParseStrictDecimal(text);
    const std::string range =
        std::to_string(kMinUnitMs) + " bis " + std::to_string(kMaxUnitMs) + " ms, ganze Zahl";
    if (!value || std::floor(*value) != *value) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": keine ganze Zahl; gültig ist " + range);
    }
    if (!(*value >= kMinUnitMs && *value <= kMaxUnitMs)) {
        throw UsageError(std::string(option) + " " + QuoteText(text) +
                         ": außerhalb des gültigen Bereichs " + range);
    }
    return static_cast<int>(*value);
}

FaultOption ParseFault(std::string_view option, std::string_view text) {
    FaultOption fault{std::string(text), std::string(text), 0};
    const char* valid = "gültig sind no-answer, sda-low, no-lock und upset=SEKUNDEN";
    if (text == "no-answer" || text == "sda-low" || text == "no-lock") {
        return fault;
    }
    if (text.starts_with("upset=")) {
        const std::optional<double> seconds = ParseStrictDecimal(text.substr(6));
        if (!seconds || !(*seconds > 0 && *seconds <= 600)) {
            throw UsageError(std::string(option) + " " + QuoteText(text) +
                             ": die Zeit nach upset= muss eine Dezimalzahl über 0 bis 600 "
                             "Sekunden sein");
        }
        fault.Kind = "upset";
        fault.UpsetSeconds = *seconds;
        return fault;
    }
    throw UsageError(std::string(option) + " " + QuoteText(text) + ": unbekannter Fehler; " +
                     valid);
}

// "1000:0,1080:1": from 1000 ms on the key closed (input low), from 1080 ms open again.
std::vector<KeyPatternStep> ParseKeyPattern(std::string_view option, std::string_view text) {
    std::vector<KeyPatternStep> steps;
    const std::string form =
        ": erwartet ZEIT:PEGEL,... mit der Zeit in ms ab dem Einschalten (aufsteigend, bis "
        "600000) und dem Pegel 0 (Taste geschlossen) oder 1 (offen)";
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view item = text.substr(at, comma - at);
        const std::size_t colon = item.find(':');
        const std::optional<double> ms = colon == std::string_view::npos
                                             ? std::nullopt
                                             : ParseStrictDecimal(item.substr(0, colon));
        const std::string_view level =
            colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        if (!ms || !(*ms >= 0 && *ms <= 600000) || (level != "0" && level != "1") ||
            (!steps.empty() && *ms <= steps.back().Ms)) {
            throw UsageError(std::string(option) + " " + QuoteText(text) + form + " (bei " +
                             QuoteText(item) + ")");
        }
        steps.push_back({*ms, level == "1"});
        at = comma + 1;
    }
    return steps;
}

// One option: its long name, its short letter (0: none), the name of its value ("" for a flag),
// its place and lines in the help, and what it does with the value.
enum class HelpGroup { Files, Inputs, Switches };

struct OptionEntry {
    std::string_view Long;
    char Short;
    std::string_view ValueName;
    HelpGroup Group;
    std::string_view Help;  // lines after the first are indented to the help column
    void (*Apply)(CliOptions& options, std::string_view name, const std::string& value);

    bool TakesValue() const { return !ValueName.empty(); }
};

// In the order of the help.
constexpr OptionEntry kOptions[] = {
    {"", 'C', "VERZ", HelpGroup::Files,
     "Arbeitsverzeichnis (Vorgabe: das aktuelle); relative\n"
     "Pfade der folgenden Optionen gelten darin",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.WorkingDirectory = ParsePath(n, v);
     }},
    {"--template", 0, "DATEI", HelpGroup::Files, "Vorlage (Vorgabe: Wendalux.txt)",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.TemplatePath = ParsePath(n, v);
     }},
    {"--settings", 0, "DATEI", HelpGroup::Files, "Einstellungsdatei (Vorgabe: init.txt)",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.SettingsPath = ParsePath(n, v);
     }},
    {"--output", 'o', "DATEI", HelpGroup::Files, "Ausgabedatei (Vorgabe: Wendalux.hex)",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.OutputPath = ParsePath(n, v);
     }},
    {"--wav", 0, "DATEI", HelpGroup::Files,
     "die Kennung zusätzlich als Ton (WAV, 16 Bit mono,\n"
     "8000 Hz, 700 Hz mit weichen Flanken)",
     [](CliOptions& o, std::string_view n, const std::string& v) { o.WavPath = ParsePath(n, v); }},
    {"--unit-ms", 0, "MS", HelpGroup::Files,
     "Dauer einer Morse-Einheit im Ton, 10 bis 1000 ms\n"
     "(Vorgabe: 80)",
     [](CliOptions& o, std::string_view n, const std::string& v) { o.UnitMs = ParseUnitMs(n, v); }},
    {"--vcd", 0, "DATEI", HelpGroup::Files,
     "nur simulate: SDA, SCL, Tastausgang und Tasteingang\n"
     "als Value Change Dump (1 Zyklus = 1 µs)",
     [](CliOptions& o, std::string_view n, const std::string& v) { o.VcdPath = ParsePath(n, v); }},
    {"--reference", 0, "MHZ", HelpGroup::Inputs,
     "Frequenz des Referenzoszillators in MHz, größer als 0",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.Reference = ParseReference(n, v);
     }},
    {"--frequency", 0, "MHZ", HelpGroup::Inputs, "Sendefrequenz in MHz, 0.313 bis 200",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.Frequency = ParseDecimalInRange(n, v, kMinFrequency, kMaxFrequency, "MHz");
     }},
    {"--correction", 0, "FAKTOR", HelpGroup::Inputs, "Korrekturfaktor, 0.99 bis 1.11",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.Correction = ParseDecimalInRange(n, v, kMinCorrection, kMaxCorrection, "");
     }},
    {"--ident", 0, "TEXT", HelpGroup::Inputs,
     "Kennung, die als Morsecode gesendet wird (UTF-8);\n"
     "ein leerer Text schaltet die Kennung ab",
     [](CliOptions& o, std::string_view n, const std::string& v) { o.Ident = ParseIdent(n, v); }},
    {"--no-ident", 0, "", HelpGroup::Switches,
     "Kennung nicht senden (ihre Bytes werden trotzdem\n"
     "geschrieben)",
     [](CliOptions& o, std::string_view, const std::string&) { o.NoIdent = true; }},
    {"--external-key", 0, "", HelpGroup::Switches, "externe Morsetaste (Tastung über MCLR)",
     [](CliOptions& o, std::string_view, const std::string&) { o.ExternalKey = true; }},
    {"--dry-run", 'n', "", HelpGroup::Switches, "nichts schreiben, nur berechnen und berichten",
     [](CliOptions& o, std::string_view, const std::string&) { o.DryRun = true; }},
    {"--expect-current", 0, "", HelpGroup::Switches,
     "nur inspect: prüfen, ob DATEI genau das ist, was die\n"
     "aktuellen Eingaben und Schalter erzeugen",
     [](CliOptions& o, std::string_view, const std::string&) { o.ExpectCurrent = true; }},
    {"--seconds", 0, "S", HelpGroup::Switches,
     "nur simulate: simulierte Zeit in Sekunden, 0.001 bis\n"
     "600 (Vorgabe: Einrichtung und zwei ganze Zyklen)",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.Seconds = ParseDecimalInRange(n, v, 0.001, 600, "s");
     }},
    {"--fault", 0, "FEHLER", HelpGroup::Switches,
     "nur simulate: no-answer (niemand antwortet an 0x60),\n"
     "sda-low (SDA auf low), no-lock (PLL A rastet nie\n"
     "ein) oder upset=SEKUNDEN (Register zu der Zeit\n"
     "zurück im Einschaltzustand)",
     [](CliOptions& o, std::string_view n, const std::string& v) { o.Fault = ParseFault(n, v); }},
    {"--key-pattern", 0, "MUSTER", HelpGroup::Switches,
     "nur simulate: Tasteingang GP3 als ZEIT:PEGEL,...\n"
     "(ms; 0 geschlossen, 1 offen); ohne: offen, bei\n"
     "externer Tastung ein Wechsel alle 100 ms",
     [](CliOptions& o, std::string_view n, const std::string& v) {
         o.KeyPattern = ParseKeyPattern(n, v);
     }},
    {"--json", 0, "", HelpGroup::Switches,
     "ein JSON-Objekt auf der Standardausgabe statt des\n"
     "Berichts",
     [](CliOptions& o, std::string_view, const std::string&) { o.Json = true; }},
    {"--help", 'h', "", HelpGroup::Switches, "diese Hilfe",
     [](CliOptions& o, std::string_view, const std::string&) { o.Help = true; }},
    {"--version", 0, "", HelpGroup::Switches, "Programmname und Version",
     [](CliOptions& o, std::string_view, const std::string&) { o.Version = true; }},
};

// A long option by its name or, as getopt_long takes it, by an abbreviation that fits only one;
// throws UsageError for an unknown or ambiguous name.
const OptionEntry& FindLong(std::string_view name, std::string_view argument) {
    std::vector<const OptionEntry*> candidates;
    for (const OptionEntry& entry : kOptions) {
        if (entry.Long.empty() || !entry.Long.starts_with(name)) {
            continue;
        }
        if (entry.Long == name) {
            return entry;
        }
        candidates.push_back(&entry);
    }
    if (candidates.empty()) {
        throw UsageError("unbekannte Option " + QuoteText(argument) + " (siehe --help)");
    }
    if (candidates.size() > 1) {
        std::string names;
        for (const OptionEntry* candidate : candidates) {
            names += (names.empty() ? "" : ", ") + std::string(candidate->Long);
        }
        throw UsageError("mehrdeutige Option " + QuoteText(name) + ": " + names);
    }
    return *candidates.front();
}

const OptionEntry* FindShort(char letter) {
    for (const OptionEntry& entry : kOptions) {
        if (entry.Short != 0 && entry.Short == letter) {
            return &entry;
        }
    }
    return nullptr;
}

// Walks the arguments; options that take a value read it attached or from the next argument.
class ArgumentParser {
  public:
    ArgumentParser(std::span<const std::string_view> arguments, CliOptions& options)
        : arguments_(arguments), options_(options) {}

    // The arguments that are not options, in order.
    std::vector<std::string> Run() {
        while (index_ < arguments_.size()) {
            const std::string_view argument = arguments_[index_++];
            if (argument == "--") {
                operands_.insert(operands_.end(), arguments_.begin() + index_, arguments_.end());
                break;
            }
            if (argument.starts_with("--")) {
                LongOption(argument);
            } else if (argument.starts_with("-") && argument.size() > 1) {
                ShortOptions(argument);
            } else {
                operands_.emplace_back(argument);
            }
        }
        return operands_;
    }

  private:
    std::string NextValue(std::string_view name) {
        if (index_ >= arguments_.size()) {
            throw UsageError("Option " + std::string(name) + " braucht einen Wert");
        }
        return std::string(arguments_[index_++]);
    }

    void LongOption(std::string_view argument) {
        const std::size_t equals = argument.find('=');
        const OptionEntry* entry = &FindLong(argument.substr(0, equals), argument);
        const std::string_view name = entry->Long;
        if (!entry->TakesValue()) {
            if (equals != std::string_view::npos) {
                throw UsageError("Option " + std::string(name) + " nimmt keinen Wert (" +
                                 QuoteText(argument.substr(equals + 1)) + ")");
            }
            entry->Apply(options_, name, "");
            return;
        }
        const std::string value = equals != std::string_view::npos
                                      ? std::string(argument.substr(equals + 1))
                                      : NextValue(name);
        entry->Apply(options_, name, value);
    }

    // "-nh", "-nCdir", "-nC dir": flags bundled, the first letter that takes a value takes the
    // rest of the argument or the next one.
    void ShortOptions(std::string_view argument) {
        for (std::size_t i = 1; i < argument.size(); ++i) {
            const std::string name = std::string("-") + argument[i];
            const OptionEntry* entry = FindShort(argument[i]);
            if (entry == nullptr) {
                throw UsageError("unbekannte Option " + name +
                                 (argument.size() > 2 ? " in " + QuoteText(argument) : "") +
                                 " (siehe --help)");
            }
            if (!entry->TakesValue()) {
                entry->Apply(options_, name, "");
                continue;
            }
            const std::string value =
                i + 1 < argument.size() ? std::string(argument.substr(i + 1)) : NextValue(name);
            entry->Apply(options_, name, value);
            return;
        }
    }

    std::span<const std::string_view> arguments_;
    CliOptions& options_;
    std::size_t index_ = 0;
    std::vector<std::string> operands_;
};

void TakeOperands(const std::vector<std::string>& operands, CliOptions& options) {
    if (operands.empty()) {
        return;
    }
    if (operands[0] == kSimulateCommand) {
        if (operands.size() != 2) {
            throw UsageError(std::string(kSimulateCommand) +
                             " braucht genau eine Datei (simulate DATEI)");
        }
        options.Mode = Command::Simulate;
        options.InspectedFile = operands[1];
        return;
    }
    if (operands[0] != kInspectCommand) {
        throw UsageError("unerwartetes Argument " + QuoteText(operands[0]) +
                         " (alle Eingaben kommen als Optionen; der einzige Befehl ist " +
                         kInspectCommand + " DATEI, siehe --help)");
    }
    options.Mode = Command::Inspect;
    if (operands.size() < 2) {
        throw UsageError(std::string(kInspectCommand) + " braucht die zu lesende Datei (" +
                         kInspectCommand + " DATEI)");
    }
    if (operands.size() > 2) {
        throw UsageError("unerwartetes Argument " + QuoteText(operands[2]) + " nach " +
                         kInspectCommand + " " + QuoteText(operands[1]) +
                         " (es wird genau eine Datei gelesen)");
    }
    options.InspectedFile = operands[1];
}

// Options that belong to one command only.
void RefuseMisplacedOptions(const CliOptions& options) {
    std::string misplaced;
    const bool simulateOnly =
        options.Seconds || options.VcdPath || options.Fault || options.KeyPattern;
    if (simulateOnly && options.Mode != Command::Simulate) {
        throw UsageError(
            "Die Optionen --seconds, --vcd, --fault und --key-pattern gelten nur für " +
            std::string(kSimulateCommand) + " DATEI");
    }
    if (options.Mode == Command::Simulate) {
        for (auto [given, name] : {std::pair{options.OutputPath.has_value(), "-o/--output"},
                                   std::pair{options.DryRun, "-n/--dry-run"},
                                   std::pair{options.WavPath.has_value(), "--wav"},
                                   std::pair{options.UnitMs.has_value(), "--unit-ms"},
                                   std::pair{options.ExpectCurrent, "--expect-current"}}) {
            if (given) {
                throw UsageError(std::string("Option ") + name + " gilt nicht für " +
                                 kSimulateCommand);
            }
        }
    } else if (options.Mode == Command::Inspect) {
        for (auto [given, name] : {std::pair{options.OutputPath.has_value(), "-o/--output"},
                                   std::pair{options.DryRun, "-n/--dry-run"},
                                   std::pair{options.WavPath.has_value(), "--wav"},
                                   std::pair{options.UnitMs.has_value(), "--unit-ms"}}) {
            if (given) {
                throw UsageError(std::string("Option ") + name + " gilt nicht für " +
                                 kInspectCommand + " (es wird nichts geschrieben)");
            }
        }
    } else if (options.ExpectCurrent) {
        throw UsageError(std::string("Option --expect-current gilt nur für ") + kInspectCommand +
                         " DATEI");
    }
    if (options.UnitMs && !options.WavPath) {
        throw UsageError("Option --unit-ms gilt nur zusammen mit --wav DATEI");
    }
}

}  // namespace

CliOptions ParseArguments(std::span<const std::string_view> arguments) {
    CliOptions options;
    const std::vector<std::string> operands = ArgumentParser(arguments, options).Run();
    if (options.Help || options.Version) {
        return options;
    }
    TakeOperands(operands, options);
    RefuseMisplacedOptions(options);
    return options;
}

std::string VersionText() {
    return std::string("wendalux-cli ") + WENDALUX_VERSION + "\n";
}

namespace {

constexpr std::size_t kHelpColumn = 24;

// "  -o, --output DATEI", "  -C VERZ" or "      --template DATEI", then the help lines, the first
// beside it when it leaves room, each further one indented to the help column.
std::string OptionHelp(const OptionEntry& entry) {
    std::string left = entry.Short != 0 ? std::string("  -") + entry.Short : std::string("    ");
    if (!entry.Long.empty()) {
        left += entry.Short != 0 ? ", " : "  ";
        left += entry.Long;
    }
    if (entry.TakesValue()) {
        left += ' ';
        left += entry.ValueName;
    }
    std::string text = left;
    if (left.size() + 2 <= kHelpColumn) {
        text.append(kHelpColumn - left.size(), ' ');
    } else {
        text += '\n';
        text.append(kHelpColumn, ' ');
    }
    for (const char c : entry.Help) {
        text += c;
        if (c == '\n') {
            text.append(kHelpColumn, ' ');
        }
    }
    return text + '\n';
}

std::string GroupHelp(HelpGroup group) {
    std::string text;
    for (const OptionEntry& entry : kOptions) {
        if (entry.Group == group) {
            text += OptionHelp(entry);
        }
    }
    return text;
}

}  // namespace

std::string HelpText() {
    return std::string(R"(Aufruf: wendalux-cli [OPTIONEN]
        wendalux-cli inspect DATEI [OPTIONEN]
        wendalux-cli simulate DATEI [OPTIONEN]

Ohne Befehl: erzeugt den Objektcode der Bake für den PIC10F206 (Wendalux.hex)
aus der Vorlage Wendalux.txt: Frequenzdaten berechnen, Kennung als Morsecode
kodieren oder externe Morsetaste wählen, HEX-Datei schreiben – derselbe
Ablauf wie im Fenster.

inspect DATEI: liest ein Abbild (etwa Wendalux.hex oder ein aus dem Chip
gelesenes) zurück. Liest es als Intel-HEX mit Datensätzen jeder Länge in
jeder Reihenfolge (jeder Fehler mit Zeilennummer), vergleicht den
Speicherinhalt Wort für Wort mit der Vorlage (jedes Wort außerhalb der
Platzhalter und Schalter muss ihres sein, das Kalibrierwort an 0x1FF
ausgenommen) und zeigt P1, P2, die Ziffer F von P3, den Teilercode, die
Frequenz mit der korrigierten Referenz der Einstellungen oder Optionen, die
PLL-Frequenz, beide Schalter, was die Bake sendet, das Kalibrierwort und die
Kennung als Bytes, Einheiten, Punkte und Striche und Text. Zeichen ohne
Morsezeichen erscheinen als „·“; Leerzeichen und solche Zeichen am Ende der
Kennung sind nicht von der Auffüllung zu unterscheiden und fehlen. DATEI gilt
wie die anderen Dateien im Arbeitsverzeichnis (-C).

simulate DATEI: liest DATEI wie inspect und lässt sie im Simulator gpsim
(Debian-Paket gpsim) auf einer nachgebildeten Platine laufen: der PIC10F202
von gpsim steht für den PIC10F206, der Synthesizer antwortet an 0x60 wie der
Baustein. Der Bericht zeigt die Einrichtung mit ihren Übertragungen, fehlende
Quittungen, Busfehler und Resets, die Frequenz von CLK0 aus den Registern des
Synthesizers (verglichen mit der des Abbilds; eine Abweichung ist
Rückgabewert 3), die aus dem Tastausgang zurückgelesene Kennung mit Einheit,
Wörtern pro Minute und den Teilen des Zyklus, bei externer Tastung, ob der
Tastausgang dem Tasteingang folgt. --vcd gilt wie -o: es nennt keine
Eingabedatei und wird ganz oder gar nicht geschrieben.

Dateien:
)") + GroupHelp(HelpGroup::Files) +
           "\nEingaben (ersetzen die Werte der Einstellungsdatei):\n" +
           GroupHelp(HelpGroup::Inputs) +
           R"(  Zahlen auf der Befehlszeile sind einfache Dezimalzahlen mit Punkt (144.3),
  ohne Leerzeichen, Komma oder Exponent. Ein Wert außerhalb des Bereichs ist
  ein Fehler; er wird nicht begrenzt.

Schalter:
)" + GroupHelp(HelpGroup::Switches) +
           R"(
Werte als --opt=WERT oder --opt WERT, kurze Optionen als -C VERZ oder -CVERZ;
kurze Schalter lassen sich bündeln (-nh); lange Optionen lassen sich
abkürzen, solange eindeutig (--freq 10.1); -- beendet die Optionen. -o und
--wav dürfen weder die Vorlage noch die Einstellungsdatei noch einander
nennen; beide Dateien werden zusammen geschrieben oder keine.

Die Werte der Einstellungsdatei werden wie beim Start des Fensters
korrigiert: ein Komma beendet die Zahl (12,5 wird 12.), die Frequenz wird
auf 0.313 bis 200 MHz und der Korrekturfaktor auf 0.99 bis 1.11 begrenzt.
Ohne Einstellungsdatei sind --reference und --frequency nötig (für inspect
ohne --expect-current nur --reference); der Korrekturfaktor ist dann 1.000
und die Kennung leer. Die Kennung wird gesendet, wenn ihr Text nicht leer
ist, außer mit --no-ident.

Der Bericht rundet die Frequenzen auf 12 Stellen; JSON gibt jeden Wert
genau. JSON-Schlüssel beim Erzeugen: reference_mhz, frequency_mhz,
correction, corrected_reference_mhz, divider, divider_code, ratio, p1, p2,
p3, achieved_frequency_mhz, pll_mhz, error_hz, ident_enabled,
external_keying, morse_bits, morse_code, morse_units, morse_truncated,
ident_bytes, unencoded_characters, synthesizer_records (die vier Datensätze),
output, wav, transmits (external_keying, identification_and_carrier oder
carrier_only), warnings. Bei inspect: file, template, records,
reference_mhz, correction, corrected_reference_mhz, divider, divider_code,
p1, p2, p3, p3_digit, achieved_frequency_mhz, pll_mhz, ident_enabled,
external_keying, ident_bytes, morse_bits, morse_code, morse_units,
ident_text, ident_cut, current, first_different_line, transmits, layout
(template oder other), calibration_word, calibration_movlw, same_bytes,
first_different_word, warnings; bei einem fehlerhaften Abbild: file,
template, records, defects (je line und message).

Warnungen (nicht Fehler): eine PLL-Frequenz außerhalb von 600 bis 900 MHz
oder ein Rückkopplungsverhältnis außerhalb von 15 bis 90 (Nennbereich des
Synthesizers) steht im Bericht; ein Datensatz der Vorlage mit falscher
Prüfsumme, der unverändert übernommen wird, auf der Standardfehlerausgabe.

Rückgabewerte:
  0  Erfolg; bei inspect: DATEI ist ein Abbild der Vorlage und entschlüsselt
  1  Fehler der Umgebung: eine Datei fehlt, ist nicht lesbar, zu groß oder
     nicht schreibbar, oder der Vorlage fehlen Zeilen oder Platzhalter
  2  falscher Aufruf oder unbrauchbare Eingabe (die Meldung nennt Option,
     Wert und gültigen Bereich); bei inspect: DATEI ist fehlerhaft oder kein
     Abbild dieser Vorlage (jeder Befund mit Zeile oder Wort)
  3  nur inspect --expect-current: DATEI ist ein Abbild, enthält aber nicht das
     Programm, das die aktuellen Eingaben erzeugen; bei simulate ohne --fault:
     CLK0 kommt nicht oder mit einer anderen Frequenz als der des Abbilds
)";
}

}  // namespace wendalux::cli
