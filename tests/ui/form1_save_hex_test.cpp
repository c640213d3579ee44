// "save HEX": the usual course writes the core's file for the same inputs, the file matches the
// screen or nothing is written, the template is patched as it was read, and write failures leave
// everything as it was.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cerrno>

#include "core/write_faults.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "hexgen/template_layout.h"
#include "ui/field_text.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

class Form1SaveHexTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { UseFusionStyle(); }

    void init() { SetWriteFaultInjection({}); }
    void cleanup() { SetWriteFaultInjection({}); }

    void usualCourseWritesTheCoresHexFile_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<double>("outputFrequency");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<bool>("externalKey");
        auto row = [](const char* name, const char* frequency, double outputFrequency,
                      const char* correction, const char* ident, bool externalKey) {
            QTest::newRow(name) << QString::fromLatin1(frequency) << outputFrequency
                                << QString::fromLatin1(correction) << QString::fromLatin1(ident)
                                << externalKey;
        };
        row("144.3 MHz with identification", "144.3", 144.3, "1.000", "VVV TEST", false);
        row("10,1 MHz typed with a comma, external key", "10,1", 10.1, "1.000", "", true);
        row("0.2 MHz clamped, factor 0.99, two-line identification", "0.2", 0.313, "0.99",
            "DL0ABC\nJO62QM", false);
        row("250 MHz clamped, factor 1.11", "250", 200, "1.11", "E", false);
    }

    void usualCourseWritesTheCoresHexFile() {
        QFETCH(QString, frequency);
        QFETCH(double, outputFrequency);
        QFETCH(QString, correction);
        QFETCH(QString, ident);
        QFETCH(bool, externalKey);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, frequency);
        Retype(form->Text3, correction);
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        if (externalKey) {
            QTest::mouseClick(form->Command2, Qt::LeftButton);
        } else {
            form->Text5->setFocus();
            form->Text5->selectAll();
            QTest::keyClick(form->Text5, Qt::Key_Delete);
            for (const QString& line : ident.split(QLatin1Char('\n'))) {
                if (form->Text5->toPlainText().size() > 0) {
                    QTest::keyClick(form->Text5, Qt::Key_Return);
                }
                QTest::keyClicks(form->Text5, line);
            }
            QTest::mouseClick(form->Command9, Qt::LeftButton);
        }
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
        QCOMPARE(form->State.OutputFrequency, outputFrequency);

        const std::string expected =
            CoreHexFile(directory.StdPath(), form->Text3->text().toStdString(), outputFrequency,
                        CrLfFromFieldText(ident), externalKey);
        QCOMPARE(directory.Read("Wendalux.hex"), Bytes(expected));
        // The output box shows the synthesizer records joined without separator, then the file
        // written with its whole path and what the beacon transmits.
        bool allCrLf = false;
        const std::vector<std::string> lines = SplitCrLfLines(expected, allCrLf);
        QVERIFY(allCrLf);
        QCOMPARE(lines.size(), std::size_t{kTemplateRecordCount});
        std::string shown;
        for (int record = kFirstSynthesizerRecord; record <= kLastSynthesizerRecord; ++record) {
            shown += lines[static_cast<std::size_t>(record - 1)];
        }
        shown += "\nAusgabe: " + (directory.StdPath() / "Wendalux.hex").string() + " geschrieben";
        shown +=
            externalKey
                ? "\nSendet: externe Tastung über MCLR (die Bake folgt der Taste, ohne Kennung)"
                : "\nSendet: Kennung und Träger";
        QCOMPARE(form->Text1->toPlainText(), QString::fromStdString(shown));
        QCOMPARE(HexFileBytes(form->State.TemplateLines), expected);
    }

    // "save HEX" disables itself while it has the focus: the focus goes to "Ende", never on to
    // a field, so that a key typed next changes nothing (the status field once took it and
    // switched the identification off without a word).
    void aKeyTypedAfterSaveHexChangesNoField_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("space bar on the focused button") << true;
        QTest::newRow("mouse click") << false;
    }

    void aKeyTypedAfterSaveHexChangesNoField() {
        QFETCH(bool, byKeyboard);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(ShowActive(*form));
        Retype(form->Text2, QStringLiteral("10.1"));
        Retype(form->Text5, QStringLiteral("VVV"));
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        form->Command1->setFocus(Qt::TabFocusReason);
        if (byKeyboard) {
            QTest::keyClick(form->Command1, Qt::Key_Space);
        } else {
            QTest::mouseClick(form->Command1, Qt::LeftButton);
        }
        QVERIFY(directory.Exists(QStringLiteral("Wendalux.hex")));
        QVERIFY(!form->Command1->isEnabled());
        QCOMPARE(QApplication::focusWidget(), form->Command3);

        const QStringList fields = {form->Text2->text(), form->Text3->text(), form->Text4->text(),
                                    form->Text5->toPlainText()};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
        QCOMPARE((QStringList{form->Text2->text(), form->Text3->text(), form->Text4->text(),
                              form->Text5->toPlainText()}),
                 fields);
        QVERIFY(form->State.IdentStatus);
        QVERIFY(messages.Messages.isEmpty());
    }

    void secondSaveHexWritesACorrectFile() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, QStringLiteral("144.3"));
        form->Command6_Click();
        form->Command2_Click();
        form->Command1_Click();
        const QByteArray first = directory.Read("Wendalux.hex");
        QVERIFY(form->Command2->isEnabled());
        form->Command2_Click();
        QVERIFY(form->Command1->isEnabled());
        directory.Remove("Wendalux.hex");
        form->Command1_Click();
        QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
        QCOMPARE(directory.Read("Wendalux.hex"), first);
        QCOMPARE(directory.Read("Wendalux.hex"),
                 Bytes(CoreHexFile(directory.StdPath(), "1.000", 144.3, "", true)));
    }

    void saveHexRefusesAfterAChangeUntilRecomputed_data() {
        QTest::addColumn<bool>("externalKey");  // "externe Morsetaste" after "Morsecode berechnen"
        QTest::addColumn<QString>("field");     // Text2, Text3 or Text5
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QStringList>("mentions");  // empty: no refusal
        QTest::addColumn<QString>("recompute");     // the button the message names
        auto row = [](const char* name, bool externalKey, const char* field, const char* changed,
                      const QStringList& mentions, const char* recompute) {
            QTest::newRow(name) << externalKey << QString::fromLatin1(field)
                                << QString::fromUtf8(changed) << mentions
                                << QString::fromLatin1(recompute);
        };
        row("frequency 10.1 to 145", false, "Text2", "145",
            {"Frequenz", "10.1 → 145 MHz", "„Frequenzdaten berechnen“ erneut"}, "Command6");
        row("frequency typed 0.2, the click reads 0.313", false, "Text2", "0.2",
            {"10.1 → 0.313 MHz", "„Frequenzdaten berechnen“ erneut"}, "Command6");
        row("factor 1.000 to 1.05", false, "Text3", "1.05",
            {"Korrekturfaktor", "(1 → 1.05)", "„Frequenzdaten berechnen“ erneut"}, "Command6");
        row("factor typed 0.5, the click reads 0.99", false, "Text3", "0.5", {"(1 → 0.99)"},
            "Command6");
        row("identification VVV to VVV TEST", false, "Text5", "VVV TEST",
            {"Kennungstext", "„VVV“ → „VVV TEST“", "„Morsecode berechnen“ erneut"}, "Command9");
        row("identification changed, but external keying", true, "Text5", "VVV TEST", {}, "");
        row("frequency 10.10 reads as 10.1", false, "Text2", "10.10", {}, "");
        row("factor 1 reads as 1.000", false, "Text3", "1", {}, "");
        row("identification vvv encodes as VVV", false, "Text5", "vvv", {}, "");
    }

    void saveHexRefusesAfterAChangeUntilRecomputed() {
        QFETCH(bool, externalKey);
        QFETCH(QString, field);
        QFETCH(QString, changed);
        QFETCH(QStringList, mentions);
        QFETCH(QString, recompute);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, QStringLiteral("10.1"));
        form->Command6_Click();
        Retype(form->Text5, QStringLiteral("VVV"));
        form->Command9_Click();
        if (externalKey) {
            form->Command2_Click();
        }
        if (field == "Text2") {
            Retype(form->Text2, changed);
        } else if (field == "Text3") {
            Retype(form->Text3, changed);
        } else {
            Retype(form->Text5, changed);
        }
        const QStringList files = directory.Snapshot();
        const GeneratorState before = form->State;
        const QString output = form->Text1->toPlainText();

        QTest::mouseClick(form->Command1, Qt::LeftButton);

        if (mentions.isEmpty()) {
            QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
            QVERIFY(directory.Exists("Wendalux.hex"));
            return;
        }
        QCOMPARE(messages.Messages.size(), 1);
        for (const QString& part : mentions) {
            QVERIFY2(messages.Messages.front().contains(part),
                     qPrintable(messages.Messages.front()));
        }
        QVERIFY2(messages.Messages.front().contains(directory.FilePath("Wendalux.hex")),
                 qPrintable(messages.Messages.front()));
        QCOMPARE(messages.Owners.front(), form.get());
        // Nothing written, nothing else changed; the buttons stay as they were.
        QCOMPARE(directory.Snapshot(), files);
        QCOMPARE(form->Text1->toPlainText(), output);
        QCOMPARE(
            EnabledButtons(*form),
            (ButtonStates{
                .Command6 = true, .Command9 = true, .Command2 = externalKey, .Command1 = true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, true, externalKey}));
        QVERIFY(form->State.TemplateLines == before.TemplateLines);
        QCOMPARE(form->State.MorseBytes, before.MorseBytes);
        QCOMPARE(form->State.Synthesizer->P1, before.Synthesizer->P1);

        // After the named button the same "save HEX" writes the file of the screen.
        QTest::mouseClick(recompute == "Command6" ? form->Command6 : form->Command9,
                          Qt::LeftButton);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(messages.Messages.size(), 1);
        QCOMPARE(
            directory.Read("Wendalux.hex"),
            Bytes(CoreHexFile(directory.StdPath(), form->Text3->text().toStdString(),
                              form->State.OutputFrequency, ReadFieldText(form->Text5), false)));
    }

    void saveHexNamesEveryChangeAndAnIdentificationNeverEncoded() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, QStringLiteral("10.1"));
        form->Command6_Click();
        Retype(form->Text4, QStringLiteral("ein"));  // switched on by hand, nothing encoded
        Retype(form->Text2, QStringLiteral("145"));
        Retype(form->Text3, QStringLiteral("1.05"));
        form->Command1_Click();
        QCOMPARE(messages.Messages.size(), 1);
        const QString& message = messages.Messages.front();
        for (const char* part :
             {"10.1 → 145 MHz", "(1 → 1.05)", "„VVV TEST“ ist noch nicht kodiert",
              "„Morsecode berechnen“ drücken"}) {
            QVERIFY2(message.contains(QString::fromUtf8(part)), qPrintable(message));
        }
        QVERIFY(!directory.Exists("Wendalux.hex"));
        // Both buttons it names can be pressed.
        QVERIFY(form->Command6->isEnabled());
        QVERIFY(form->Command9->isEnabled());
    }

    // A refusal that names a button makes it available: the identification switched on by hand
    // before anything was encoded names "Morsecode berechnen", which no edit of the
    // identification has enabled yet.
    void aRefusalNeverNamesADisabledButton() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, QStringLiteral("10.1"));
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        Retype(form->Text4, QStringLiteral("ein"));
        QCOMPARE(EnabledButtons(*form), (ButtonStates{.Command6 = true, .Command1 = true}));

        QTest::mouseClick(form->Command1, Qt::LeftButton);

        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages.front().contains(QString::fromUtf8("„Morsecode berechnen“")),
                 qPrintable(messages.Messages.front()));
        QVERIFY(!directory.Exists("Wendalux.hex"));
        QCOMPARE(EnabledButtons(*form),
                 (ButtonStates{.Command6 = true, .Command9 = true, .Command1 = true}));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(messages.Messages.size(), 1);
        QCOMPARE(directory.Read("Wendalux.hex"),
                 Bytes(CoreHexFile(directory.StdPath(), "1.000", 10.1, "VVV TEST", false)));
    }

    void saveHexPatchesTheTemplateAsRead_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("template replaced") << "replaced";
        QTest::newRow("template removed") << "removed";
        QTest::newRow("template without its last record") << "cut";
    }

    void saveHexPatchesTheTemplateAsRead() {
        QFETCH(QString, change);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        const TemplateRecords asRead = ReadTemplate(directory.StdPath() / "Wendalux.txt");
        Retype(form->Text2, QStringLiteral("144.3"));
        form->Command6_Click();
        if (change == "replaced") {
            directory.Write("Wendalux.txt", OtherTemplate());
        } else if (change == "removed") {
            directory.Remove("Wendalux.txt");
        } else {
            directory.Write("Wendalux.txt", ShortenedTemplate());
        }
        ReplaceFieldText(form->Text5, "VVV");
        form->Command9_Click();
        form->Command1_Click();
        QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
        const std::string withIdent =
            CoreHexFile(directory.StdPath(), asRead, "1.000", 144.3, "VVV", false);
        QCOMPARE(directory.Read("Wendalux.hex"), Bytes(withIdent));
        QCOMPARE(HexFileBytes(form->State.TemplateLines), withIdent);
        QVERIFY(form->State.TemplateAsRead == asRead);

        // A second save after "externe Morsetaste" patches the same records again.
        form->Command2_Click();
        form->Command1_Click();
        QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
        // The identification table keeps VVV; its switch is off.
        const ImageInputs keyed{25, 1, 144.3, "VVV", false, true};
        const std::string keyedFile = HexFileBytes(
            GenerateImage(keyed, asRead, directory.StdPath() / "Wendalux.txt").Records);
        QCOMPARE(directory.Read("Wendalux.hex"), Bytes(keyedFile));

        // "Frequenzdaten berechnen" reads the file as it is now.
        Retype(form->Text2, QStringLiteral("144.3"));
        const bool readable = change == "replaced";
        form->Command6_Click();
        QCOMPARE(messages.Messages.size(), readable ? 0 : 1);
        if (readable) {
            form->Command1_Click();
            const std::string fromNewFile = HexFileBytes(
                GenerateImage(keyed, ReadTemplate(directory.StdPath() / "Wendalux.txt"),
                              directory.StdPath() / "Wendalux.txt")
                    .Records);
            QCOMPARE(directory.Read("Wendalux.hex"), Bytes(fromNewFile));
            QVERIFY(fromNewFile != keyedFile);
            QVERIFY(form->State.TemplateAsRead != asRead);
        } else {
            QVERIFY(messages.Messages.front().contains(directory.FilePath("Wendalux.txt")));
            QVERIFY(form->State.TemplateAsRead == asRead);
        }
    }

    void saveHexFailures_data() {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("mentions");
        auto row = [](const char* name, const char* breakage, const char* mentions) {
            QTest::newRow(name) << QString::fromLatin1(breakage) << QString::fromLatin1(mentions);
        };
        row("Wendalux.hex is a directory", "hex directory", kHexFileName);
        row("disk full while writing", "disk full", kHexFileName);
        row("template without its placeholder", "placeholder", kTemplateFileName);
    }

    void saveHexFailures() {
        QFETCH(QString, breakage);
        QFETCH(QString, mentions);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        if (breakage == "placeholder") {
            // Read by "Frequenzdaten berechnen", which checks no placeholder. The first
            // synthesizer record begins with a placeholder.
            QByteArray broken = SampleTemplate();
            const qsizetype record = broken.indexOf(":10032000FF0C");
            QVERIFY(record > 0);
            broken.replace(record + static_cast<qsizetype>(kRecordDataStart),
                           static_cast<qsizetype>(kWordChars), "FE0C");
            directory.Write("Wendalux.txt", broken);
        }
        Retype(form->Text2, QStringLiteral("144.3"));
        form->Command6_Click();
        ReplaceFieldText(form->Text5, "VVV");
        form->Command9_Click();
        if (breakage == "hex directory") {
            QVERIFY(QDir(directory.Path()).mkpath("Wendalux.hex/inhalt"));
        } else if (breakage == "disk full") {
            SetWriteFaultInjection({2, ENOSPC});
        }
        const QStringList files = directory.Snapshot();
        const GeneratorState before = form->State;
        const ButtonStates buttons = EnabledButtons(*form);
        const QString output = form->Text1->toPlainText();

        QTest::mouseClick(form->Command1, Qt::LeftButton);

        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages.front().contains(directory.FilePath(mentions)),
                 qPrintable(messages.Messages.front()));
        QVERIFY(form->isVisible());
        QCOMPARE(directory.Snapshot(), files);
        QCOMPARE(EnabledButtons(*form), buttons);
        QCOMPARE(form->Text1->toPlainText(), output);
        QVERIFY(form->State.TemplateLines == before.TemplateLines);
        QCOMPARE(form->State.MorseBytes, before.MorseBytes);
    }
};

QTEST_MAIN(Form1SaveHexTest)
#include "form1_save_hex_test.moc"
