// The window's behaviour driven through its real controls: start-up, the typing rules, the
// button steps, the usual course to Wendalux.hex, refusals and failures, "Ende" and the close box.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/write_faults.h"
#include "core/number_parser.h"
#include "core/settings_file.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/patcher.h"
#include "hexgen/synthesizer.h"
#include "ui/field_text.h"
#include "ui/form1.h"
#include "ui/frequency_summary.h"
#include "ui/step_button.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test;

namespace {

using ButtonStates = QList<bool>;  // Command6, Command9, Command2, Command1, Command3

ButtonStates EnabledButtons(const Form1& form) {
    return {form.Command6->isEnabled(), form.Command9->isEnabled(), form.Command2->isEnabled(),
            form.Command1->isEnabled(), form.Command3->isEnabled()};
}

using GreenFaces = QList<bool>;  // Command6, Command9, Command2

GreenFaces Greens(const Form1& form) {
    GreenFaces faces;
    for (StepButton* button : {form.Command6, form.Command9, form.Command2}) {
        const bool marked = button->FaceColor() == QColor(0, 255, 0);
        if (marked != FacePaintedGreen(button)) {
            qFatal("%s: face colour and painted face disagree", qPrintable(button->text()));
        }
        faces.append(marked);
    }
    return faces;
}

// Clears a single-line field and types text key by key, as a user would.
void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void Retype(QPlainTextEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// What the core alone makes of the same inputs and template records.
std::string CoreHexFile(const std::filesystem::path& directory, const TemplateRecords& records,
                        const std::string& correctionText, double outputFrequency,
                        const std::string& ident, bool externalKeying) {
    ImageInputs inputs;
    inputs.ReferenceFrequency = LoadSettings(directory / "init.txt").ReferenceFrequency;
    inputs.CorrectionFactor = ParseNumber(correctionText);
    inputs.OutputFrequency = outputFrequency;
    inputs.IdentText = externalKeying ? std::string() : ident;
    inputs.IdentEnabled = !externalKeying;
    inputs.ExternalKeying = externalKeying;
    return HexFileBytes(GenerateImage(inputs, records, directory / "Wendalux.txt").Records);
}

TemplateRecords ReadRecords(const std::filesystem::path& templatePath) {
    return ReadTemplate(templatePath);
}

// The same from the template file as it is now: the reference file for the usual course.
std::string CoreHexFile(const std::filesystem::path& directory, const std::string& correctionText,
                        double outputFrequency, const std::string& ident, bool externalKeying) {
    return CoreHexFile(directory, ReadRecords(directory / "Wendalux.txt"), correctionText,
                       outputFrequency, ident, externalKeying);
}

// The sample template with other data bytes in record 20 (and its checksum): a different,
// valid template.
QByteArray OtherTemplate() {
    QList<QByteArray> lines = SampleTemplate().split('\n');
    std::string record = lines[19].trimmed().toStdString();
    record.replace(9, 4, "ABCD");
    UpdateRecordChecksum(record);
    lines[19] = QByteArray::fromStdString(record) + "\r";
    return lines.join('\n');
}

// Shows the window and makes it the active one, so that focus moves as for a user.
bool ShowActive(Form1& form) {
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

class Form1BehaviourTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void init() { SetWriteFaultInjection({}); }
    void cleanup() { SetWriteFaultInjection({}); }

    // ---- start-up -------------------------------------------------------------------------

    void startUpPutsTheStoredTextsIntoTheFields_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<double>("reference");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("ident");
        QTest::newRow("sample") << SampleSettings() << 25.0 << "144.3"
                                << "1.000"
                                << "VVV TEST";
        QTest::newRow("clamped high")
            << SettingsBytes(" 27.5 ", "300", "1.5", "DL0ABC") << 27.5 << "200.0"
            << "1.11"
            << "DL0ABC";
        QTest::newRow("clamped low") << SettingsBytes(" 25 ", "0.1", "0.5", "E") << 25.0 << "0.313"
                                     << "0.99"
                                     << "E";
        QTest::newRow("commas") << SettingsBytes(" 25 ", "12,5", "1,05", "A, B") << 25.0 << "12."
                                << "1."
                                << "A, B";
        QTest::newRow("empty texts") << SettingsBytes(" 25 ", "", "", "") << 25.0 << ""
                                     << ""
                                     << "";
        QTest::newRow("not a number, LF ends, extra lines")
            << QByteArray("Referenz\n144.3\n1.000\nVVV\nmehr\n") << 0.0 << "144.3"
            << "1.000"
            << "VVV";
        QTest::newRow("CR ends, no final line end")
            << QByteArray(" 10 \r7,2\r0.995\rTEST") << 10.0 << "7."
            << "0.995"
            << "TEST";
    }

    void startUpPutsTheStoredTextsIntoTheFields() {
        QFETCH(QByteArray, settings);
        QFETCH(double, reference);
        QFETCH(QString, frequency);
        QFETCH(QString, correction);
        QFETCH(QString, ident);
        WorkingDirectory directory;
        directory.Write("init.txt", settings);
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
        QCOMPARE(EnabledButtons(*form), (ButtonStates{false, false, false, false, true}));
        QCOMPARE(Greens(*form), (GreenFaces{false, false, false}));
        QCOMPARE(form->State.OutputFrequency, 144.3);
        QCOMPARE(form->State.IdentStatus, std::string("aus"));
        QCOMPARE(form->State.ExternalKeying, false);
        QVERIFY(form->State.TemplateLines == ReadTemplate(directory.StdPath() / "Wendalux.txt"));
        MorseTableEntries table;
        BuildMorseTable(table);
        QVERIFY(form->State.MorseTable == table);
        QVERIFY(form->State.MorseHex == MorseHexArray{});
        QCOMPARE(form->State.P1, 0.0);
        QCOMPARE(form->State.RDividerCode, std::string());
    }

    void startUpFailureEndsBeforeTheWindowIsShown_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // empty: the file is missing
        QTest::newRow("init.txt missing") << "init.txt" << QByteArray();
        QTest::newRow("init.txt of three lines")
            << "init.txt" << QByteArray(" 25 \r\n144.3\r\n1\r\n");
        QTest::newRow("template missing") << "Wendalux.txt" << QByteArray();
        QTest::newRow("template of 61 lines")
            << "Wendalux.txt" << SampleTemplate().left(SampleTemplate().lastIndexOf(":0000"));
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

    // ---- typing rules -----------------------------------------------------------------------

    // The comma rule and the upper bound at every keystroke; the lower bound waits until the
    // field is left, so that 0.35 can be typed through 0.3.
    void frequencyFieldRulesAtEveryKeystroke_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("texts");          // the field after each keystroke
        QTest::addColumn<QList<double>>("frequencies");  // OutputFrequency after each keystroke
        QTest::newRow("0.35 ends as typed")
            << "0.35" << QStringList{"0", "0.", "0.3", "0.35"} << QList<double>{0, 0, 0.3, 0.35};
        QTest::newRow("0.2 stays while typing")
            << "0.2" << QStringList{"0", "0.", "0.2"} << QList<double>{0, 0, 0.2};
        QTest::newRow("250 clamps down")
            << "250" << QStringList{"2", "25", "200.0"} << QList<double>{2, 25, 200};
        QTest::newRow("200 stands")
            << "200" << QStringList{"2", "20", "200"} << QList<double>{2, 20, 200};
        QTest::newRow("comma becomes a point")
            << "12,5" << QStringList{"1", "12", "12.", "12.5"} << QList<double>{1, 12, 12, 12.5};
        QTest::newRow("negative passes") << "-5" << QStringList{"-", "-5"} << QList<double>{0, -5};
    }

