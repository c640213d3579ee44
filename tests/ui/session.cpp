#include "session.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <exception>

#include "core/number_parser.h"
#include "ui/step_button.h"

namespace wendalux::test_support {

Session::Session(std::uint32_t seed, RunFigures& figures, const QString& srecCat)
    : seed_(seed), rng_(seed), figures_(figures), srecCat_(srecCat) {}

Session::~Session() {
    QObject::disconnect(focusWatch_);
}

QString Session::Play() {
    try {
        PlaySteps();
    } catch (const std::exception& failure) {
        Fail(QStringLiteral("exception: ") + QString::fromUtf8(failure.what()));
    }
    if (failure_.isEmpty()) {
        return QString();
    }
    // One pass over the pattern: typed texts may hold a "%".
    return QStringLiteral("seed %1%2\nsteps:\n  %3\nafter step %4: %5")
        .arg(QString::number(seed_),
             realBoxes_ ? QStringLiteral(" (real message boxes)") : QString(),
             steps_.join(QStringLiteral("\n  ")), QString::number(steps_.size()), failure_);
}

void Session::Fail(const QString& what) {
    if (failure_.isEmpty()) {
        failure_ = what;
    }
}

void Session::PlaySteps() {
    realBoxes_ = Pick(4) == 0;
    WriteRandomSettings();
    if (realBoxes_) {
        form_ = StartForm1(directory_.StdPath(), boxes_);
    } else {
        form_ = StartForm1(directory_.StdPath(), recorder_);
    }
    if (form_ == nullptr) {
        Fail(QStringLiteral("the window did not start"));
        return;
    }
    // Where the focus goes is the toolkit's business; the model learns when a number field
    // lost it, whatever moved it (a key sent to another field, a click, a message box).
    text2_ = form_->Text2;
    text3_ = form_->Text3;
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, form_.get(),
                                   [this](QWidget* old, QWidget* now) {
                                       if (old != now && (old == text2_ || old == text3_)) {
                                           model_->LeaveField(old == text2_ ? kText2 : kText3);
                                       }
                                   });
    form_->show();
    model_->StartUp(storedFrequency_, storedCorrection_, storedIdent_);
    settingsBefore_ = directory_.Read(QStringLiteral("init.txt"));
    steps_.append(
        QStringLiteral("start with init.txt %1")
            .arg(Shown(QString::fromLatin1(settingsBefore_).replace(QLatin1String("\r\n"), "|"))));
    Check();
    const int stepCount = 5 + static_cast<int>(Pick(36));
    bool ended = false;
    for (int step = 0; step < stepCount && !Failed() && !ended; ++step) {
        ++figures_.Steps;
        ended = PlayOneStep();
    }
    if (!Failed() && !ended) {
        CloseThroughTheCloseBox();
    }
    ++figures_.Sessions;
    if (realBoxes_) {
        ++figures_.RealBoxes;
        figures_.BoxesClosed += static_cast<int>(boxes_.Messages.size());
    }
}

