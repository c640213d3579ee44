#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/settings_file.h"
#include "hexgen/hex_template.h"
#include "session.h"
#include "ui/step_button.h"

namespace wendalux::test_support {

namespace {

constexpr int kSrecCatEvery = 10;  // every n-th written file is also read by srec_cat

QString Number(double value) {
    return QString::number(value, 'g', 17);
}

QString Flags(const bool* flags, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += flags[i] ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text;
}

}  // namespace

class Disagreement {
  public:
    void Expect(bool agrees, const QString& what) {
        if (!agrees && what_.isEmpty()) {
            what_ = what;
        }
    }
    template <typename T>
    void Equal(const T& actual, const T& expected, const QString& what, const QString& actualText,
               const QString& expectedText) {
        Expect(actual == expected, what + QStringLiteral(": expected ") + expectedText +
                                       QStringLiteral(", window has ") + actualText);
    }
    bool Found() const { return !what_.isEmpty(); }
    const QString& What() const { return what_; }

  private:
    QString what_;
};

QString Shown(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (shown.size() > 80) {
        shown = shown.left(77) + QStringLiteral("...(%1 characters)").arg(text.size());
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

bool SrecCatAccepts(const QString& program, const QString& file, QString& output) {
    const CommandResult result = RunCommand(Quoted(program.toStdString()) + " " +
                                            Quoted(file.toStdString()) + " -intel -o /dev/null");
    output = QString::fromStdString(result.Output);
    return result.Status == 0;
}

void Session::Check() {
    Disagreement d;
    const ControllerModel& m = *model_;
    const GeneratorState& s = form_->State;
    const QString texts[kFieldCount] = {form_->Text2->text(), form_->Text3->text(),
                                        form_->Text4->text(), form_->Text5->toPlainText()};
    for (int f = 0; f < kFieldCount; ++f) {
        d.Equal(texts[f], m.Text[f], QStringLiteral("%1 text").arg(kFieldNames[f]), Shown(texts[f]),
                Shown(m.Text[f]));
    }
    const QString output = form_->Text1->toPlainText();
    d.Equal(output, m.Text1, QStringLiteral("output box Text1"), Shown(output), Shown(m.Text1));
    bool enabled[kButtonCount];
    for (int b = 0; b < kButtonCount; ++b) {
        enabled[b] = ButtonWidget(static_cast<Button>(b))->isEnabled();
    }
    d.Expect(std::equal(enabled, enabled + kButtonCount, m.Enabled.begin()),
             QStringLiteral("enabled Command6/9/2/1/3: expected %1, window has %2")
                 .arg(Flags(m.Enabled.data(), kButtonCount), Flags(enabled, kButtonCount)));
    const bool green[kStepCount] = {form_->Command6->FaceColor() == StepDoneColor(),
                                    form_->Command9->FaceColor() == StepDoneColor(),
                                    form_->Command2->FaceColor() == StepDoneColor()};
    d.Expect(std::equal(green, green + kStepCount, m.Green.begin()),
             QStringLiteral("green Command6/9/2: expected %1, window has %2")
                 .arg(Flags(m.Green.data(), kStepCount), Flags(green, kStepCount)));
    d.Expect(s.IdentStatus == (texts[kText4] == QLatin1String("ein")),
             QStringLiteral("IdentStatus %1 differs from the status field %2")
                 .arg(QString::number(s.IdentStatus), Shown(texts[kText4])));
    d.Equal(s.IdentStatus, m.IdentStatus == "ein", QStringLiteral("IdentStatus"),
            QString::number(s.IdentStatus), Shown(QString::fromStdString(m.IdentStatus)));
    d.Equal(s.OutputFrequency, m.OutputFrequency, QStringLiteral("OutputFrequency"),
            Number(s.OutputFrequency), Number(m.OutputFrequency));
    d.Equal(s.ExternalKeying, m.ExternalKeying, QStringLiteral("ExternalKeying"),
            QString::number(s.ExternalKeying), QString::number(m.ExternalKeying));
    d.Expect(s.ReferenceFrequency == m.Reference ||
                 (std::isnan(s.ReferenceFrequency) && std::isnan(m.Reference)),
             QStringLiteral("ReferenceFrequency: expected %1, window has %2")
                 .arg(Number(m.Reference), Number(s.ReferenceFrequency)));
    const auto synthesizerText = [](const std::optional<SynthesizerData>& data) {
        return data ? QStringLiteral("%1/%2/%3")
                          .arg(Number(data->P1), Number(data->P2),
                               QString::fromStdString(DividerCodeText(data->DividerCode)))
                    : QStringLiteral("none");
    };
    const std::optional<SynthesizerData> expected =
        m.LastSynthesis ? std::optional(m.LastSynthesis->Data) : std::nullopt;
    d.Expect(synthesizerText(s.Synthesizer) == synthesizerText(expected),
             QStringLiteral("P1/P2/divider code: expected %1, window has %2")
                 .arg(synthesizerText(expected), synthesizerText(s.Synthesizer)));
    d.Expect(s.TemplateLines == m.TemplateLines,
             QStringLiteral("TemplateLines differ from the template as the model expects"));
    d.Expect(s.TemplateAsRead == m.TemplateAsRead(),
             QStringLiteral("TemplateAsRead differs from the template as read"));
    d.Expect(s.MorseBytes == m.MorseBytes,
             QStringLiteral("MorseBytes differ from the last encoding's"));
    CheckMessages(d);
    if (d.Found()) {
        Fail(d.What());
    }
}

void Session::CheckMessages(Disagreement& d) {
    const QStringList& shown = realBoxes_ ? boxes_.Messages : recorder_.Messages;
    const QList<QWidget*>& owners = realBoxes_ ? boxes_.Owners : recorder_.Owners;
    const QStringList& expected = model_->ExpectedMessages;
    QString expectedText;
    for (const QString& message : expected) {
        expectedText +=
            (message.isNull() ? QStringLiteral("<refusal>") : Shown(message)) + QLatin1Char(' ');
    }
    const QString shownText = QStringLiteral("[%1]").arg(shown.join(QStringLiteral(" | ")));
    d.Expect(
        shown.size() == expected.size(),
        QStringLiteral("messages: expected %1, window showed %2").arg(expectedText, shownText));
    for (qsizetype i = 0; i < std::min(shown.size(), expected.size()); ++i) {
        const bool agrees = expected[i].isNull()
                                ? !shown[i].isEmpty() && shown[i] != kMorseNotice &&
                                      !shown[i].contains(QStringLiteral("als Pause gesendet"))
                                : shown[i] == expected[i];
        d.Expect(agrees,
                 QStringLiteral("message %1: expected %2, window showed %3")
                     .arg(i + 1)
                     .arg(expected[i].isNull() ? QStringLiteral("a refusal") : Shown(expected[i]),
                          Shown(shown[i])));
        d.Expect(owners[i] == form_.get(),
                 QStringLiteral("message %1 is not owned by the window").arg(i + 1));
    }
    // A message never sends the user to a disabled button: every button it names in quotes can
    // be pressed once it is closed.
    for (qsizetype i = messagesChecked_; i < shown.size(); ++i) {
        for (int b = 0; b < kButtonCount; ++b) {
            const QString named = QStringLiteral("„%1“").arg(QString::fromUtf8(kButtonCaptions[b]));
            d.Expect(
                !shown[i].contains(named) || ButtonWidget(static_cast<Button>(b))->isEnabled(),
                QStringLiteral("message %1 names %2, which is disabled").arg(i + 1).arg(named));
        }
    }
    messagesChecked_ = shown.size();
    if (realBoxes_) {
        d.Expect(boxes_.Problems.isEmpty(), boxes_.Problems.join(QStringLiteral("; ")));
        for (const QString& title : boxes_.Titles) {
            d.Expect(title == QLatin1String("Wendalux"),
                     QStringLiteral("message box title %1").arg(Shown(title)));
        }
    }
}

void Session::CheckFiles(bool saved) {
    const QByteArray hex = directory_.Read(QStringLiteral("Wendalux.hex"));
    const QByteArray expected(model_->ExpectedHexFile.data(),
                              static_cast<qsizetype>(model_->ExpectedHexFile.size()));
    if (hex != expected) {
        Fail(saved ? QStringLiteral("Wendalux.hex differs from the core's file for the same "
                                    "inputs:\nexpected:\n%1\nwritten:\n%2")
                         .arg(QString::fromLatin1(expected), QString::fromLatin1(hex))
                   : QStringLiteral("Wendalux.hex changed without \"save HEX\""));
        return;
    }
    if (directory_.Read(QStringLiteral("init.txt")) != settingsBefore_) {
        Fail(QStringLiteral("init.txt changed before \"Ende\""));
        return;
    }
    if (saved) {
        CheckHexFileForm(hex);
    }
}

void Session::CheckHexFileForm(const QByteArray& hex) {
    ++figures_.HexFiles;
    bool crLfLines = false;
    const std::vector<std::string> lines = SplitCrLfLines(
        std::string_view(hex.constData(), static_cast<std::size_t>(hex.size())), crLfLines);
    crLfLines = crLfLines && lines.size() == static_cast<std::size_t>(kTemplateRecordCount);
    for (std::size_t i = 0; crLfLines && i < lines.size(); ++i) {
        crLfLines = lines[i].starts_with(':') && lines[i].find('\r') == std::string::npos;
    }
    if (!crLfLines) {
        Fail(QStringLiteral("Wendalux.hex is not %1 records, each ending with CR LF")
                 .arg(kTemplateRecordCount));
        return;
    }
    if (srecCat_.isEmpty() || figures_.HexFiles % kSrecCatEvery != 1) {
        return;
    }
    ++figures_.SrecCatReads;
    QString output;
    if (!SrecCatAccepts(srecCat_, directory_.FilePath(QStringLiteral("Wendalux.hex")), output)) {
        Fail(QStringLiteral("srec_cat rejects Wendalux.hex: ") + output);
    }
}

void Session::CheckPaintedFaces() {
    StepButton* const buttons[kStepCount] = {form_->Command6, form_->Command9, form_->Command2};
    for (int b = 0; b < kStepCount; ++b) {
        if (FacePaintedGreen(buttons[b]) != model_->Green[b]) {
            Fail(QStringLiteral("%1 is painted %2")
                     .arg(buttons[b]->objectName(), model_->Green[b]
                                                        ? QStringLiteral("without its green face")
                                                        : QStringLiteral("green")));
        }
    }
}

void Session::CheckEnde() {
    ++figures_.Endings;
    const Settings settings{model_->Reference, model_->Text[kText2].toStdString(),
                            model_->Text[kText3].toStdString(), CrLfText(model_->Text[kText5])};
    const std::string bytes = SettingsFileBytes(settings);
    const QByteArray written = directory_.Read(QStringLiteral("init.txt"));
    if (written != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) {
        Fail(QStringLiteral("init.txt after \"Ende\": expected %1, written %2")
                 .arg(Shown(QString::fromLatin1(QByteArray::fromStdString(bytes).toHex(' '))),
                      Shown(QString::fromLatin1(written.toHex(' ')))));
    }
    if (form_->isVisible()) {
        Fail(QStringLiteral("the window is still open after \"Ende\""));
    }
}

}  // namespace wendalux::test_support
