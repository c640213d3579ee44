#include "ui/command_line.h"

#include "core/arguments.h"

namespace wendalux {
namespace {

constexpr std::string_view kProgram = "wendalux";

// The window's options: its own, then the Qt options it hands on to QApplication, each with one
// value. Qt spells them with one dash and also accepts two. Other Qt options would undo the
// fixed look (-style, -stylesheet, -reverse) or only debug Qt, and are refused like any unknown
// option.
constexpr OptionSpec kHelpOption{"--help", 'h', ""};
constexpr OptionSpec kVersionOption{"--version", 0, ""};

struct WindowOption {
    OptionSpec Spec;
    std::string_view Description;
    bool ForQt;
};

constexpr WindowOption kOptions[] = {
    {kHelpOption, "diese Hilfe", false},
    {kVersionOption, "Programmname und Version", false},
    {{"-platform", 0, "NAME"}, "Plattform-Plugin von Qt, etwa xcb, wayland, offscreen", true},
    {{"-platformpluginpath", 0, "PFAD"}, "Ordner, in dem Qt die Plattform-Plugins sucht", true},
    {{"-platformtheme", 0, "NAME"}, "Plattform-Thema von Qt", true},
    {{"-plugin", 0, "NAME"}, "zusätzliches Qt-Plugin, etwa für Eingabegeräte", true},
    {{"-display", 0, "ANZEIGE"}, "X-Server und Bildschirm (nur xcb), etwa :0", true},
    {{"-session", 0, "KENNUNG"}, "beim Wiederherstellen der Sitzung übergeben", true},
};

std::string Quote(std::string_view value) {
    return "„" + std::string(value) + "“";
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
    std::vector<OptionSpec> specs;
    for (const WindowOption& option : kOptions) {
        specs.push_back(option.Spec);
    }
    std::vector<std::string> folders;
    try {
        folders = WalkArguments(arguments, specs, WalkRules{}, [&](const GivenOption& given) {
            const WindowOption& option = kOptions[given.Index];
            if (option.ForQt) {
                result.QtArguments.push_back(given.Typed);
                result.QtArguments.push_back(given.Value);
            } else if (result.What == WindowCommandLine::Action::Run) {
                // The first of --help and --version wins, whatever else follows.
                result.What = option.Spec.Long == kHelpOption.Long
                                  ? WindowCommandLine::Action::Help
                                  : WindowCommandLine::Action::Version;
            }
        });
    } catch (const ArgumentError& error) {
        return Refuse(error.what());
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

HelpDocument WindowHelp() {
    HelpDocument help;
    help.Usage.push_back(std::string(kProgram) + " [OPTION] [ORDNER]");
    help.Sections.push_back(
        {"",
         {Paragraph(R"(Öffnet das Fenster von Wendalux. Es erzeugt den Objektcode der Bake für den
PIC10F206 (Wendalux.hex) aus der Vorlage Wendalux.txt, der Sendefrequenz, dem
Korrekturfaktor und der Kennung; wendalux-cli tut dasselbe auf der
Befehlszeile.)")}});
    help.Sections.push_back(
        {"Arbeitsordner",
         {OperandPiece("ORDNER",
                       "der Ordner mit init.txt und Wendalux.txt, in den\n"
                       "Wendalux.hex geschrieben wird; er muss bestehen"),
          IndentedParagraph(
              R"(Ohne ORDNER arbeitet das Programm im aktuellen Ordner, wenn dieser init.txt
und Wendalux.txt enthält, sonst in ~/Wendalux. Der erste Start legt
~/Wendalux mit den mitgelieferten Beispieldateien an; spätere Starts nehmen
den Ordner, wie er ist, und überschreiben nichts darin.)")}});
    HelpSection& options = help.Sections.emplace_back(HelpSection{"Optionen", {}});
    HelpSection qt{"Qt-Optionen (werden an Qt weitergegeben, auch mit zwei Strichen)", {}};
    for (const WindowOption& option : kOptions) {
        (option.ForQt ? qt : options)
            .Pieces.push_back(OptionPiece(option.Spec, std::string(option.Description)));
    }
    options.Pieces.push_back(
        OptionPiece({"--", 0, ""}, "beendet die Optionen (für einen ORDNER, der mit -\nbeginnt)"));
    help.Sections.push_back(std::move(qt));
    help.Sections.push_back(
        {"Rückgabewerte",
         {ExitStatusPiece(0, "das Fenster wurde geschlossen, oder --help oder --version"),
          ExitStatusPiece(1,
                          "der Start ist gescheitert: der Arbeitsordner oder eine seiner "
                          "Dateien\nfehlt oder ist nicht lesbar (die Meldung nennt Ordner "
                          "oder Datei)"),
          ExitStatusPiece(kUsageExitStatus,
                          "falscher Aufruf: eine unbekannte Option, ein fehlender Wert oder "
                          "mehr als\nein ORDNER")}});
    return help;
}

std::string WindowHelpText() {
    return RenderHelpText(WindowHelp());
}

}  // namespace wendalux
