#include "cli/options.h"

#include <cmath>

#include "core/field_rules.h"
#include "core/number_parser.h"
#include "core/text_codec.h"

namespace wendalux::cli {
namespace {

// One argument split into option name and, for "--name=value" and "-Cvalue", its attached value.
struct ArgumentParts {
    std::string Name;
    std::optional<std::string> AttachedValue;
};

ArgumentParts SplitArgument(std::string_view argument) {
    if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        if (equals == std::string_view::npos) {
            return {std::string(argument), std::nullopt};
        }
        return {std::string(argument.substr(0, equals)), std::string(argument.substr(equals + 1))};
    }
    if (argument.size() > 2) {
        return {std::string(argument.substr(0, 2)), std::string(argument.substr(2))};
    }
    return {std::string(argument), std::nullopt};
}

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
        throw UsageError(std::string(option) + " " + QuoteValue(text) +
                         ": keine einfache Dezimalzahl (nur Ziffern mit höchstens einem Punkt, "
                         "ohne Leerzeichen und Exponent); gültig ist " +
                         RangeText(minimum, maximum, unit));
    }
    if (!(*value >= minimum && *value <= maximum)) {
        throw UsageError(std::string(option) + " " + QuoteValue(text) +
                         ": außerhalb des gültigen Bereichs " + RangeText(minimum, maximum, unit));
    }
    return {std::string(text), *value};
}

NumberOption ParseReference(std::string_view option, std::string_view text) {
    const std::optional<double> value = ParseStrictDecimal(text);
    const char* range = "gültig ist eine Zahl größer als 0 MHz";
    if (!value) {
        throw UsageError(std::string(option) + " " + QuoteValue(text) +
                         ": keine einfache Dezimalzahl (nur Ziffern mit höchstens einem Punkt, "
                         "ohne Leerzeichen und Exponent); " +
                         range);
    }
    if (!(*value > 0) || !std::isfinite(*value)) {
        throw UsageError(std::string(option) + " " + QuoteValue(text) +
                         ": außerhalb des gültigen Bereichs; " + range);
    }
    return {std::string(text), *value};
}

std::string ParseIdent(std::string_view option, std::string_view text) {
    bool valid = true;
    DecodeUtf8(text, &valid);
    if (!valid) {
        throw UsageError(std::string(option) + " " + QuoteValue(text) +
                         ": kein gültiger UTF-8-Text");
    }
    return std::string(text);
}

// Walks the argument list; options that take a value read it attached or from the next argument.
class ArgumentReader {
  public:
    explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    bool AtEnd() const { return index_ >= arguments_.size(); }

    ArgumentParts Next() {
        current_ = arguments_[index_++];
        return SplitArgument(current_);
    }

    std::string_view Current() const { return current_; }

    std::string Value(const ArgumentParts& parts) {
        if (parts.AttachedValue) {
            return *parts.AttachedValue;
        }
        if (AtEnd()) {
            throw UsageError("Option " + parts.Name + " braucht einen Wert");
        }
        return std::string(arguments_[index_++]);
    }

  private:
    std::span<const std::string_view> arguments_;
    std::size_t index_ = 0;
    std::string_view current_;
};

bool SetFlag(const ArgumentParts& parts, CliOptions& options) {
    bool* flag = nullptr;
    if (parts.Name == "--no-ident") {
        flag = &options.NoIdent;
    } else if (parts.Name == "--external-key") {
        flag = &options.ExternalKey;
    } else if (parts.Name == "-n" || parts.Name == "--dry-run") {
        flag = &options.DryRun;
    } else if (parts.Name == "--json") {
        flag = &options.Json;
    } else if (parts.Name == "-h" || parts.Name == "--help") {
        flag = &options.Help;
    } else {
        return false;
    }
    if (parts.AttachedValue) {
        throw UsageError("Option " + parts.Name + " nimmt keinen Wert (" +
                         QuoteValue(*parts.AttachedValue) + ")");
    }
    *flag = true;
    return true;
}

bool SetPath(const ArgumentParts& parts, ArgumentReader& reader, CliOptions& options) {
    if (parts.Name == "-C") {
        options.WorkingDirectory = reader.Value(parts);
    } else if (parts.Name == "--template") {
        options.TemplatePath = reader.Value(parts);
    } else if (parts.Name == "--settings") {
        options.SettingsPath = reader.Value(parts);
    } else if (parts.Name == "-o" || parts.Name == "--output") {
        options.OutputPath = reader.Value(parts);
    } else {
        return false;
    }
    return true;
}