void Session::WriteRandomSettings() {
    static const Choice references[] = {{" 25 ", 12},   {" 27.5 ", 2}, {" 10 ", 2}, {" 60 ", 1},
                                        {" 100 ", 1},   {" 0 ", 1},    {"-25 ", 1}, {" 1000 ", 1},
                                        {" 1E999 ", 1}, {"abc", 1}};
    static const Choice frequencies[] = {{"144.3", 8}, {"10,1", 1}, {"300", 1}, {"0.1", 1},
                                         {"", 1},      {"abc", 1},  {"-3", 1},  {"7.0", 1}};
    static const Choice corrections[] = {{"1.000", 8}, {"1.5", 1},  {"0.5", 1}, {"", 1},
                                         {"0", 1},     {"1,05", 1}, {"-1", 1}};
    static const Choice idents[] = {{"VVV TEST", 6},
                                    {"", 2},
                                    {"DL0ABC", 2},
                                    {"Gr\xFC\xDF"
                                     "e",
                                     1},
                                    {"A, B", 1},
                                    {"=LONG=", 1}};
    const QByteArray reference = PickWeighted(references);
    storedFrequency_ = QString::fromLatin1(PickWeighted(frequencies));
    storedCorrection_ = QString::fromLatin1(PickWeighted(corrections));
    QByteArray ident = PickWeighted(idents);
    if (ident == "=LONG=") {
        ident = QByteArray(130, 'E');  // stored, but only encoded after an edit
    }
    storedIdent_ = QString::fromLatin1(ident);  // Windows-1252 and Latin-1 agree here
    directory_.Write(QStringLiteral("init.txt"), reference + "\r\n" + storedFrequency_.toLatin1() +
                                                     "\r\n" + storedCorrection_.toLatin1() +
                                                     "\r\n" + ident + "\r\n");
    model_.emplace(ParseNumber(reference.toStdString()), directory_.StdPath() / "Wendalux.txt");
}

bool Session::PlayOneStep() {
    const std::uint32_t roll = Pick(100);
    if (roll < 14) {
        TypeToken(kText2);
    } else if (roll < 24) {
        TypeToken(kText3);
    } else if (roll < 31) {
        TypeToken(kText4);
    } else if (roll < 43) {
        TypeToken(kText5);
    } else if (roll < 55) {
        EditingKeys(static_cast<Field>(Pick(kFieldCount)));
    } else if (roll < 59) {
        Paste(static_cast<Field>(Pick(kFieldCount)));
    } else {
        return ClickAButton();
    }
    return false;
}

void Session::TypeToken(Field field) {
    static const Choice frequencyTokens[] = {
        {"144.3", 3}, {"10,1", 2}, {"0.2", 2}, {"250", 2},  {"200", 1}, {"0.313", 1},
        {"1e3", 1},   {"-5", 1},   {"0", 1},   {"12,5", 1}, {"#d", 6},  {".", 2},
        {",", 2},     {"-", 1},    {"#l", 1},  {"#u", 1},   {" ", 1}};
    static const Choice correctionTokens[] = {{"1.05", 2}, {"0.5", 1}, {"2", 1},    {"1,05", 2},
                                              {"0", 1},    {"-1", 1},  {"1.11", 1}, {"0.99", 1},
                                              {"1", 2},    {"#d", 4},  {".", 2},    {",", 2},
                                              {"-", 1},    {"#l", 1},  {"#u", 1}};
    static const Choice statusTokens[] = {{"ein", 6}, {"aus", 3}, {"EIN", 1}, {"e", 1}, {"i", 1},
                                          {"n", 2},   {"#l", 1},  {"#u", 1},  {" ", 1}};
    static const Choice identTokens[] = {{"VVV", 3}, {"DL0ABC", 2}, {"TEST", 1},   {"Grüße", 1},
                                         {"73", 1},  {"/", 1},      {"?", 1},      {" ", 2},
                                         {"\n", 3},  {"#l", 4},     {"#d", 2},     {"#u", 2},
                                         {"€", 1},   {"=E130=", 1}, {"=0024=", 1}, {"SOS SOS", 1}};
    const char* token = nullptr;
    switch (field) {
        case kText2:
            token = PickWeighted(frequencyTokens);
            break;
        case kText3:
            token = PickWeighted(correctionTokens);
            break;
        case kText4:
            token = PickWeighted(statusTokens);
            break;
        default:
            token = PickWeighted(identTokens);
            break;
    }
    const QString text = ExpandToken(QString::fromUtf8(token));
    // Now and then the field's text is selected first, so that the token replaces it.
    const bool replace = Chance(25);
    steps_.append(QStringLiteral("%1 %2 into %3")
                      .arg(replace ? QStringLiteral("select all, type") : QStringLiteral("type"),
                           Shown(text), kFieldNames[field]));
    if (replace) {
        PressKey(field, Key{Qt::Key_A, {}, Qt::ControlModifier});
    }
    for (const QChar c : text) {
        if (Failed()) {
            return;
        }
        if (c == QLatin1Char('\n')) {
            PressKey(field, Key{Qt::Key_Return, QStringLiteral("\r")});
        } else {
            PressKey(field, CharacterKey(c));
        }
    }
}

