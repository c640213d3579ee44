// The window in English: every caption and tooltip comes from the catalogue and fits its frame or
// button as the German does, nothing cut off; the identification status reads "off" and "on" and
// takes "on" typed exactly as German takes "ein"; a course writes the same file as in German; the
// messages of the window's own steps are English; and the English form fits the four screens of
// screens.json (large, laptop, narrow, tiny) as the German one does.
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/errors.h"
#include "core/i18n.h"
#include "ui/caption_frame.h"
#include "ui/field_text.h"
#include "ui/generator_state.h"
#include "ui/screen_fit.h"
#include "ui/step_button.h"
#include "ui/working_folder.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

namespace {

QString Caption(QWidget* control) {
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        return frame->title();
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return button->text();
    }
    return qobject_cast<QLineEdit*>(control)->text();
}

// Why a caption does not show whole where it stands; empty when it does.
QString CutOff(QWidget* control) {
    if (auto* button = qobject_cast<StepButton*>(control)) {
        const QFontMetrics metrics(button->font());
        const QStringList lines = button->PaintedCaption().split(QLatin1Char('\n'));
        if (lines.size() > 2 || lines.size() * metrics.lineSpacing() + 8 > button->height()) {
            return QStringLiteral("%1 lines in a button for two").arg(lines.size());
        }
        for (const QString& line : lines) {
            if (metrics.horizontalAdvance(line) >
                button->width() - 2 * StepButton::kCaptionMargin) {
                return QStringLiteral("line „%1“ wider than the button").arg(line);
            }
        }
        return {};
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        const QFontMetrics metrics(button->font());
        if (metrics.horizontalAdvance(button->text()) > button->width() - 16 ||
            metrics.height() + 8 > button->height()) {
            return QStringLiteral("wider or higher than the button");
        }
        return {};
    }
    auto* frame = qobject_cast<CaptionFrame*>(control);
    const QFontMetrics metrics(frame->font());
    if (metrics.horizontalAdvance(frame->title()) > frame->width() - 16 ||
        frame->CaptionRect().right() >= frame->width() - 8) {
        return QStringLiteral("wider than the frame");
    }
    if (metrics.height() > frame->findChild<QWidget*>()->y()) {
        return QStringLiteral("higher than the space above the field");
    }
    return {};
}

}  // namespace

