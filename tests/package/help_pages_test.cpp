// tools/help_pages: reading a German --help text, the man page made from it, roff escapes and
// the completion lists.
#include "help_pages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace help_pages {
namespace {

// A help text in the layout of both programs, with every kind of line the reader knows.
constexpr const char* kHelp = R"(Aufruf: prog [OPTIONEN]
        prog lies DATEI [OPTIONEN]

Ohne Befehl: tut etwas. Eine Zeile mit -x am Anfang
eines Wortes und UTF-8-Text.

Dateien:
  -C VERZ               Arbeitsverzeichnis; relative
                        Pfade gelten darin
      --vorlage DATEI   Vorlage
  -o, --ausgabe=DATEI   Ausgabe
      --zahl MHZ        eine Zahl
      --lang-ohne-beschreibung WERT
                        Beschreibung auf der nächsten Zeile
  ORDNER                ein Operand
  Ein eingerückter Absatz nach der Liste,
  über zwei Zeilen.

Schalter:
  -n, --trocken         nichts schreiben
      --                beendet die Optionen
Werte als --opt=WERT.

Rückgabewerte:
  0  Erfolg
  2  falscher Aufruf, über
     zwei Zeilen
)";

std::vector<std::string> Names(const ParsedHelp& help) {
    std::vector<std::string> names;
    for (const HelpOption& option : help.Options) {
        names.insert(names.end(), option.Names.begin(), option.Names.end());
    }
    return names;
}

TEST(HelpPagesReading, UsageCommandsAndOptions) {
    const ParsedHelp help = ParseHelp(kHelp);
    EXPECT_EQ(help.Usage,
              (std::vector<std::string>{"prog [OPTIONEN]", "prog lies DATEI [OPTIONEN]"}));
    EXPECT_EQ(help.Commands, std::vector<std::string>{"lies"});
    EXPECT_EQ(Names(help),
              (std::vector<std::string>{"-C", "--vorlage", "-o", "--ausgabe", "--zahl",
                                        "--lang-ohne-beschreibung", "-n", "--trocken"}));

    struct Expected {
        const char* Name;
        const char* ValueName;
        ValueKind Kind;
    };
    const Expected table[] = {
        {"-C", "VERZ", ValueKind::Directory},
        {"--vorlage", "DATEI", ValueKind::File},
        {"--ausgabe", "DATEI", ValueKind::File},
        {"--zahl", "MHZ", ValueKind::Other},
        {"--lang-ohne-beschreibung", "WERT", ValueKind::Other},
        {"--trocken", "", ValueKind::None},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.Name);
        const HelpOption* found = nullptr;
        for (const HelpOption& option : help.Options) {
            for (const std::string& name : option.Names) {
                if (name == expected.Name) {
                    found = &option;
                }
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ValueName, expected.ValueName);
        EXPECT_EQ(found->Kind, expected.Kind);
    }
}

TEST(HelpPagesReading, BlocksItemsAndParagraphs) {
    const ParsedHelp help = ParseHelp(kHelp);
    ASSERT_EQ(help.Blocks.size(), 4u);
    EXPECT_EQ(help.Blocks[0].Heading, "");
    ASSERT_EQ(help.Blocks[0].Elements.size(), 1u);
    EXPECT_EQ(help.Blocks[0].Elements[0].Paragraph.Lines.size(), 2u);

    const HelpBlock& files = help.Blocks[1];
    EXPECT_EQ(files.Heading, "Dateien");
    ASSERT_EQ(files.Elements.size(), 7u);
    EXPECT_EQ(files.Elements[0].Item.Term, "-C VERZ");
    EXPECT_EQ(files.Elements[0].Item.Text,
              (std::vector<std::string>{"Arbeitsverzeichnis; relative", "Pfade gelten darin"}));
    EXPECT_EQ(files.Elements[4].Item.Term, "--lang-ohne-beschreibung WERT");
    EXPECT_EQ(files.Elements[4].Item.Text,
              std::vector<std::string>{"Beschreibung auf der nächsten Zeile"});
    EXPECT_TRUE(files.Elements[5].IsItem);
    EXPECT_FALSE(files.Elements[5].Item.IsOption);
    EXPECT_EQ(files.Elements[5].Item.Term, "ORDNER");
    EXPECT_FALSE(files.Elements[6].IsItem);
    EXPECT_TRUE(files.Elements[6].Paragraph.Indented);
    EXPECT_EQ(files.Elements[6].Paragraph.Lines.size(), 2u);

    const HelpBlock& switches = help.Blocks[2];
    EXPECT_EQ(switches.Heading, "Schalter");
    ASSERT_EQ(switches.Elements.size(), 3u);
    EXPECT_EQ(switches.Elements[1].Item.Term, "--");
    EXPECT_FALSE(switches.Elements[2].IsItem);

    const HelpBlock& status = help.Blocks[3];
    EXPECT_EQ(status.Heading, "Rückgabewerte");
    ASSERT_EQ(status.Elements.size(), 2u);
    EXPECT_EQ(status.Elements[1].Item.Term, "2");
    EXPECT_EQ(status.Elements[1].Item.Text.size(), 2u);
}