QString Session::ExpandToken(const QString& token) {
    static const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString umlauts = QStringLiteral("äöüÄÖÜß");
    if (token == QLatin1String("#d")) {
        QString digits;
        const int count = 1 + static_cast<int>(Pick(3));
        for (int i = 0; i < count; ++i) {
            digits += QChar('0' + static_cast<char>(Pick(10)));
        }
        return digits;
    }
    if (token == QLatin1String("#l")) {
        return QString(letters.at(static_cast<int>(Pick(letters.size()))));
    }
    if (token == QLatin1String("#u")) {
        return QString(umlauts.at(static_cast<int>(Pick(umlauts.size()))));
    }
    if (token == QLatin1String("=E130=")) {
        return QString(130, QLatin1Char('E'));  // 520 units: cut to 512 with the notice
    }
    if (token == QLatin1String("=0024=")) {
        return QString(24, QLatin1Char('0'));  // 528 units
    }
    return token;
}

void Session::EditingKeys(Field field) {
    static const Key keys[] = {{Qt::Key_Backspace, {}, Qt::NoModifier},
                               {Qt::Key_Backspace, {}, Qt::NoModifier},
                               {Qt::Key_Delete, {}, Qt::NoModifier},
                               {Qt::Key_Home, {}, Qt::NoModifier},
                               {Qt::Key_End, {}, Qt::NoModifier},
                               {Qt::Key_Left, {}, Qt::NoModifier},
                               {Qt::Key_Right, {}, Qt::NoModifier},
                               {Qt::Key_Left, {}, Qt::ShiftModifier},
                               {Qt::Key_Home, {}, Qt::ShiftModifier},
                               {Qt::Key_Up, {}, Qt::NoModifier},
                               {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier}};
    QList<Key> sequence;
    if (Chance(30)) {
        // Select everything and delete it.
        sequence = {Key{Qt::Key_A, {}, Qt::ControlModifier},
                    Key{Chance(50) ? Qt::Key_Delete : Qt::Key_Backspace, {}, Qt::NoModifier}};
    } else {
        const int count = 1 + static_cast<int>(Pick(4));
        for (int i = 0; i < count; ++i) {
            sequence.append(keys[Pick(std::size(keys))]);
        }
    }
    QStringList names;
    for (const Key& key : sequence) {
        names.append(DescribeKey(key));
    }
    steps_.append(
        QStringLiteral("keys %1 in %2").arg(names.join(QLatin1Char(' ')), kFieldNames[field]));
    for (const Key& key : sequence) {
        if (Failed()) {
            return;
        }
        PressKey(field, key);
    }
}

void Session::Paste(Field field) {
    static const Choice pastes[] = {{"12,5", 2}, {"144.3", 1}, {"0.05", 1},
                                    {"1000", 1}, {"1,05", 1},  {"0.5", 1},
                                    {"ein", 2},  {"aus", 1},   {"DL0ABC\nJO62", 1}};
    QString text = QString::fromUtf8(PickWeighted(pastes));
    if (field != kText5) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    steps_.append(QStringLiteral("paste %1 into %2").arg(Shown(text), kFieldNames[field]));
    QApplication::clipboard()->setText(text);
    const QString edited = Inserted(model_->Text[field], CurrentCaret(field), text);
    SendKey(field, Key{Qt::Key_V, {}, Qt::ControlModifier});
    model_->UserEdit(field, edited);
    ++figures_.Keys;
    Check();
}

QWidget* Session::FieldWidget(Field field) const {
    switch (field) {
        case kText2:
            return form_->Text2;
        case kText3:
            return form_->Text3;
        case kText4:
            return form_->Text4;
        default:
            return form_->Text5;
    }
}

