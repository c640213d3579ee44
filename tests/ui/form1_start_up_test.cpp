// Start-up: the stored texts in the fields with their rules applied, only "Ende" enabled, and a
// start-up failure that ends the program before the window is shown.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>

#include "core/settings_file.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "ui/field_text.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

class Form1StartUpTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { UseFusionStyle(); }

    void startUpPutsTheStoredTextsIntoTheFields_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<double>("reference");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("ident");
        auto row = [](const char* name, const QByteArray& settings, double reference,
                      const char* frequency, const char* correction, const char* ident) {
            QTest::newRow(name) << settings << reference << QString::fromUtf8(frequency)
                                << QString::fromUtf8(correction) << QString::fromUtf8(ident);
        };
        row("sample", SampleSettings(), 25, "144.3", "1.000", "VVV TEST");
        row("clamped high", SettingsBytes(" 27.5 ", "300", "1.5", "DL0ABC"), 27.5, "200.0", "1.11",
            "DL0ABC");
        row("clamped low", SettingsBytes(" 25 ", "0.1", "0.5", "E"), 25, "0.313", "0.99", "E");
        row("commas", SettingsBytes(" 25 ", "12,5", "1,05", "A, B"), 25, "12.", "1.", "A, B");
        row("empty texts", SettingsBytes(" 25 ", "", "", ""), 25, "", "", "");
        row("not a number, LF ends, extra lines", "Referenz\n144.3\n1.000\nVVV\nmehr\n", 0, "144.3",
            "1.000", "VVV");
        row("CR ends, no final line end", " 10 \r7,2\r0.995\rTEST", 10, "7.", "0.995", "TEST");
    }

    void startUpPutsTheStoredTextsIntoTheFields() {
        QFETCH(QByteArray, settings);
        QFETCH(double, reference);
        QFETCH(QString, frequency);
        QFETCH(QString, correction);
        QFETCH(QString, ident);
        WorkingDirectory directory;
        directory.Write(kSettingsFileName, settings);
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(form != nullptr);
        QVERIFY(messages.Messages.isEmpty());
        QCOMPARE(form->State.ReferenceFrequency, reference);
        QCOMPARE(form->Text2->text(), frequency);
        QCOMPARE(form->Text3->text(), correction);
        QCOMPARE(QString::fromStdString(ReadFieldText(form->Text5)), ident);
        QCOMPARE(form->Text4->text(), QStringLiteral("aus"));
        QCOMPARE(form->Text1->toPlainText(), QString());
        // Only "Ende" is enabled, even though the stored texts enabled two buttons on the way.
        QCOMPARE(EnabledButtons(*form), (ButtonStates{}));
        QCOMPARE(Greens(*form), (GreenFaces{false, false, false}));
        QCOMPARE(form->State.OutputFrequency, 144.3);
        QVERIFY(!form->State.IdentStatus);  // the status field reads "aus"
        QCOMPARE(form->State.ExternalKeying, false);
        QVERIFY(form->State.TemplateLines == ReadTemplate(directory.StdPath() / kTemplateFileName));
        MorseTableEntries table;
        BuildMorseTable(table);
        QVERIFY(form->State.MorseTable == table);
        QVERIFY(form->State.MorseBytes.empty());
        QVERIFY(form->State.MorseUnits.Bits.empty());
        QVERIFY(!form->State.Synthesizer);
    }

    void startUpFailureEndsBeforeTheWindowIsShown_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // empty: the file is missing
        auto row = [](const char* name, const char* file, const QByteArray& content) {
            QTest::newRow(name) << QString::fromLatin1(file) << content;
        };
        row("init.txt missing", kSettingsFileName, QByteArray());
        row("init.txt of three lines", kSettingsFileName, " 25 \r\n144.3\r\n1\r\n");
        row("template missing", kTemplateFileName, QByteArray());
        row("template without its last record", kTemplateFileName, ShortenedTemplate());
    }

    void startUpFailureEndsBeforeTheWindowIsShown() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        WorkingDirectory directory;
        if (content.isEmpty()) {
            directory.Remove(file);
        } else {
            directory.Write(file, content);
        }
        const QStringList before = directory.Snapshot();
        RecordingPresenter messages;
        QCOMPARE(StartWindow(directory, messages), nullptr);
        QCOMPARE(messages.Messages.size(), 1);
        // The message names the file and the directory it was looked for in.
        QVERIFY2(messages.Messages.front().contains(directory.FilePath(file)),
                 qPrintable(messages.Messages.front()));
        QCOMPARE(messages.Owners.front(), nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(),
                             QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return w->isVisible(); }));
        QCOMPARE(directory.Snapshot(), before);
    }
};

QTEST_MAIN(Form1StartUpTest)
#include "form1_start_up_test.moc"
