#pragma once

// Reads a program's German --help text (the GNU layout both Wendalux programs use) and makes
// from it the man page and the lists that the bash completion needs. The help is the one source:
// the man page and the completion are generated from the built program's own output at build
// time, so they cannot drift from it.

#include <string>
#include <string_view>
#include <vector>

namespace help_pages {

// What an option's value is, told by the name of its value in the help (DATEI, VERZ, ...).
enum class ValueKind {
    None,       // a flag
    File,       // DATEI: a file name
    Directory,  // VERZ, ORDNER: a directory name
    Other,      // a number or text: nothing to complete
};

struct HelpOption {
    std::vector<std::string> Names;  // "-o", "--output"
    std::string ValueName;           // "DATEI"; empty for a flag
    ValueKind Kind = ValueKind::None;
};

// One entry of a list: an option ("-o, --output DATEI"), an operand ("ORDNER") or a number
// ("2" in the exit status list), and its description.
struct HelpItem {
    std::string Term;
    std::vector<std::string> Text;  // the description's lines, without their indentation
    bool IsOption = false;
};

struct HelpParagraph {
    std::vector<std::string> Lines;  // without their indentation
    bool Indented = false;           // below a heading, indented like a list
};

// A block of the help: the text before the first heading, or a heading ("Dateien:") and what
// follows it up to the next one. Items and paragraphs keep their order.
struct HelpBlock {
    std::string Heading;  // without the colon; empty for the text before the first heading
    struct Element {
        bool IsItem = false;
        HelpItem Item;
        HelpParagraph Paragraph;
    };
    std::vector<Element> Elements;
};

struct ParsedHelp {
    std::vector<std::string> Usage;  // "wendalux-cli [OPTIONEN]", one per usage line
    std::vector<HelpBlock> Blocks;
    std::vector<HelpOption> Options;    // every option of every item, in order
    std::vector<std::string> Commands;  // command words of the usage lines ("inspect")
};

// Parses the help text. The first line must start with "Aufruf: "; throws std::runtime_error
// otherwise. A heading is an unindented line ending in ":" after a blank line and before an
// indented one; an item is a line indented by 1 to 8 blanks that starts with an option, or with
// an operand or a number followed by two blanks; lines indented deeper than the item continue its
// description, unless they start another option within 8 blanks.
ParsedHelp ParseHelp(std::string_view help);

struct ManPageInfo {
    std::string Program;      // "wendalux-cli"
    std::string Section;      // "1"
    std::string Summary;      // the one line after the name in BEZEICHNUNG
    std::string VersionLine;  // first line of --version: "wendalux-cli 1.0.0"
    std::string Date;         // "2026-12-13"
    std::string Manual;       // "Benutzerbefehle"
    std::string Include;      // extra sections: "[TITEL]" lines, each followed by roff text
};

// The man page (roff, man macros, UTF-8) with German section titles: BEZEICHNUNG, ÜBERSICHT,
// BESCHREIBUNG, OPTIONEN (blocks that list options, and the block "Optionen"), RÜCKGABEWERT (the
// block "Rückgabewerte"), then the sections of the include text in their order.
std::string MakeManPage(const ParsedHelp& help, const ManPageInfo& info);

// Text for a roff text line: backslashes kept, a dash at the start of a word made a minus (as
// options are typed), a leading dot or quote protected.
std::string EscapeRoff(std::string_view text);

// Fills a completion template: @OPTIONS@ (every option name), @FILE_OPTIONS@,
// @DIRECTORY_OPTIONS@, @VALUE_OPTIONS@ (options whose value is something else) and @COMMANDS@,
// each a list separated by single spaces. Any other @ stays; an unknown @NAME@ (capitals and
// underscores) throws std::runtime_error.
std::string FillCompletion(const ParsedHelp& help, std::string_view completionTemplate);

}  // namespace help_pages