Caret Session::CurrentCaret(Field field) const {
    if (field == kText5) {
        return CaretOf(form_->Text5);
    }
    return CaretOf(static_cast<QLineEdit*>(FieldWidget(field)));
}

void Session::SendKey(Field field, const Key& key) {
    QWidget* widget = FieldWidget(field);
    widget->setFocus();
    QTest::sendKeyEvent(QTest::Click, widget, key.Code, key.Text, key.Modifiers);
}

void Session::PressKey(Field field, const Key& key) {
    const std::optional<QString> edited =
        EditedText(model_->Text[field], CurrentCaret(field), key, field == kText5);
    SendKey(field, key);
    if (edited) {
        model_->UserEdit(field, *edited);
    } else if (key.Code == Qt::Key_Return && (field == kText2 || field == kText3)) {
        model_->LeaveField(field);  // Return leaves the field in place
    }
    ++figures_.Keys;
    Check();
}

bool Session::ClickAButton() {
    static const Choice buttons[] = {{"6", 4}, {"9", 4}, {"2", 4}, {"1", 4}, {"3", 1}};
    const Button button = [&] {
        switch (PickWeighted(buttons)[0]) {
            case '6':
                return kCommand6;
            case '9':
                return kCommand9;
            case '2':
                return kCommand2;
            case '1':
                return kCommand1;
            default:
                return kCommand3;
        }
    }();
    QPushButton* widget = ButtonWidget(button);
    const bool bySpace = widget->isEnabled() && Chance(25);
    steps_.append(QStringLiteral("%1 \"%2\"%3")
                      .arg(bySpace ? QStringLiteral("space bar on") : QStringLiteral("click"),
                           QString::fromUtf8(kButtonCaptions[button]),
                           widget->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    ++figures_.Clicks;
    figures_.DisabledClicks += widget->isEnabled() ? 0 : 1;
    if (button == kCommand3) {
        CheckPaintedFaces();
    }
    const qsizetype messagesBefore = model_->ExpectedMessages.size();
    const Outcome outcome = model_->Click(button);
    if (bySpace) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Space);
    } else {
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    for (qsizetype i = messagesBefore; i < model_->ExpectedMessages.size(); ++i) {
        ++(model_->ExpectedMessages[i].isNull() ? figures_.Refusals : figures_.Notices);
    }
    if (outcome == Outcome::SavedHex) {
        CountCoverage();
    }
    if (outcome == Outcome::Ended) {
        CheckEnde();
        return true;
    }
    Check();
    if (!Failed()) {
        CheckFiles(outcome == Outcome::SavedHex);
    }
    return false;
}

void Session::CountCoverage() {
    figures_.IdentificationOn += model_->IdentStatus == "ein" ? 1 : 0;
    figures_.ExternalKeyingOn += model_->ExternalKeying ? 1 : 0;
    figures_.NeverEncoded += model_->LastMorseIdent ? 0 : 1;
    figures_.LaterFilesOfASession += filesWritten_++ > 0 ? 1 : 0;
}

QPushButton* Session::ButtonWidget(Button button) const {
    switch (button) {
        case kCommand6:
            return form_->Command6;
        case kCommand9:
            return form_->Command9;
        case kCommand2:
            return form_->Command2;
        case kCommand1:
            return form_->Command1;
        default:
            return form_->Command3;
    }
}

void Session::CloseThroughTheCloseBox() {
    steps_.append(QStringLiteral("close the window through its close box"));
    CheckPaintedFaces();
    form_->close();
    if (form_->isVisible()) {
        Fail(QStringLiteral("the window is still open after the close box"));
    }
    if (directory_.Read(QStringLiteral("init.txt")) != settingsBefore_) {
        Fail(QStringLiteral("the close box changed init.txt"));
    }
}

}  // namespace wendalux::test_support