bool SetInput(const ArgumentParts& parts, ArgumentReader& reader, CliOptions& options) {
    if (parts.Name == "--reference") {
        options.Reference = ParseReference(parts.Name, reader.Value(parts));
    } else if (parts.Name == "--frequency") {
        options.Frequency = ParseDecimalInRange(parts.Name, reader.Value(parts), kMinFrequency,
                                                kMaxFrequency, "MHz");
    } else if (parts.Name == "--correction") {
        options.Correction = ParseDecimalInRange(parts.Name, reader.Value(parts), kMinCorrection,
                                                 kMaxCorrection, "");
    } else if (parts.Name == "--ident") {
        options.Ident = ParseIdent(parts.Name, reader.Value(parts));
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string QuoteValue(std::string_view value) {
    return "„" + std::string(value) + "“";
}

CliOptions ParseArguments(std::span<const std::string_view> arguments) {
    CliOptions options;
    ArgumentReader reader(arguments);
    while (!reader.AtEnd()) {
        const ArgumentParts parts = reader.Next();
        if (!parts.Name.starts_with("-") || parts.Name == "-") {
            throw UsageError("unerwartetes Argument " + QuoteValue(reader.Current()) +
                             " (alle Eingaben kommen als Optionen, siehe --help)");
        }
        if (!SetFlag(parts, options) && !SetPath(parts, reader, options) &&
            !SetInput(parts, reader, options)) {
            throw UsageError("unbekannte Option " + QuoteValue(reader.Current()) +
                             " (siehe --help)");
        }
    }
    return options;
}

std::string HelpText() {
    return R"(Aufruf: wendalux-cli [OPTIONEN]

Erzeugt den Objektcode der Bake für den PIC10F206 (Wendalux.hex) aus der
Vorlage Wendalux.txt: Frequenzdaten berechnen, Kennung als Morsecode
kodieren oder externe Morsetaste wählen, HEX-Datei schreiben – derselbe
Ablauf wie im Fenster.

Dateien:
  -C VERZ               Arbeitsverzeichnis (Vorgabe: das aktuelle); relative
                        Pfade der folgenden Optionen gelten darin
      --template DATEI  Vorlage (Vorgabe: Wendalux.txt)
      --settings DATEI  Einstellungsdatei (Vorgabe: init.txt)
  -o, --output DATEI    Ausgabedatei (Vorgabe: Wendalux.hex)

Eingaben (ersetzen die Werte der Einstellungsdatei):
      --reference MHZ   Frequenz des Referenzoszillators in MHz, größer als 0
      --frequency MHZ   Sendefrequenz in MHz, 0.313 bis 200
      --correction FAKTOR
                        Korrekturfaktor, 0.99 bis 1.11
      --ident TEXT      Kennung, die als Morsecode gesendet wird (UTF-8);
                        ein leerer Text schaltet die Kennung ab
  Zahlen auf der Befehlszeile sind einfache Dezimalzahlen mit Punkt (144.3),
  ohne Leerzeichen, Komma oder Exponent. Ein Wert außerhalb des Bereichs ist
  ein Fehler; er wird nicht begrenzt.

Schalter:
      --no-ident        Kennung nicht senden (ihre Bytes werden trotzdem
                        geschrieben)
      --external-key    externe Morsetaste (Tastung über MCLR)
  -n, --dry-run         nichts schreiben, nur berechnen und berichten
      --json            ein JSON-Objekt auf der Standardausgabe statt des
                        Berichts
  -h, --help            diese Hilfe

Werte als --opt=WERT oder --opt WERT, kurze Optionen als -C VERZ oder -CVERZ.

Die Werte der Einstellungsdatei werden wie beim Start des Fensters
korrigiert: ein Komma beendet die Zahl (12,5 wird 12.), die Frequenz wird
auf 0.313 bis 200 MHz und der Korrekturfaktor auf 0.99 bis 1.11 begrenzt.
Ohne Einstellungsdatei sind --reference und --frequency nötig; der
Korrekturfaktor ist dann 1.000 und die Kennung leer. Die Kennung wird
gesendet, wenn ihr Text nicht leer ist, außer mit --no-ident.

Rückgabewerte:
  0  Erfolg
  1  Fehler der Umgebung: eine Datei fehlt, ist nicht lesbar oder nicht
     schreibbar, oder der Vorlage fehlen Zeilen oder Platzhalter
  2  falscher Aufruf oder unbrauchbare Eingabe (die Meldung nennt Option,
     Wert und gültigen Bereich)
)";
}

}  // namespace wendalux::cli
