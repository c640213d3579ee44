// The commands of wendalux-cli, one row each.
//
// Adding a command: write cli/commands/NAME.cpp with `int RunNAME(const CliOptions& options)`
// (it reads its operands from options.Operands, prints its report with WriteStandardOutput and
// returns the exit status), and add its row below: the declaration of that function and the
// entry in kCommands with the command word, its operands as the usage line shows them, the
// option groups it takes (OptionGroup in cli/options.h) and its paragraph of --help. The
// argument parser, the refusals of misplaced options, the dispatch, --help, the man page and the
// bash completion all follow this table; cli/CMakeLists.txt builds every file of cli/commands/.
#include "cli/command.h"

#include <algorithm>

namespace wendalux::cli {

int RunGenerate(const CliOptions& options);
int RunInspect(const CliOptions& options);
int RunSimulate(const CliOptions& options);

namespace {

constexpr unsigned kImageInputs =
    kTemplateOption | kSettingsOption | kFrequencyOptions | kIdentOptions | kJsonOption;

constexpr CliCommand kCommands[] = {
    {"", "", kImageInputs | kOutputOptions | kSoundOptions, RunGenerate,
     R"(Ohne Befehl: erzeugt den Objektcode der Bake für den PIC10F206 (Wendalux.hex)
aus der Vorlage Wendalux.txt: Frequenzdaten berechnen, Kennung als Morsecode
kodieren oder externe Morsetaste wählen, HEX-Datei schreiben – derselbe
Ablauf wie im Fenster.)"},
    {"inspect", "DATEI", kImageInputs | kExpectCurrentOption, RunInspect,
     R"(inspect DATEI: liest ein Abbild (etwa Wendalux.hex oder ein aus dem Chip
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
wie die anderen Dateien im Arbeitsverzeichnis (-C).)"},
    {"simulate", "DATEI", kImageInputs | kSimulateOptions, RunSimulate,
     R"(simulate DATEI: liest DATEI wie inspect und lässt sie im Simulator gpsim
(Debian-Paket gpsim) auf einer nachgebildeten Platine laufen: der PIC10F202
von gpsim steht für den PIC10F206, der Synthesizer antwortet an 0x60 wie der
Baustein. Der Bericht zeigt die Einrichtung mit ihren Übertragungen, fehlende
Quittungen, Busfehler und Resets, die Frequenz von CLK0 aus den Registern des
Synthesizers (verglichen mit der des Abbilds), die aus dem Tastausgang
zurückgelesene Kennung mit Einheit, Wörtern pro Minute und den Teilen des
Zyklus, bei externer Tastung, ob der Tastausgang dem Tasteingang folgt.
--vcd gilt wie -o: es nennt keine Eingabedatei und wird ganz oder gar nicht
geschrieben.)"},
};

// Operand words: "DATEI", "[VERZ]".
std::size_t CountWords(std::string_view text, bool optionalOnly) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start && (!optionalOnly || text[start] == '[')) {
            ++count;
        }
        start = end + 1;
    }
    return count;
}

}  // namespace

std::size_t CliCommand::MinOperands() const {
    return CountWords(Operands, false) - CountWords(Operands, true);
}

std::size_t CliCommand::MaxOperands() const {
    return CountWords(Operands, false);
}

std::string CliCommand::Usage() const {
    if (Operands.empty()) {
        return std::string(Name);
    }
    return std::string(Name) + " " + std::string(Operands);
}

std::span<const CliCommand> Commands() {
    return kCommands;
}

const CliCommand* FindCommand(std::string_view name) {
    for (const CliCommand& command : kCommands) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace wendalux::cli
