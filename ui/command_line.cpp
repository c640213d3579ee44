#include "ui/command_line.h"

#include <algorithm>
#include <iterator>

namespace wendalux {
namespace {

constexpr std::string_view kProgram = "wendalux";
constexpr std::size_t kDescriptionColumn = 24;

// The Qt options the window hands on to QApplication: each takes one value. Qt also accepts
// them with two dashes. Other Qt options would undo the fixed look (-style, -stylesheet,
// -reverse) or only debug Qt, and are refused like any unknown option.
struct QtOption {
    std::string_view Name;  // with one dash
    std::string_view Value;
    std::string_view Description;
};

constexpr QtOption kQtOptions[] = {
    {"-platform", "NAME", "Plattform-Plugin von Qt, etwa xcb, wayland, offscreen"},
    {"-platformpluginpath", "PFAD", "Ordner, in dem Qt die Plattform-Plugins sucht"},
    {"-platformtheme", "NAME", "Plattform-Thema von Qt"},
    {"-plugin", "NAME", "zusätzliches Qt-Plugin, etwa für Eingabegeräte"},
    {"-display", "ANZEIGE", "X-Server und Bildschirm (nur xcb), etwa :0"},
    {"-session", "KENNUNG", "beim Wiederherstellen der Sitzung übergeben"},
};

const QtOption* FindQtOption(std::string_view argument) {
    if (argument.starts_with("--")) {
        argument.remove_prefix(1);
    }
    const auto found =
        std::find_if(std::begin(kQtOptions), std::end(kQtOptions),
                     [&](const QtOption& option) { return option.Name == argument; });
    return found != std::end(kQtOptions) ? found : nullptr;
}

std::string Quote(std::string_view value) {
    return "„" + std::string(value) + "“";
}

// One line of an option table: the term indented by 6, the description at column 24 (on the
// next line when the term is too long).
std::string OptionLine(std::string_view term, std::string_view description) {
    std::string line = "      " + std::string(term);
    if (line.size() + 2 > kDescriptionColumn) {
        line += "\n";
        line.append(kDescriptionColumn, ' ');
    } else {
        line.append(kDescriptionColumn - line.size(), ' ');
    }
    return line + std::string(description) + "\n";
}

WindowCommandLine Refuse(std::string message) {
    WindowCommandLine result;
    result.What = WindowCommandLine::Action::Refuse;
    result.Message = std::move(message);
    return result;
}

}  // namespace

WindowCommandLine ParseWindowArguments(std::span<const std::string_view> arguments) {
    WindowCommandLine result;
    std::vector<std::string_view> folders;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            folders.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            // The first of --help and --version wins, whatever else follows.
            if (result.What == WindowCommandLine::Action::Run) {
                result.What = WindowCommandLine::Action::Help;
            }
        } else if (argument == "--version") {
            if (result.What == WindowCommandLine::Action::Run) {
                result.What = WindowCommandLine::Action::Version;
            }
        } else if (const QtOption* option = FindQtOption(argument)) {
            if (index + 1 >= arguments.size()) {
                return Refuse("Option " + std::string(argument) + " braucht einen Wert (" +
                              std::string(option->Value) + ")");
            }
            result.QtArguments.emplace_back(argument);
            result.QtArguments.emplace_back(arguments[++index]);
        } else {
            return Refuse("unbekannte Option " + Quote(argument));
        }
    }
    if (result.What != WindowCommandLine::Action::Run) {
        result.QtArguments.clear();
        return result;
    }
    if (folders.size() > 1) {
        return Refuse("zu viele Argumente: " + Quote(folders[1]) + " nach dem Arbeitsordner " +
                      Quote(folders[0]) + " (höchstens ein ORDNER)");
    }
    if (!folders.empty()) {
        if (folders.front().empty()) {
            return Refuse("der Arbeitsordner ist leer angegeben („“)");
        }
        result.Folder = std::filesystem::path(folders.front());
    }
    return result;
}

std::string WindowUsageText() {
    return "Aufruf: " + std::string(kProgram) + " [OPTION] [ORDNER]\n" + "Mehr mit „" +
           std::string(kProgram) + " --help“.\n";
}

std::string WindowVersionText() {
    return std::string(kProgram) + " " + WENDALUX_VERSION + "\n";
}

std::string WindowHelpText() {
    std::string text = "Aufruf: " + std::string(kProgram) + R"( [OPTION] [ORDNER]

Öffnet das Fenster von Wendalux. Es erzeugt den Objektcode der Bake für den
PIC10F206 (Wendalux.hex) aus der Vorlage Wendalux.txt, der Sendefrequenz, dem
Korrekturfaktor und der Kennung; wendalux-cli tut dasselbe auf der
Befehlszeile.

Arbeitsordner:
  ORDNER                der Ordner mit init.txt und Wendalux.txt, in den
                        Wendalux.hex geschrieben wird; er muss bestehen
  Ohne ORDNER arbeitet das Programm im aktuellen Ordner, wenn dieser init.txt
  und Wendalux.txt enthält, sonst in ~/Wendalux. Der erste Start legt
  ~/Wendalux mit den mitgelieferten Beispieldateien an; spätere Starts nehmen
  den Ordner, wie er ist, und überschreiben nichts darin.

Optionen:
  -h, --help            diese Hilfe
      --version         Programmname und Version
      --                beendet die Optionen (für einen ORDNER, der mit -
                        beginnt)

Qt-Optionen (werden an Qt weitergegeben, auch mit zwei Strichen):
)";
    for (const QtOption& option : kQtOptions) {
        text += OptionLine(std::string(option.Name) + " " + std::string(option.Value),
                           option.Description);
    }
    text += R"(
Rückgabewerte:
  0  das Fenster wurde geschlossen, oder --help oder --version
  1  der Start ist gescheitert: der Arbeitsordner oder eine seiner Dateien
     fehlt oder ist nicht lesbar (die Meldung nennt Ordner oder Datei)
  2  falscher Aufruf: eine unbekannte Option, ein fehlender Wert oder mehr als
     ein ORDNER
)";
    return text;
}

}  // namespace wendalux
