// The help document as --help lays it out, the man page made from it, roff escapes and the
// completion lists.
#include "help_pages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace help_pages {
namespace {

using wendalux::ExitStatusPiece;
using wendalux::HelpDocument;
using wendalux::IndentedParagraph;
using wendalux::OperandPiece;
using wendalux::OptionPiece;
using wendalux::OptionSpec;
using wendalux::Paragraph;

constexpr OptionSpec kOptions[] = {
    {"", 'C', "VERZ"},    {"--vorlage", 0, "DATEI"}, {"--ausgabe", 'o', "DATEI"},
    {"--zahl", 0, "MHZ"}, {"--trocken", 'n', ""},
};

// A help with every kind of piece both programs use.
HelpDocument Document() {
    HelpDocument help;
    help.Usage = {"prog [OPTIONEN]", "prog lies DATEI [OPTIONEN]"};
    help.Sections.push_back({"",
                             {Paragraph("Ohne Befehl: tut etwas. Eine Zeile mit -x am Anfang\n"
                                        "eines Wortes und UTF-8-Text.")}});
    help.Sections.push_back(
        {"Dateien",
         {OptionPiece(kOptions[0], "Arbeitsordner; relative\nPfade gelten darin"),
          OptionPiece(kOptions[2], "Ausgabe"), OperandPiece("ORDNER", "ein Operand"),
          IndentedParagraph("Ein eingerückter Absatz nach der Liste,\n"
                            "über zwei Zeilen.")}});
    help.Sections.push_back({"Schalter",
                             {OptionPiece(kOptions[4], "nichts schreiben"),
                              OptionPiece({"--", 0, ""}, "beendet die Optionen")}});
    help.Sections.push_back({"", {Paragraph("Werte als --opt=WERT.")}});
    help.Sections.push_back(
        {"Rückgabewerte",
         {ExitStatusPiece(0, "Erfolg"), ExitStatusPiece(2, "falscher Aufruf, über\nzwei Zeilen")}});
    return help;
}

TEST(HelpDocumentText, LaysOutTheGnuHelp) {
    EXPECT_EQ(wendalux::RenderHelpText(Document()), R"(Aufruf: prog [OPTIONEN]
        prog lies DATEI [OPTIONEN]

Ohne Befehl: tut etwas. Eine Zeile mit -x am Anfang
eines Wortes und UTF-8-Text.

Dateien:
  -C VERZ               Arbeitsordner; relative
                        Pfade gelten darin
  -o, --ausgabe DATEI   Ausgabe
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
)");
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
    const std::string page = MakeManPage(Document(), info);

    const char* inOrder[] = {
        ".TH \"PROG\" \"1\" \"2026-12-13\" \"prog 1.2.3\" \"Benutzerbefehle\"\n",
        ".SH BEZEICHNUNG\nprog \\- tut etwas\n",
        ".SH ÜBERSICHT\n\\fBprog\\fR [\\fIOPTIONEN\\fR]\n.br\n"
        "\\fBprog\\fR \\fBlies\\fR \\fIDATEI\\fR [\\fIOPTIONEN\\fR]\n",
        ".SH BESCHREIBUNG\n.PP\nOhne Befehl: tut etwas. Eine Zeile mit \\-x am Anfang\n",
        // The first block that lists options opens OPTIONEN.
        ".SH OPTIONEN\n.SS \"Dateien\"\n.TP\n\\fB\\-C\\fR \\fIVERZ\\fR\nArbeitsordner",
        ".TP\n\\fB\\-o\\fR, \\fB\\-\\-ausgabe\\fR \\fIDATEI\\fR\nAusgabe\n",
        ".TP\n\\fIORDNER\\fR\nein Operand\n.PP\nEin eingerückter Absatz",
        ".SS \"Schalter\"\n.TP\n\\fB\\-n\\fR, \\fB\\-\\-trocken\\fR\nnichts schreiben\n",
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
    const CompletionCommand commands[] = {
        {"lies", ValueKind::File}, {"neu", ValueKind::Directory}, {"rechne", ValueKind::Other}};
    const std::string filled =
        FillCompletion(kOptions, commands,
                       "o=\"@OPTIONS@\"\nf=\" @FILE_OPTIONS@ \"\nd=\" @DIRECTORY_OPTIONS@ \"\n"
                       "v=\" @VALUE_OPTIONS@ \"\nc=\"@COMMANDS@\"\nfc=\" @FILE_COMMANDS@ \"\n"
                       "dc=\" @DIRECTORY_COMMANDS@ \"\nbleibt: ${a[@]} user@host @x\n");
    EXPECT_EQ(filled,
              "o=\"-C --vorlage -o --ausgabe --zahl -n --trocken\"\n"
              "f=\" --vorlage -o --ausgabe \"\n"
              "d=\" -C \"\n"
              "v=\" --zahl \"\n"
              "c=\"lies neu rechne\"\n"
              "fc=\" lies \"\n"
              "dc=\" neu \"\n"
              "bleibt: ${a[@]} user@host @x\n");
    EXPECT_THROW(FillCompletion(kOptions, commands, "@UNBEKANNT@"), std::runtime_error);
}

}  // namespace
}  // namespace help_pages
