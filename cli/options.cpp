#include "cli/options.h"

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
    if (options.Mode == Command::Inspect) {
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
     Programm, das die aktuellen Eingaben erzeugen
)";
}

}  // namespace wendalux::cli