    void frequencyFieldRulesAtEveryKeystroke() {
        QFETCH(QString, typed);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, frequencies);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->Text2->setFocus();
        form->Text2->selectAll();
        QTest::keyClick(form->Text2, Qt::Key_Delete);
        // Clearing the field is a change too: empty, 0 MHz, and the button is enabled.
        QCOMPARE(form->Text2->text(), QString());
        QCOMPARE(form->State.OutputFrequency, 0.0);
        QVERIFY(form->Command6->isEnabled());
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(form->Text2, typed.at(i).toLatin1());
            QCOMPARE(form->Text2->text(), texts.at(i));
            QCOMPARE(form->State.OutputFrequency, frequencies.at(i));
        }
    }

    void pastedFrequencyKeepsWhatStandsBeforeTheComma() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        ReplaceFieldText(form->Text2, "12,5");
        QCOMPARE(form->Text2->text(), QStringLiteral("12."));
        QCOMPARE(form->State.OutputFrequency, 12.0);
        QVERIFY(form->Command6->isEnabled());
        ReplaceFieldText(form->Text2, "0.313");
        QCOMPARE(form->Text2->text(), QStringLiteral("0.313"));
        QCOMPARE(form->State.OutputFrequency, 0.313);
    }

    void correctionFieldRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keyByKey");  // typed, or pasted as a whole
        QTest::addColumn<QString>("shown");
        // Key by key the lower bound waits until the field is left.
        QTest::newRow("0.5 typed") << "0.5" << true << "0.5";
        QTest::newRow("0.995 typed") << "0.995" << true << "0.995";
        QTest::newRow("0.9 typed") << "0.9" << true << "0.9";
        QTest::newRow("2 typed") << "2" << true << "1.11";
        QTest::newRow("1.11 pasted stands") << "1.11" << false << "1.11";
        QTest::newRow("0.99 pasted stands") << "0.99" << false << "0.99";
        QTest::newRow("0.99 typed") << "0.99" << true << "0.99";
        QTest::newRow("1.2 typed") << "1.2" << true << "1.11";
        QTest::newRow("comma typed") << "1,05" << true << "1.05";
        QTest::newRow("comma pasted") << "1,05" << false << "1.";
        QTest::newRow("zero stands") << "0" << true << "0";
        QTest::newRow("negative stands") << "-2" << true << "-2";
        QTest::newRow("empty stays empty") << "" << true << "";
    }

    void correctionFieldRules() {
        QFETCH(QString, text);
        QFETCH(bool, keyByKey);
        QFETCH(QString, shown);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        const GeneratorState before = form->State;
        if (keyByKey) {
            Retype(form->Text3, text);
        } else {
            ReplaceFieldText(form->Text3, text.toStdString());
        }
        QCOMPARE(form->Text3->text(), shown);
        // The correction factor has no copy in the state and changes no button.
        QCOMPARE(EnabledButtons(*form), (ButtonStates{false, false, false, false, true}));
        QCOMPARE(form->State.OutputFrequency, before.OutputFrequency);
        QCOMPARE(form->State.CorrectedReference, before.CorrectedReference);
    }

    void lowerBoundWhenTheFieldIsLeft_data() {
        QTest::addColumn<QString>("field");  // Text2 or Text3
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");  // Return, focus, click
        QTest::addColumn<QString>("shown");
        QTest::newRow("0.2 MHz, Return") << "Text2"
                                         << "0.2"
                                         << "Return"
                                         << "0.313";
        QTest::newRow("0.2 MHz, focus to the factor") << "Text2"
                                                      << "0.2"
                                                      << "focus"
                                                      << "0.313";
        QTest::newRow("0.2 MHz, button") << "Text2"
                                         << "0.2"
                                         << "click"
                                         << "0.313";
        QTest::newRow("0.35 MHz, focus") << "Text2"
                                         << "0.35"
                                         << "focus"
                                         << "0.35";
        QTest::newRow("0 MHz passes") << "Text2"
                                      << "0"
                                      << "focus"
                                      << "0";
        QTest::newRow("factor 0.5, Return") << "Text3"
                                            << "0.5"
                                            << "Return"
                                            << "0.99";
        QTest::newRow("factor 0.9, focus") << "Text3"
                                           << "0.9"
                                           << "focus"
                                           << "0.99";
        QTest::newRow("factor 0.5, button") << "Text3"
                                            << "0.5"
                                            << "click"
                                            << "0.99";
        QTest::newRow("factor 0.995, button") << "Text3"
                                              << "0.995"
                                              << "click"
                                              << "0.995";
        QTest::newRow("empty factor passes") << "Text3"
                                             << ""
                                             << "Return"
                                             << "";
    }

    void lowerBoundWhenTheFieldIsLeft() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, shown);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(ShowActive(*form));
        Retype(form->Text2, QStringLiteral("144.3"));  // enables "Frequenzdaten berechnen"
        QLineEdit* edit = field == "Text2" ? form->Text2 : form->Text3;
        Retype(edit, typed);
        QCOMPARE(edit->text(), typed);  // not yet corrected
        if (leave == "Return") {
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), edit);
        } else if (leave == "focus") {
            (edit == form->Text2 ? form->Text3 : form->Text2)->setFocus();
        } else {
            QTest::mouseClick(form->Command6, Qt::LeftButton);
        }
        QCOMPARE(edit->text(), shown);
        const double frequency = ParseNumber(form->Text2->text().toStdString());
        QCOMPARE(form->State.OutputFrequency, frequency);
        if (leave == "click") {
            // The button computes with the corrected value.
            QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
            const SynthesizerData data =
                ComputeSynthesizer(25, ParseNumber(form->Text3->text().toStdString()), frequency);
            QCOMPARE(form->State.CorrectedReference, data.CorrectedReference);
            QCOMPARE(form->State.P1, data.P1);
            QCOMPARE(form->State.P2, data.P2);
        }
    }

    void statusFieldKeepsIdentStatusInStep_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("externalKeyStaysEnabled");
        QTest::newRow("ein disables the external key") << "ein" << false;
        QTest::newRow("EIN is not ein") << "EIN" << true;
        QTest::newRow("leading blank") << " ein" << true;
        QTest::newRow("aus") << "aus" << true;
    }

    void statusFieldKeepsIdentStatusInStep() {
        QFETCH(QString, typed);
        QFETCH(bool, externalKeyStaysEnabled);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->Command6_Click();
        QVERIFY(form->Command2->isEnabled());
        form->Text4->setFocus();
        form->Text4->selectAll();
        QTest::keyClick(form->Text4, Qt::Key_Delete);
        QCOMPARE(form->State.IdentStatus, std::string());
        for (const QChar c : typed) {
            QTest::keyClick(form->Text4, c.toLatin1());
            QCOMPARE(QString::fromStdString(form->State.IdentStatus), form->Text4->text());
        }
        QCOMPARE(form->Command2->isEnabled(), externalKeyStaysEnabled);
        // Typing "aus" afterwards never enables it again.
        Retype(form->Text4, QStringLiteral("aus"));
        QCOMPARE(form->Command2->isEnabled(), externalKeyStaysEnabled);
        QCOMPARE(form->State.IdentStatus, std::string("aus"));
    }

    void identificationEditEnablesMorseButton() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(!form->Command9->isEnabled());
        form->Text5->setFocus();
        form->Text5->selectAll();
        QTest::keyClick(form->Text5, Qt::Key_Delete);  // a change that leaves the field empty
        QVERIFY(form->Command9->isEnabled());
        QCOMPARE(form->Text5->toPlainText(), QString());
        form->Command9->setEnabled(false);
        QTest::keyClicks(form->Text5, QStringLiteral("VVV"));
        QVERIFY(form->Command9->isEnabled());
    }

    // ---- the buttons step by step -----------------------------------------------------------

    void buttonTableStepByStep() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const ButtonStates startUp{false, false, false, false, true};
        QCOMPARE(EnabledButtons(*form), startUp);

        // A click on a disabled button does nothing.
        QSignalSpy saveClicks(form->Command1, &QPushButton::clicked);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(saveClicks.count(), 0);
        QVERIFY(!directory.Exists("Wendalux.hex"));

        Retype(form->Text3, QStringLiteral("1.01"));
        QCOMPARE(EnabledButtons(*form), startUp);
        Retype(form->Text2, QStringLiteral("10.1"));
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, false, false, false, true}));

        QTest::mouseClick(form->Command6, Qt::LeftButton);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, false, true, true, true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, false, false}));
        QCOMPARE(form->Text1->toPlainText(),
                 FieldTextFromCrLf(FrequencySummary(ComputeSynthesizer(25, 1.01, 10.1), 10.1)));

        Retype(form->Text5, QStringLiteral("DL0ABC"));
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, true, true, true}));

        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
        QCOMPARE(form->State.IdentStatus, std::string("ein"));
        QCOMPARE(form->State.ExternalKeying, false);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, false, true, true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, true, false}));

        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QVERIFY(messages.Messages.isEmpty());
        QVERIFY(directory.Exists("Wendalux.hex"));
        QCOMPARE(EnabledButtons(*form), (ButtonStates{false, false, false, false, true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, true, false}));  // green stays green

        // Editing again makes the steps available again; the colours remain.
        Retype(form->Text2, QStringLiteral("144.3"));
        Retype(form->Text5, QStringLiteral("DL0ABC/B"));
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, false, false, true}));
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        // "Frequenzdaten berechnen" enables the external key even while the status reads "ein".
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, true, true, true}));

        // Second "Morsecode berechnen": the status already reads "ein", so nothing disables the
        // external key.
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, true, true, true}));

        // "externe Morsetaste" while the status reads "ein".
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(form->Text4->text(), QStringLiteral("aus"));
        QCOMPARE(form->State.IdentStatus, std::string("aus"));
        QCOMPARE(form->State.ExternalKeying, true);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, true, true, true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, true, true}));

        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{false, false, true, false, true}));
        // Through "externe Morsetaste" "save HEX" becomes available again.
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{false, false, true, true, true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, true, true}));
        QVERIFY(messages.Messages.isEmpty());
    }

    void morseWithEmptyIdentificationStillSwitchesTheStatus() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text5, QString());
        form->Text1->setPlainText(QStringLiteral("alt"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->Text1->toPlainText(), QString());
        QVERIFY(messages.Messages.isEmpty());
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
        QVERIFY(form->State.MorseHex == MorseHexArray{});
        QVERIFY(form->State.MorseBytes == MorseByteArray{});
    }

    void lineBreakInIdentificationAddsTwoGaps() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->Text5->setFocus();
        form->Text5->selectAll();
        QTest::keyClick(form->Text5, Qt::Key_Delete);
        QTest::keyClicks(form->Text5, QStringLiteral("E"));
        QTest::keyClick(form->Text5, Qt::Key_Return);
        QTest::keyClicks(form->Text5, QStringLiteral("E"));
        QCOMPARE(ReadFieldText(form->Text5), std::string("E\r\nE"));
        form->Command9_Click();
        // E, then "000" for CR and for LF, then E.
        QCOMPARE(form->Text1->toPlainText(), QStringLiteral("1000"
                                                            "000"
                                                            "000"
                                                            "1000"));
    }

    // ---- the usual course ---------------------------------------------------------------------

    void usualCourseWritesTheCoresHexFile_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<double>("outputFrequency");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<bool>("externalKey");
        QTest::newRow("144.3 MHz with identification") << "144.3" << 144.3 << "1.000"
                                                       << "VVV TEST" << false;
        QTest::newRow("10,1 MHz typed with a comma, external key") << "10,1" << 10.1 << "1.000"
                                                                   << "" << true;
        QTest::newRow("0.2 MHz clamped, factor 0.99, two-line identification")
            << "0.2" << 0.313 << "0.99"
            << "DL0ABC\nJO62QM" << false;
        QTest::newRow("250 MHz clamped, factor 1.11") << "250" << 200.0 << "1.11"
                                                      << "E" << false;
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
        // The output box shows records 52 to 55 joined without separator.
        const QList<QByteArray> lines = Bytes(expected).split('\n');
        const QByteArray shown =
            QByteArray(lines[51] + lines[52] + lines[53] + lines[54]).replace("\r", QByteArray());
        QCOMPARE(form->Text1->toPlainText().toLatin1(), shown);
        QCOMPARE(HexFileBytes(form->State.TemplateLines), expected);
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

    // ---- the file matches the screen ----------------------------------------------------------

    void saveHexRefusesAfterAChangeUntilRecomputed_data() {
        QTest::addColumn<bool>("externalKey");  // "externe Morsetaste" after "Morsecode berechnen"
        QTest::addColumn<QString>("field");     // Text2, Text3 or Text5
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QStringList>("mentions");  // empty: no refusal
        QTest::addColumn<QString>("recompute");     // the button the message names
        const QStringList none;
        QTest::newRow("frequency 10.1 to 145")
            << false << "Text2"
            << "145"
            << QStringList{"Frequenz", "10.1 → 145 MHz", "„Frequenzdaten berechnen“ erneut"}
            << "Command6";
        QTest::newRow("frequency typed 0.2, the click reads 0.313")
            << false << "Text2"
            << "0.2" << QStringList{"10.1 → 0.313 MHz", "„Frequenzdaten berechnen“ erneut"}
            << "Command6";
        QTest::newRow("factor 1.000 to 1.05")
            << false << "Text3"
            << "1.05"
            << QStringList{"Korrekturfaktor", "(1 → 1.05)", "„Frequenzdaten berechnen“ erneut"}
            << "Command6";
        QTest::newRow("factor typed 0.5, the click reads 0.99")
            << false << "Text3"
            << "0.5" << QStringList{"(1 → 0.99)"} << "Command6";
        QTest::newRow("identification VVV to VVV TEST")
            << false << "Text5"
            << "VVV TEST"
            << QStringList{"Kennungstext", "„VVV“ → „VVV TEST“", "„Morsecode berechnen“ erneut"}
            << "Command9";
        QTest::newRow("identification changed, but external keying") << true << "Text5"
                                                                     << "VVV TEST" << none << "";
        QTest::newRow("frequency 10.10 reads as 10.1") << false << "Text2"
                                                       << "10.10" << none << "";
        QTest::newRow("factor 1 reads as 1.000") << false << "Text3"
                                                 << "1" << none << "";
        QTest::newRow("identification vvv encodes as VVV") << false << "Text5"
                                                           << "vvv" << none << "";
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
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, true, externalKey, true, true}));
        QCOMPARE(Greens(*form), (GreenFaces{true, true, externalKey}));
        QVERIFY(form->State.TemplateLines == before.TemplateLines);
        QVERIFY(form->State.MorseHex == before.MorseHex);
        QCOMPARE(form->State.P1, before.P1);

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
    }

    void frequencyDataShowsWhatTheBeaconTransmits_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("correction");
        QTest::newRow("144.3 MHz") << "144.3"
                                   << "1.000";
        QTest::newRow("10.1 MHz, factor 1.01") << "10.1"
                                               << "1.01";
        QTest::newRow("0.313 MHz, factor 0.99") << "0.313"
                                                << "0.99";
        QTest::newRow("200 MHz, factor 1.11") << "200"
                                              << "1.11";
    }

    void frequencyDataShowsWhatTheBeaconTransmits() {
        QFETCH(QString, frequency);
        QFETCH(QString, correction);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, frequency);
        Retype(form->Text3, correction);
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        const QStringList lines = form->Text1->toPlainText().split(QLatin1Char('\n'));
        const double requested = frequency.toDouble();
        const SynthesizerData data = ComputeSynthesizer(25, correction.toDouble(), requested);
        // five lines and a warning for each rated range left, each line ended
        const std::vector<std::string> warnings = SynthesizerWarnings(data);
        QCOMPARE(lines.size(), 6 + static_cast<qsizetype>(warnings.size()));
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            QCOMPARE(lines[static_cast<qsizetype>(5 + i)],
                     QString::fromStdString("Warnung: " + warnings[i]));
        }
        // Each figure is the core's own, read back from the text to the last bit.
        const auto figure = [&](int line, const QString& label) {
            const QString text = lines[line];
            if (!text.startsWith(label)) {
                qWarning("line %d: %s", line, qPrintable(text));
                return -1.0;
            }
            return text.mid(label.size()).section(QLatin1Char(' '), 0, 0).toDouble();
        };
        QCOMPARE(figure(0, QStringLiteral("Sendefrequenz: ")), AchievedFrequency(data));
        QCOMPARE(figure(3, QStringLiteral("PLL-Frequenz: ")), PllFrequency(data));
        QCOMPARE(figure(4, QStringLiteral("Korrigierte Referenz: ")), data.CorrectedReference);
        const double errorHz = FrequencyErrorHz(data, requested);
        const QString deviation = QStringLiteral("Abweichung von %1 MHz: ")
                                      .arg(QString::fromStdString(ShortestDecimal(requested)));
        const double shownHz = figure(1, deviation);
        QVERIFY2(std::fabs(shownHz - errorHz) <= std::fabs(errorHz) * 0.006, qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral(" ppm")), qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("Teiler: %1 (Code %2)")
                               .arg(data.Divider)
                               .arg(QString::fromStdString(DividerCodeText(data.DividerCode))));
        // The PLL runs at the output frequency times the divider.
        QVERIFY(std::fabs(PllFrequency(data) - AchievedFrequency(data) * data.Divider) <
                1e-9 * PllFrequency(data));

        // "Morsecode berechnen" replaces the summary as before.
        ReplaceFieldText(form->Text5, "E");
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->Text1->toPlainText(), QStringLiteral("1000"));
    }

    void frequencySummaryOfTheWorkedExample() {
        const std::string summary = FrequencySummary(ComputeSynthesizer(25, 1, 144.3), 144.3);
        QCOMPARE(QString::fromStdString(summary),
                 QString::fromUtf8("Sendefrequenz: 144.29999999379118 MHz\r\n"
                                   "Abweichung von 144.3 MHz: -0.00621 Hz = -0.0000430 ppm\r\n"
                                   "Teiler: 6 (Code 00)\r\n"
                                   "PLL-Frequenz: 865.799999962747 MHz\r\n"
                                   "Korrigierte Referenz: 25 MHz\r\n"));
        QCOMPARE(QString::fromStdString(SignedThreeDigits(0)), QStringLiteral("0"));
        QCOMPARE(QString::fromStdString(SignedThreeDigits(1234.6)), QStringLiteral("+1235"));
        QCOMPARE(QString::fromStdString(SignedThreeDigits(-0.031044)), QStringLiteral("-0.0310"));
    }

    void saveHexPatchesTheTemplateAsRead_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("template replaced") << "replaced";
        QTest::newRow("template removed") << "removed";
        QTest::newRow("template cut to 61 lines") << "cut";
    }

    void saveHexPatchesTheTemplateAsRead() {
        QFETCH(QString, change);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        const TemplateRecords asRead = ReadRecords(directory.StdPath() / "Wendalux.txt");
        Retype(form->Text2, QStringLiteral("144.3"));
        form->Command6_Click();
        if (change == "replaced") {
            directory.Write("Wendalux.txt", OtherTemplate());
        } else if (change == "removed") {
            directory.Remove("Wendalux.txt");
        } else {
            directory.Write("Wendalux.txt",
                            SampleTemplate().left(SampleTemplate().lastIndexOf(":0000")));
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
            const std::string fromNewFile =
                HexFileBytes(GenerateImage(keyed, ReadRecords(directory.StdPath() / "Wendalux.txt"),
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

    // ---- the 512-unit notice ------------------------------------------------------------------

    void morseNoticeIsAModalBoxTheHandlerWaitsFor() {
        WorkingDirectory directory;
        directory.Write("init.txt", SettingsBytes(" 25 ", "144.3", "1.000", ""));
        MessageBoxPresenter realBoxes;
        auto form = StartForm1(directory.StdPath(), realBoxes);
        QVERIFY(form != nullptr);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ReplaceFieldText(form->Text5, std::string(129, 'E'));

        QString title, text, statusWhileOpen, outputWhileOpen;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Critical;
        bool modal = false;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            closer.stop();
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            modal = box->isModal() && box->parentWidget() == form.get();
            statusWhileOpen = form->Text4->text();
            outputWhileOpen = form->Text1->toPlainText();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        closer.start();
        QTest::mouseClick(form->Command9, Qt::LeftButton);

        QCOMPARE(title, QStringLiteral("Wendalux"));
        QCOMPARE(text, QStringLiteral("Morsecode auf 512 Bit gekürzt"));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(modal);
        // While the box is open the bits are shown but the handler has not gone on.
        QCOMPARE(outputWhileOpen, QString(128, QLatin1Char('1')).replace("1", "1000"));
        QCOMPARE(statusWhileOpen, QStringLiteral("aus"));
        // After it was closed the handler finished: cut bits packed, status "ein", green.
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
        QVERIFY(form->Command9->FaceColor() == QColor(0, 255, 0));
        for (int k = 1; k <= 64; ++k) {
            QCOMPARE(form->State.MorseHex[k], std::string("88"));
        }
    }

    void morseNoticeOnlyBeyond512Units_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<int>("notices");
        QTest::addColumn<QString>("lastByte");
        QTest::newRow("128 E: 512 units") << QString(128, QLatin1Char('E')) << 0 << "88";
        QTest::newRow("129 E: cut") << QString(129, QLatin1Char('E')) << 1 << "88";
        QTest::newRow("23 zeros: 506 units") << QString(23, QLatin1Char('0')) << 0 << "00";
        QTest::newRow("24 zeros: cut") << QString(24, QLatin1Char('0')) << 1 << "3B";
    }

    void morseNoticeOnlyBeyond512Units() {
        QFETCH(QString, ident);
        QFETCH(int, notices);
        QFETCH(QString, lastByte);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        ReplaceFieldText(form->Text5, ident.toStdString());
        form->Command9_Click();
        QCOMPARE(messages.Messages.size(), notices);
        if (notices > 0) {
            QCOMPARE(messages.Messages.front(), QStringLiteral("Morsecode auf 512 Bit gekürzt"));
            QCOMPARE(messages.Owners.front(), form.get());
            QCOMPARE(form->Text1->toPlainText().size(), 512);
        }
        QCOMPARE(QString::fromStdString(form->State.MorseHex[64]), lastByte);
    }

    // ---- refusals and failures ----------------------------------------------------------------

    void frequencyDataRefusesValuesTheComputationCannotUse_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("frequency 0") << SampleSettings() << "0"
                                     << "Frequenz";
        QTest::newRow("frequency empty") << SampleSettings() << ""
                                         << "Frequenz";
        QTest::newRow("frequency negative") << SampleSettings() << "-3"
                                            << "Frequenz";
        QTest::newRow("correction empty") << SettingsBytes(" 25 ", "144.3", "", "X") << "144.3"
                                          << "Korrekturfaktor";
        QTest::newRow("correction 0") << SettingsBytes(" 25 ", "144.3", "0", "X") << "144.3"
                                      << "Korrekturfaktor";
        QTest::newRow("reference 0") << SettingsBytes(" 0 ", "144.3", "1.000", "X") << "144.3"
                                     << "Referenzfrequenz";
        QTest::newRow("reference negative")
            << SettingsBytes("-25 ", "144.3", "1.000", "X") << "144.3"
            << "Referenzfrequenz";
        QTest::newRow("reference gives P1 out of range")
            << SettingsBytes(" 1000 ", "144.3", "1.000", "X") << "144.3"
            << "Referenzfrequenz";
        QTest::newRow("reference not finite")
            << SettingsBytes(" 1E999 ", "144.3", "1.000", "X") << "144.3"
            << "Referenzfrequenz";
    }

    void frequencyDataRefusesValuesTheComputationCannotUse() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, frequency);
        QFETCH(QString, mentions);
        WorkingDirectory directory;
        directory.Write("init.txt", settings);
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(form != nullptr);
        form->Text2->setText(QStringLiteral("x"));
        Retype(form->Text2, frequency);
        QVERIFY(form->Command6->isEnabled());
        form->Text1->setPlainText(QStringLiteral("vorher"));
        const GeneratorState before = form->State;
        const ButtonStates buttons = EnabledButtons(*form);

        QTest::mouseClick(form->Command6, Qt::LeftButton);

        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages.front().contains(mentions),
                 qPrintable(messages.Messages.front()));
        QCOMPARE(messages.Owners.front(), form.get());
        QCOMPARE(EnabledButtons(*form), buttons);
        QCOMPARE(Greens(*form), (GreenFaces{false, false, false}));
        QCOMPARE(form->Text1->toPlainText(), QStringLiteral("vorher"));
        QCOMPARE(form->State.P1, before.P1);
        QCOMPARE(form->State.P2, before.P2);
        QCOMPARE(form->State.RDividerCode, before.RDividerCode);
        QCOMPARE(form->State.CorrectedReference, before.CorrectedReference);
    }

    void templateDeletedBeforeFrequencyData() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        Retype(form->Text2, QStringLiteral("145"));
        form->Command6_Click();
        form->Text1->setPlainText(QStringLiteral("vorher"));
        const GeneratorState before = form->State;
        directory.Remove("Wendalux.txt");
        Retype(form->Text2, QStringLiteral("10.1"));

        form->Command6_Click();

        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY(messages.Messages.front().contains(directory.FilePath("Wendalux.txt")));
        QCOMPARE(form->Text1->toPlainText(), QStringLiteral("vorher"));
        QCOMPARE(form->State.P1, before.P1);
        QCOMPARE(form->State.RDividerCode, before.RDividerCode);
        QVERIFY(form->State.TemplateLines == before.TemplateLines);
        QCOMPARE(EnabledButtons(*form), (ButtonStates{true, false, true, true, true}));
    }

    void saveHexFailures_data() {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("Wendalux.hex is a directory") << "hex directory"
                                                     << "Wendalux.hex";
        QTest::newRow("disk full while writing") << "disk full"
                                                 << "Wendalux.hex";
        QTest::newRow("template without its placeholder") << "placeholder"
                                                          << "Wendalux.txt";
    }

    void saveHexFailures() {
        QFETCH(QString, breakage);
        QFETCH(QString, mentions);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        if (breakage == "placeholder") {
            // Read by "Frequenzdaten berechnen", which checks no placeholder.
            QByteArray broken = SampleTemplate();
            const qsizetype record52 = broken.indexOf(":10032000FF0C");
            QVERIFY(record52 > 0);
            broken.replace(record52 + 9, 4, "FE0C");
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
        QVERIFY(form->State.MorseHex == before.MorseHex);
    }

    // ---- "Ende" and the close box ---------------------------------------------------------------

    void endeWritesSettingsByteForByte_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("frequency");  // null: left as start-up left it
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("start-up then Ende")
            << SampleSettings() << QString() << QString() << QString() << SampleSettings();
        QTest::newRow("hand-edited file comes back corrected, four lines")
            << QByteArray(" 27.50\n300\n0,5\nDL0ABC, JO62\nmehr\n") << QString() << QString()
            << QString() << QByteArray(" 27.5 \r\n200.0\r\n0.\r\nDL0ABC, JO62\r\n");
        QTest::newRow("no number in line 1")
            << QByteArray("abc\r\n1\r\n1\r\nE\r\n") << QString() << QString() << QString()
            << QByteArray(" 0 \r\n1\r\n1\r\nE\r\n");
        QTest::newRow("typed texts, empty correction")
            << SampleSettings() << "10,1"
            << ""
            << "DL0XYZ" << QByteArray(" 25 \r\n10.1\r\n\r\nDL0XYZ\r\n");
        QTest::newRow("identification of two lines, umlaut")
            << SampleSettings() << QString() << QString() << QStringLiteral("Zeile 1\nGrüße")
            << QByteArray(
                   " 25 \r\n144.3\r\n1.000\r\nZeile 1\r\nGr\xFC\xDF"
                   "e\r\n");
    }

    void endeWritesSettingsByteForByte() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, frequency);
        QFETCH(QString, correction);
        QFETCH(QString, ident);
        QFETCH(QByteArray, written);
        WorkingDirectory directory;
        directory.Write("init.txt", settings);
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (!frequency.isNull()) {
            Retype(form->Text2, frequency);
        }
        if (!correction.isNull()) {
            Retype(form->Text3, correction);
        }
        if (!ident.isNull()) {
            form->Text5->setPlainText(ident);
        }
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QVERIFY(messages.Messages.isEmpty());
        QCOMPARE(directory.Read("init.txt"), written);
        QVERIFY(!form->isVisible());
    }

    void spaceOnTheInitialFocusActivatesEnde() {
        WorkingDirectory directory;
        directory.Write("init.txt", QByteArray(" 25\n144,3\n1\nE"));
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->Command3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(directory.Read("init.txt"), QByteArray(" 25 \r\n144.\r\n1\r\nE\r\n"));
        QVERIFY(!form->isVisible());
    }

    void endeFailureKeepsTheWindowOpen_data() {
        QTest::addColumn<int>("failAtStep");  // 0: init.txt is replaced by a directory
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("init.txt is a directory") << 0 << 0;
        QTest::newRow("cannot create the new file") << 1 << EACCES;
        QTest::newRow("disk full") << 2 << ENOSPC;
        QTest::newRow("rename refused") << -1 << EROFS;
    }

    void endeFailureKeepsTheWindowOpen() {
        QFETCH(int, failAtStep);
        QFETCH(int, errorNumber);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Retype(form->Text2, QStringLiteral("10.1"));
        Retype(form->Text5, QStringLiteral("NEU"));
        if (failAtStep == 0) {
            directory.Remove("init.txt");
            QVERIFY(QDir(directory.Path()).mkpath("init.txt/inhalt"));
        } else {
            const Settings settings{25, "10.1", "1.000", "NEU"};
            const int step =
                failAtStep > 0 ? failAtStep : CountAtomicWriteSteps(SettingsFileBytes(settings));
            SetWriteFaultInjection({step, errorNumber});
        }
        const QStringList files = directory.Snapshot();

        QTest::mouseClick(form->Command3, Qt::LeftButton);

        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages.front().contains(directory.FilePath("init.txt")),
                 qPrintable(messages.Messages.front()));
        if (errorNumber != 0) {
            QVERIFY2(messages.Messages.front().contains(
                         QString::fromStdString(DescribeSystemError(errorNumber))),
                     qPrintable(messages.Messages.front()));
        }
        QVERIFY(form->isVisible());
        QCOMPARE(directory.Snapshot(), files);
        QCOMPARE(form->Text2->text(), QStringLiteral("10.1"));
        QCOMPARE(form->Text5->toPlainText(), QStringLiteral("NEU"));
        QVERIFY(form->Command3->isEnabled());

        // Once the cause is gone, "Ende" saves and ends.
        SetWriteFaultInjection({});
        QDir(directory.FilePath("init.txt")).removeRecursively();
        form->Command3_Click();
        QCOMPARE(directory.Read("init.txt"), QByteArray(" 25 \r\n10.1\r\n1.000\r\nNEU\r\n"));
        QVERIFY(!form->isVisible());
    }

    void closeBoxEndsWithoutSaving() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Retype(form->Text2, QStringLiteral("10.1"));
        Retype(form->Text5, QStringLiteral("NEU"));
        const QStringList files = directory.Snapshot();
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(directory.Snapshot(), files);
        QCOMPARE(directory.Read("init.txt"), SampleSettings());
        QVERIFY(messages.Messages.isEmpty());
    }
};

QTEST_MAIN(Form1BehaviourTest)
#include "form1_behaviour_test.moc"