TEST(HelpPagesReading, RefusesATextWithoutUsage) {
    EXPECT_THROW(ParseHelp("Usage: prog\n"), std::runtime_error);
    EXPECT_THROW(ParseHelp(""), std::runtime_error);
}

TEST(HelpPagesRoff, Escapes) {
    struct Case {
        const char* Text;
        const char* Roff;
    };
    const Case cases[] = {
        {"--help", "\\-\\-help"},
        {"-C VERZ oder -CVERZ", "\\-C VERZ oder \\-CVERZ"},
        {"UTF-8-Text und PLL-Frequenz", "UTF-8-Text und PLL-Frequenz"},
        {"(siehe -C)", "(siehe \\-C)"},
        {"„--x“", "„\\-\\-x“"},
        {"a\\b", "a\\eb"},
        {".beginnt mit Punkt", "\\&.beginnt mit Punkt"},
        {"'beginnt mit Apostroph", "\\&'beginnt mit Apostroph"},
        {"mitten . und ' bleiben", "mitten . und ' bleiben"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeRoff(c.Text), c.Roff) << c.Text;
    }
}

TEST(HelpPagesRoff, ManPageSectionsInOrder) {
    ManPageInfo info;
    info.Program = "prog";
    info.Section = "1";
    info.Summary = "tut etwas";
    info.VersionLine = "prog 1.2.3";
    info.Date = "2026-12-13";
    info.Manual = "Benutzerbefehle";
    info.Include = "[DATEIEN]\n.TP\n.I x\neine Datei\n[SIEHE AUCH]\n.BR y (1)\n";
    const std::string page = MakeManPage(ParseHelp(kHelp), info);

    const char* inOrder[] = {
        ".TH \"PROG\" \"1\" \"2026-12-13\" \"prog 1.2.3\" \"Benutzerbefehle\"\n",
        ".SH BEZEICHNUNG\nprog \\- tut etwas\n",
        ".SH ÜBERSICHT\n\\fBprog\\fR [\\fIOPTIONEN\\fR]\n.br\n"
        "\\fBprog\\fR \\fBlies\\fR \\fIDATEI\\fR [\\fIOPTIONEN\\fR]\n",
        ".SH BESCHREIBUNG\n.PP\nOhne Befehl: tut etwas. Eine Zeile mit \\-x am Anfang\n",
        // The first block that lists options opens OPTIONEN.
        ".SH OPTIONEN\n.SS \"Dateien\"\n.TP\n\\fB\\-C\\fR \\fIVERZ\\fR\nArbeitsverzeichnis",
        ".TP\n\\fB\\-o\\fR, \\fB\\-\\-ausgabe\\fR=\\fIDATEI\\fR\nAusgabe\n",
        ".TP\n\\fIORDNER\\fR\nein Operand\n.PP\nEin eingerückter Absatz",
        ".SS \"Schalter\"\n",
        ".PP\nWerte als \\-\\-opt=WERT.\n",
        ".SH RÜCKGABEWERT\n.TP\n\\fB0\\fR\nErfolg\n.TP\n\\fB2\\fR\nfalscher Aufruf, über\n"
        "zwei Zeilen\n",
        ".SH \"DATEIEN\"\n.TP\n.I x\neine Datei\n.SH \"SIEHE AUCH\"\n.BR y (1)\n",
    };
    std::size_t position = 0;
    for (const char* part : inOrder) {
        const std::size_t found = page.find(part, position);
        ASSERT_NE(found, std::string::npos) << "missing after " << position << ":\n"
                                            << part << "\nin:\n"
                                            << page;
        position = found + 1;
    }
    EXPECT_TRUE(page.starts_with(".\\\" -*- coding: UTF-8 -*-\n"));
    EXPECT_EQ(page.find("\n\n"), std::string::npos) << "a blank line is a roff paragraph break";
}

TEST(HelpPagesCompletion, FillsTheLists) {
    const ParsedHelp help = ParseHelp(kHelp);
    const std::string filled =
        FillCompletion(help,
                       "o=\"@OPTIONS@\"\nf=\" @FILE_OPTIONS@ \"\nd=\" @DIRECTORY_OPTIONS@ \"\n"
                       "v=\" @VALUE_OPTIONS@ \"\nc=\"@COMMANDS@\"\nbleibt: ${a[@]} user@host @x\n");
    EXPECT_EQ(filled,
              "o=\"-C --vorlage -o --ausgabe --zahl --lang-ohne-beschreibung -n --trocken\"\n"
              "f=\" --vorlage -o --ausgabe \"\n"
              "d=\" -C \"\n"
              "v=\" --zahl --lang-ohne-beschreibung \"\n"
              "c=\"lies\"\n"
              "bleibt: ${a[@]} user@host @x\n");
    EXPECT_THROW(FillCompletion(help, "@UNBEKANNT@"), std::runtime_error);
}

}  // namespace
}  // namespace help_pages