class Form1EnglishTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        UseFusionStyle();
        QVERIFY2(QGuiApplication::screens().size() == 4, "run with screens.json");
    }

    // Each test, and each row of its table, starts in English.
    void init() { SetLanguage("en"); }
    void cleanupTestCase() { SetLanguage(kSourceLanguage); }

    void captionsAndTooltipsAreEnglish_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        const auto row = [](const char* name, const char* caption, const char* toolTip) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                                << QString::fromUtf8(toolTip);
        };
        row("Frame3", "Frequency in MHz", "");
        row("Frame2", "Correction factor", "");
        row("Frame1", "Identification status", "");
        row("Frame4", "Identification text", "");
        row("Frame5", "Frequency data and Morse code output", "");
        row("Text2", "144.3", "313 kHz to 200 MHz");
        row("Text3", "1.000", "Frequency correction factor from 0.99 to 1.11");
        row("Text4", "off", "off or on");
        row("Command6", "Compute frequency data", "Must be pressed before <save HEX>");
        row("Command2", "External key", "External keying through MCLR");
        row("Command9", "Compute Morse code",
            "Compute the Morse code of the text in the identification field");
        row("Command1", "save HEX", "Saves the object code for the beacon's PIC10F206");
        row("Command3", "Exit", "Save the inputs and exit the program");
    }

    void captionsAndTooltipsAreEnglish() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        Form1 form(".");
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(Caption(control), caption);
        QCOMPARE(control->toolTip(), toolTip);
        QCOMPARE(GermanIn(caption + QLatin1Char(' ') + toolTip), QStringList());
        QVERIFY(!Qt::mightBeRichText(toolTip));
    }

    void theOtherTextsAreEnglish() {
        Form1 form(".");
        QCOMPARE(form.Text5->toolTip(),
                 QStringLiteral("Enter or edit the identification text here"));
        QCOMPARE(form.Text1->toolTip(),
                 QStringLiteral("1 is one unit of tone, 0 is one unit of silence"));
        // A name, the same in every language.
        QCOMPARE(form.windowTitle(), QStringLiteral("               QZ7XA Lumivaktor"));
    }

    // The layout is fixed: each English caption must show whole where the German one stands.
    void everyCaptionFitsItsPlace() {
        Form1 form(".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QWidget* control : FormControls(form)) {
            QVERIFY2(CutOff(control).isEmpty(),
                     qPrintable(control->objectName() + QLatin1String(" „") + Caption(control) +
                                QLatin1String("“: ") + CutOff(control)));
        }
        for (QLineEdit* field : {form.Text4}) {
            const QFontMetrics metrics(field->font());
            for (const bool on : {false, true}) {
                QVERIFY(metrics.horizontalAdvance(QString::fromStdString(IdentStatusWord(on))) <
                        field->width() - 8);
            }
        }
        // The two-line captions the buttons were drawn for.
        QCOMPARE(form.Command6->PaintedCaption(), QStringLiteral("Compute\nfrequency data"));
        QCOMPARE(form.Command9->PaintedCaption(), QStringLiteral("Compute\nMorse code"));
    }

    // The status field is the user's switch, by the same rule in both languages: exactly the
    // language's word for on ("ein", "on"), nothing else, switches the identification on, and
    // the moment it reads that word the external key is disabled (typed on past it, it stays so).
    void statusWordFollowsTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("externalKeyStaysEnabled");
        const auto row = [](const char* name, const char* language, const char* typed, bool on,
                            bool externalKeyStaysEnabled) {
            QTest::newRow(name) << QString::fromLatin1(language) << QString::fromUtf8(typed) << on
                                << externalKeyStaysEnabled;
        };
        row("en: on", "en", "on", true, false);
        row("en: On", "en", "On", false, true);
        row("en: ON", "en", "ON", false, true);
        row("en: blank before", "en", " on", false, true);
        row("en: blank after", "en", "on ", false, false);
        row("en: the German word", "en", "ein", false, true);
        row("en: off", "en", "off", false, true);
        row("de: ein", "de", "ein", true, false);
        row("de: the English word", "de", "on", false, true);
        row("de: EIN", "de", "EIN", false, true);
    }

    void statusWordFollowsTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(bool, on);
        QFETCH(bool, externalKeyStaysEnabled);
        SetLanguage(language.toStdString());
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QCOMPARE(form->Text4->text(), QString::fromStdString(IdentStatusWord(false)));
        QCOMPARE(form->Text4->text(),
                 language == "en" ? QStringLiteral("off") : QStringLiteral("aus"));
        form->Command6_Click();
        QVERIFY(form->Command2->isEnabled());
        Retype(form->Text4, typed);
        QCOMPARE(form->State.IdentStatus, on);
        QCOMPARE(form->Command2->isEnabled(), externalKeyStaysEnabled);
        QCOMPARE(IdentStatusIsOn(typed.toStdString()), on);
        // The language's word for off never enables it again.
        Retype(form->Text4, QString::fromStdString(IdentStatusWord(false)));
        QVERIFY(!form->State.IdentStatus);
        QCOMPARE(form->Command2->isEnabled(), externalKeyStaysEnabled);
    }

    // The steps set the status in the window's language, and the file is byte for byte the one
    // the German window writes after the same course (and, with the identification, the one the
    // core makes of the same inputs).
    void theCourseWritesTheSameFile_data() {
        QTest::addColumn<bool>("externalKey");
        QTest::newRow("identification") << false;
        QTest::newRow("external key") << true;
    }

    void theCourseWritesTheSameFile() {
        QFETCH(bool, externalKey);
        struct Course {
            QByteArray Hex;
            QStringList Status;  // after "Morsecode berechnen", and at the end
            QString Output;
            QString Path;
        };
        const auto run = [externalKey](const char* language) {
            SetLanguage(language);
            WorkingDirectory directory;
            RecordingPresenter messages;
            const auto form = StartWindow(directory, messages);
            Course course;
            Retype(form->Text2, QStringLiteral("10,1"));
            QTest::mouseClick(form->Command6, Qt::LeftButton);
            Retype(form->Text5, QStringLiteral("VVV DE TEST"));
            QTest::mouseClick(form->Command9, Qt::LeftButton);
            course.Status.append(form->Text4->text());
            if (externalKey) {
                // The identification switched on disabled the external key; a new computation
                // offers it again.
                QTest::mouseClick(form->Command6, Qt::LeftButton);
                QTest::mouseClick(form->Command2, Qt::LeftButton);
            }
            course.Status.append(form->Text4->text());
            QTest::mouseClick(form->Command1, Qt::LeftButton);
            course.Status.append(messages.Messages.join('\n'));
            course.Hex = directory.Read("Wendalux.hex");
            course.Output = form->Text1->toPlainText();
            course.Path = QString::fromStdString(
                std::filesystem::absolute(directory.StdPath() / "Wendalux.hex")
                    .lexically_normal()
                    .string());
            if (!externalKey) {
                course.Status.append(QString::fromLatin1(
                    Bytes(CoreHexFile(directory.StdPath(), "1.000", 10.1, "VVV DE TEST", false)) ==
                            course.Hex
                        ? "core's file"
                        : "not the core's file"));
            }
            return course;
        };
        const Course german = run("de");
        const Course english = run("en");
        QCOMPARE(german.Status.first(), QStringLiteral("ein"));
        QCOMPARE(english.Status.first(), QStringLiteral("on"));
        QCOMPARE(english.Status.at(1), externalKey ? QStringLiteral("off") : QStringLiteral("on"));
        QCOMPARE(english.Status.at(2), QString());  // no message
        QVERIFY(!english.Hex.isEmpty());
        QCOMPARE(english.Hex, german.Hex);
        if (!externalKey) {
            QCOMPARE(english.Status.at(3), QStringLiteral("core's file"));
        }
        // The records as in German, then the two lines in English.
        const qsizetype records = german.Output.indexOf(QLatin1Char('\n'));
        QCOMPARE(english.Output.left(records), german.Output.left(records));
        QVERIFY2(english.Output.mid(records).startsWith(
                     QStringLiteral("\nOutput: %1 written\nTransmits: ").arg(english.Path)),
                 qPrintable(english.Output));
    }

    // The messages of the window's own steps and of its start; the words of the other layers
    // (the summary, the refusals of "save HEX") are theirs to test.
    void theWindowsOwnMessagesAreEnglish() {
        WorkingDirectory directory;
        QStringList texts;
        const auto message = [&](const std::function<void()>& step) {
            try {
                step();
                texts.append(QStringLiteral("no message"));
            } catch (const std::exception& failure) {
                texts.append(QString::fromUtf8(failure.what()));
            }
        };
        const std::filesystem::path missing = directory.StdPath() / "nowhere";
        const std::filesystem::path empty = directory.StdPath() / "empty";
        std::filesystem::create_directory(empty);
        directory.Write("file", "x");
        message([&] { ChooseWorkingFolder(missing, ".", "", ""); });
        message([&] { ChooseWorkingFolder(directory.StdPath() / "file", ".", "", ""); });
        message([&] { ChooseWorkingFolder(std::nullopt, empty, "", ""); });
        message([&] {
            ChooseWorkingFolder(std::nullopt, empty, directory.StdPath() / "home",
                                directory.StdPath() / "no samples");
        });
        GeneratorState state;
        message([&] { PatchTemplate(state, directory.StdPath() / "Wendalux.txt"); });
        const QString quoted = QString::fromStdString(QuotePath(missing));
        QCOMPARE(texts.value(0),
                 QStringLiteral("The working folder %1 does not exist.").arg(quoted));
        QVERIFY(quoted.startsWith(QString::fromUtf8("“")));
        QVERIFY(texts.value(1).endsWith(QStringLiteral(" is not a folder.")));
        QVERIFY(
            texts.value(2).contains(QStringLiteral("the environment variable HOME is not set")));
        QVERIFY(texts.value(3).contains(QStringLiteral("cannot be created")));
        QCOMPARE(texts.value(4),
                 QString::fromUtf8("There is no frequency data yet: please press “Compute "
                                   "frequency data” first."));
        for (const QString& text : texts) {
            QCOMPARE(GermanIn(text), QStringList());
        }
    }

    // The English form on each screen: where it fits, the fixed form; where not, the same form
    // scrolls in a window that fits the screen, with every control where it stands in a window
    // that fits and the same pixels, nothing cut off.
    void theEnglishFormFitsEveryScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1920 × 1200") << "large" << false;
        QTest::newRow("1366 × 768") << "laptop" << true;
        QTest::newRow("600 × 1200") << "narrow" << true;
        QTest::newRow("480 × 360") << "tiny" << true;
    }

    void theEnglishFormFitsEveryScreen() {
        QFETCH(QString, screen);
        QFETCH(bool, scrolls);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        const auto reference = StartWindow(directory, messages);
        QVERIFY(ShowOn(*reference, ScreenNamed("large")));
        QVERIFY(ShowOn(*form, ScreenNamed(screen)));
        QCOMPARE(form->Scrolls(), scrolls);
        QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
        const QList<QWidget*> controls = FormControls(*form);
        const QList<QWidget*> referenceControls = FormControls(*reference);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QCOMPARE(controls[i]->geometry(), referenceControls[i]->geometry());
            QVERIFY(CutOff(controls[i]).isEmpty());
        }
        if (!scrolls) {
            QCOMPARE(form->size(), QSize(Form1::kClientWidth, Form1::kClientHeight));
            return;
        }
        QWidget* canvas = form->FormScrollArea()->widget();
        QCOMPARE(canvas->size(), QSize(Form1::kClientWidth, Form1::kClientHeight));
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        QCOMPARE(canvas->grab().toImage(), reference->grab().toImage());
    }
};

QTEST_MAIN(Form1EnglishTest)
#include "form1_english_test.moc"
