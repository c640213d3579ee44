// Random sessions on the window. A small model of the controller, written from the rules of the
// fields and buttons alone, plays thousands of short sessions against the real Form1: typing
// digits, points, commas, minus signs, letters, umlauts and line breaks, deleting, pasting,
// clicking every button, enabled or not, and closing the message boxes. After every keystroke
// and click the window must agree with the model; every Wendalux.hex written must be the core's
// file for the same inputs, and srec_cat must read it as valid Intel HEX.
//
// A failing session prints its seed and its steps. WENDALUX_SESSION_SEED=n replays one session
// and lists its steps; WENDALUX_SESSIONS=n and WENDALUX_FIRST_SEED=n play other sessions than
// the fixed ones of the test run.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTest>
#include <QTextCursor>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <random>

#include "core/errors.h"
#include "core/field_rules.h"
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

constexpr int kDefaultSessionCount = 2000;
constexpr std::uint32_t kFirstSeed = 1;
constexpr int kSrecCatEvery = 10;  // every n-th written file is also read by srec_cat

const QString kMorseNotice = QStringLiteral("Morsecode auf 512 Bit gekürzt");

// ---- the model of the controller ------------------------------------------------------------

enum Button { kCommand6, kCommand9, kCommand2, kCommand1, kCommand3, kButtonCount };
const char* const kButtonCaptions[kButtonCount] = {"Frequenzdaten berechnen", "Morsecode berechnen",
                                                   "externe Morsetaste", "save HEX", "Ende"};
enum Step { kStep6, kStep9, kStep2, kStepCount };  // the buttons that turn green

enum Field { kText2, kText3, kText4, kText5, kFieldCount };
const char* const kFieldNames[kFieldCount] = {"Text2", "Text3", "Text4", "Text5"};

double ParseText(const QString& text) {
    return ParseNumber(text.toStdString());
}

// The identification field's text as the core reads it: UTF-8, line breaks as CR LF.
std::string CrLfText(const QString& text) {
    QString crLf = text;
    crLf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return crLf.toStdString();
}

// Inputs of the last "Frequenzdaten berechnen" that went through.
struct SynthesisRun {
    double Reference = 0;
    double Frequency = 0;
    double Correction = 0;
    SynthesizerData Data;
};

enum class Outcome { Ignored, Refused, Ran, SavedHex, Ended };

// What the controller does, step by step as its rules say, with the change rule: replacing a
// field's text by a different one runs that field's change handler at once, nested if need be.
class ControllerModel {
  public:
    ControllerModel(double reference, std::filesystem::path templatePath)
        : Reference(reference), templatePath_(std::move(templatePath)) {
        loadedTemplate_ = ReadTemplate(templatePath_);
        BuildMorseTable(morseTable_);
    }

    // Form_Load with the three stored texts.
    void StartUp(const QString& frequency, const QString& correction, const QString& ident) {
        Text[kText2] = QStringLiteral("144.3");
        Text[kText3] = QStringLiteral("1.000");
        Text[kText4] = QStringLiteral("aus");
        Text[kText5] = QString();
        Text1 = QStringLiteral("Text1\n");
        SetText(kText3, QString());
        SetText(kText2, frequency);
        SetText(kText3, correction);
        SetText(kText5, ident);
        LeaveField(kText2);  // texts set by the program get the lower bounds at once
        LeaveField(kText3);
        Enabled[kCommand6] = false;
        Enabled[kCommand9] = false;
        TemplateLines = loadedTemplate_;
        Text1.clear();
        OutputFrequency = 144.3;
        IdentStatus = "aus";
        ExternalKeying = false;
    }

    // The user edited the field, leaving newText. Every edit runs the change handler, also one
    // that puts back the same text (a character typed over the same character selected).
    void UserEdit(Field field, const QString& newText) {
        Text[field] = newText;
        RunChangeHandler(field);
    }

    // The frequency or correction field was left (focus moved away, Return): its lower bound.
    void LeaveField(Field field) {
        const double value = ParseText(Text[field]);
        if (field == kText2 && value > 0 && value < 0.313) {
            SetText(kText2, QStringLiteral("0.313"));
        }
        if (field == kText3 && value > 0 && value < 0.99) {
            SetText(kText3, QStringLiteral("0.99"));
        }
    }

    Outcome Click(Button button) {
        if (!Enabled[button]) {
            return Outcome::Ignored;
        }
        // Clicking a button leaves the number fields.
        LeaveField(kText2);
        LeaveField(kText3);
        switch (button) {
            case kCommand6:
                return FrequencyData();
            case kCommand9:
                return MorseCode();
            case kCommand2:
                return ExternalKey();
            case kCommand1:
                return SaveHex();
            default:
                return Outcome::Ended;
        }
    }

    // The template as read: start-up and every "Frequenzdaten berechnen" read the same file.
    const TemplateRecords& TemplateAsRead() const { return loadedTemplate_; }

    std::array<QString, kFieldCount> Text;
    QString Text1;  // the output box
    double Reference;
    double OutputFrequency = 0;
    std::string IdentStatus;
    bool ExternalKeying = false;
    std::array<bool, kButtonCount> Enabled = {false, false, false, false, true};
    std::array<bool, kStepCount> Green = {false, false, false};
    TemplateRecords TemplateLines{};
    MorseHexArray MorseHex{};
    std::optional<SynthesisRun> LastSynthesis;
    std::optional<std::string> LastMorseIdent;  // the identification at the last encoding
    // Messages the window must have shown so far; a null entry is a refusal of any wording.
    QStringList ExpectedMessages;
    std::string ExpectedHexFile;  // after the last "save HEX"

  private:
    void SetText(Field field, const QString& text) {
        if (text != Text[field]) {
            Text[field] = text;
            RunChangeHandler(field);
        }
    }

    void RunChangeHandler(Field field) {
        switch (field) {
            case kText2:
                FrequencyChanged();
                break;
            case kText3:
                CorrectionChanged();
                break;
            case kText4:
                IdentStatus = Text[kText4].toStdString();
                if (Text[kText4] == QLatin1String("ein")) {
                    Enabled[kCommand2] = false;
                }
                break;
            default:
                Enabled[kCommand9] = true;  // every change, also one that empties the field
                break;
        }
    }

    // Everything from the first comma on becomes a point; the nested run sees the new text.
    void ApplyComma(Field field) {
        const qsizetype comma = Text[field].indexOf(QLatin1Char(','));
        if (comma >= 0) {
            SetText(field, Text[field].left(comma) + QLatin1Char('.'));
        }
    }

    // While typing only the comma rule and the upper bound act.
    void FrequencyChanged() {
        ApplyComma(kText2);
        OutputFrequency = ParseText(Text[kText2]);
        if (OutputFrequency > 200) {
            SetText(kText2, QStringLiteral("200.0"));
        }
        Enabled[kCommand6] = true;
    }

    void CorrectionChanged() {
        ApplyComma(kText3);
        if (ParseText(Text[kText3]) > 1.11) {
            SetText(kText3, QStringLiteral("1.11"));
        }
    }

    // Values the computation cannot use are refused with a message, and nothing changes.
    Outcome FrequencyData() {
        const double correction = ParseText(Text[kText3]);
        std::optional<SynthesizerData> data;
        if (OutputFrequency > 0 && correction > 0) {
            try {
                data = ComputeSynthesizer(Reference, correction, OutputFrequency);
            } catch (const InputError&) {
                // P1 or P2 out of range, or a reference that is not a positive number
            }
        }
        if (!data) {
            ExpectedMessages.append(QString());
            return Outcome::Refused;
        }
        LastSynthesis = SynthesisRun{Reference, OutputFrequency, correction, *data};
        TemplateLines = loadedTemplate_;
        // What the beacon transmits, from the core's exact routines.
        Text1 = FieldTextFromCrLf(FrequencySummary(*data, OutputFrequency));
        Green[kStep6] = true;
        Enabled[kCommand1] = true;
        Enabled[kCommand6] = true;
        Enabled[kCommand2] = true;
        return Outcome::Ran;
    }

    Outcome MorseCode() {
        const std::string ident = CrLfText(Text[kText5]);
        const MorseBitString bits = BuildMorseBitString(morseTable_, ident);
        Text1 = QString::fromStdString(bits.Bits);
        if (bits.FullLength > 512) {
            ExpectedMessages.append(kMorseNotice);
        }
        GeneratorState scratch;
        PackMorseBits(scratch, bits.Bits);
        MorseHex = scratch.MorseHex;
        LastMorseIdent = ident;
        SetText(kText4, QStringLiteral("ein"));  // runs nothing when it already reads "ein"
        IdentStatus = "ein";
        ExternalKeying = false;
        Green[kStep9] = true;
        return Outcome::Ran;
    }

    Outcome ExternalKey() {
        ExternalKeying = true;
        SetText(kText4, QStringLiteral("aus"));
        Green[kStep2] = true;
        Enabled[kCommand1] = true;
        return Outcome::Ran;
    }

    // Refused while the screen differs from what the file would hold: the frequency or factor
    // as the computation reads them, or (identification on) the Morse code of the text. Else the
    // file the core makes of the same inputs from the template as read at start-up or by the
    // last "Frequenzdaten berechnen" (the sessions never change the template file).
    Outcome SaveHex() {
        const SynthesisRun& run = *LastSynthesis;  // "save HEX" is only reachable through it
        const std::string ident = CrLfText(Text[kText5]);
        const std::string encoded = LastMorseIdent.value_or("");
        if (OutputFrequency != run.Frequency || ParseText(Text[kText3]) != run.Correction ||
            (IdentStatus == "ein" && BuildMorseBitString(morseTable_, ident).Bits !=
                                         BuildMorseBitString(morseTable_, encoded).Bits)) {
            ExpectedMessages.append(QString());
            return Outcome::Refused;
        }
        const ImageInputs inputs{run.Reference, run.Correction,       run.Frequency,
                                 encoded,       IdentStatus == "ein", ExternalKeying};
        const GeneratedImage image = GenerateImage(inputs, loadedTemplate_, templatePath_);
        ExpectedHexFile = HexFileBytes(image.Records);
        TemplateLines = image.Records;
        // The output box shows the four synthesizer records 52 to 55, joined.
        Text1.clear();
        for (int record = 52; record <= 55; ++record) {
            Text1 += QString::fromStdString(image.Records[record]);
        }
        Enabled[kCommand6] = false;
        Enabled[kCommand9] = false;
        Enabled[kCommand1] = false;
        return Outcome::SavedHex;
    }

    std::filesystem::path templatePath_;
    TemplateRecords loadedTemplate_{};
    MorseTableEntries morseTable_{};
};

// ---- what a user can type --------------------------------------------------------------------

struct Key {
    Qt::Key Code = Qt::Key_unknown;
    QString Text;  // the text the key produces, empty for editing and moving keys
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

Key CharacterKey(QChar c) {
    const QChar upper = c.toUpper();
    const bool plainKey = upper.unicode() < 0x100;
    return Key{plainKey ? Qt::Key(upper.unicode()) : Qt::Key_unknown, QString(c)};
}

QString DescribeKey(const Key& key) {
    if (key.Code == Qt::Key_Return) {
        return QStringLiteral("Return");
    }
    if (!key.Text.isEmpty()) {
        return QLatin1Char('\'') + key.Text + QLatin1Char('\'');
    }
    QString name;
    if (key.Modifiers & Qt::ControlModifier) {
        name += QStringLiteral("Ctrl+");
    }
    if (key.Modifiers & Qt::ShiftModifier) {
        name += QStringLiteral("Shift+");
    }
    switch (key.Code) {
        case Qt::Key_Backspace:
            return name + QStringLiteral("Backspace");
        case Qt::Key_Delete:
            return name + QStringLiteral("Delete");
        case Qt::Key_Home:
            return name + QStringLiteral("Home");
        case Qt::Key_End:
            return name + QStringLiteral("End");
        case Qt::Key_Left:
            return name + QStringLiteral("Left");
        case Qt::Key_Right:
            return name + QStringLiteral("Right");
        case Qt::Key_Up:
            return name + QStringLiteral("Up");
        case Qt::Key_A:
            return name + QStringLiteral("A");
        default:
            return name + QStringLiteral("key %1").arg(int(key.Code));
    }
}

// Where the text cursor stands and what is selected: the toolkit's business, read from the
// widget before each key so that the model can tell what the key does to the text.
struct Caret {
    int Position = 0;
    int SelectionStart = 0;
    int SelectionLength = 0;
};

Caret CaretOf(const QLineEdit* field) {
    Caret caret{field->cursorPosition(), 0, 0};
    if (field->hasSelectedText()) {
        caret.SelectionStart = field->selectionStart();
        caret.SelectionLength = field->selectionLength();
    }
    return caret;
}

Caret CaretOf(const QPlainTextEdit* field) {
    const QTextCursor cursor = field->textCursor();
    return Caret{cursor.position(), cursor.selectionStart(),
                 cursor.selectionEnd() - cursor.selectionStart()};
}

// The text replaces the selection, or is inserted at the cursor.
QString Inserted(const QString& text, const Caret& caret, const QString& insert) {
    if (caret.SelectionLength > 0) {
        return text.left(caret.SelectionStart) + insert +
               text.mid(caret.SelectionStart + caret.SelectionLength);
    }
    return text.left(caret.Position) + insert + text.mid(caret.Position);
}

// The field's text after the key, or nothing when the key edits nothing: moving the cursor,
// selecting, Backspace at the start, Delete at the end, Return in a single-line field.
std::optional<QString> EditedText(const QString& text, const Caret& caret, const Key& key,
                                  bool multiLine) {
    const bool selection = caret.SelectionLength > 0;
    switch (key.Code) {
        case Qt::Key_Backspace:
            if (selection) {
                return Inserted(text, caret, QString());
            }
            if (caret.Position > 0) {
                return QString(text).remove(caret.Position - 1, 1);
            }
            return std::nullopt;
        case Qt::Key_Delete:
            if (selection) {
                return Inserted(text, caret, QString());
            }
            if (caret.Position < text.size()) {
                return QString(text).remove(caret.Position, 1);
            }
            return std::nullopt;
        case Qt::Key_Return:
            if (multiLine) {
                return Inserted(text, caret, QStringLiteral("\n"));
            }
            return std::nullopt;
        default:
            if (key.Text.isEmpty() || (key.Modifiers & Qt::ControlModifier)) {
                return std::nullopt;
            }
            return Inserted(text, caret, key.Text);
    }
}

// ---- checks --------------------------------------------------------------------------------

QString Quoted(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (shown.size() > 80) {
        shown = shown.left(77) + QStringLiteral("...(%1 characters)").arg(text.size());
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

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

// Collects the first disagreement between window and model.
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

bool SrecCatAccepts(const QString& program, const QString& file, QString& output) {
    QProcess srecCat;
    srecCat.setProcessChannelMode(QProcess::MergedChannels);
    srecCat.start(program, {file, QStringLiteral("-intel"), QStringLiteral("-o"),
                            QStringLiteral("/dev/null")});
    const bool finished = srecCat.waitForFinished(60000);
    output = QString::fromLocal8Bit(srecCat.readAll());
    return finished && srecCat.exitStatus() == QProcess::NormalExit && srecCat.exitCode() == 0;
}

// ---- one session ----------------------------------------------------------------------------

struct RunFigures {
    int Sessions = 0;
    int Steps = 0;
    int Keys = 0;
    int Clicks = 0;
    int DisabledClicks = 0;
    int Refusals = 0;
    int Notices = 0;
    int HexFiles = 0;
    int SrecCatReads = 0;
    int Endings = 0;
    int RealBoxes = 0;
    int BoxesClosed = 0;
    // What the written files covered.
    int IdentificationOn = 0;
    int ExternalKeyingOn = 0;
    int NeverEncoded = 0;
    int LaterFilesOfASession = 0;
};

struct Choice {
    const char* Text;
    int Weight;
};

class Session {
  public:
    Session(std::uint32_t seed, RunFigures& figures, const QString& srecCat)
        : seed_(seed), rng_(seed), figures_(figures), srecCat_(srecCat) {}
    ~Session() { QObject::disconnect(focusWatch_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Empty when window and model agreed throughout; else the seed, the steps and the first
    // disagreement.
    QString Play() {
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

    const QStringList& Steps() const { return steps_; }

  private:
    std::uint32_t Pick(std::uint32_t count) { return rng_() % count; }
    bool Chance(std::uint32_t percent) { return Pick(100) < percent; }
    template <std::size_t N>
    const char* PickWeighted(const Choice (&choices)[N]) {
        int total = 0;
        for (const Choice& choice : choices) {
            total += choice.Weight;
        }
        int roll = static_cast<int>(Pick(static_cast<std::uint32_t>(total)));
        for (const Choice& choice : choices) {
            if (roll < choice.Weight) {
                return choice.Text;
            }
            roll -= choice.Weight;
        }
        return choices[0].Text;
    }

    void Fail(const QString& what) {
        if (failure_.isEmpty()) {
            failure_ = what;
        }
    }
    bool Failed() const { return !failure_.isEmpty(); }

    void PlaySteps() {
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
                .arg(Quoted(
                    QString::fromLatin1(settingsBefore_).replace(QLatin1String("\r\n"), "|"))));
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

    // A reference, three stored texts; mostly the usual ones, sometimes awkward ones.
    void WriteRandomSettings() {
        static const Choice references[] = {
            {" 25 ", 12}, {" 27.5 ", 2}, {" 10 ", 2},   {" 60 ", 1},    {" 100 ", 1},
            {" 0 ", 1},   {"-25 ", 1},   {" 1000 ", 1}, {" 1E999 ", 1}, {"abc", 1}};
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
        directory_.Write(QStringLiteral("init.txt"),
                         reference + "\r\n" + storedFrequency_.toLatin1() + "\r\n" +
                             storedCorrection_.toLatin1() + "\r\n" + ident + "\r\n");
        model_.emplace(ParseNumber(reference.toStdString()), directory_.StdPath() / "Wendalux.txt");
    }

    // ---- steps ----------------------------------------------------------------------------

    bool PlayOneStep() {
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

    void TypeToken(Field field) {
        static const Choice frequencyTokens[] = {
            {"144.3", 3}, {"10,1", 2}, {"0.2", 2}, {"250", 2},  {"200", 1}, {"0.313", 1},
            {"1e3", 1},   {"-5", 1},   {"0", 1},   {"12,5", 1}, {"#d", 6},  {".", 2},
            {",", 2},     {"-", 1},    {"#l", 1},  {"#u", 1},   {" ", 1}};
        static const Choice correctionTokens[] = {{"1.05", 2}, {"0.5", 1}, {"2", 1},    {"1,05", 2},
                                                  {"0", 1},    {"-1", 1},  {"1.11", 1}, {"0.99", 1},
                                                  {"1", 2},    {"#d", 4},  {".", 2},    {",", 2},
                                                  {"-", 1},    {"#l", 1},  {"#u", 1}};
        static const Choice statusTokens[] = {{"ein", 6}, {"aus", 3}, {"EIN", 1},
                                              {"e", 1},   {"i", 1},   {"n", 2},
                                              {"#l", 1},  {"#u", 1},  {" ", 1}};
        static const Choice identTokens[] = {
            {"VVV", 3}, {"DL0ABC", 2}, {"TEST", 1},   {"Grüße", 1},  {"73", 1}, {"/", 1},
            {"?", 1},   {" ", 2},      {"\n", 3},     {"#l", 4},     {"#d", 2}, {"#u", 2},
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
        steps_.append(QStringLiteral("type %1 into %2").arg(Quoted(text), kFieldNames[field]));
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

    QString ExpandToken(const QString& token) {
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

    void EditingKeys(Field field) {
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

    // Ctrl+V with a whole text on the clipboard: one change of the field. (What an empty
    // clipboard does to a selection differs between the toolkit's two kinds of field.)
    void Paste(Field field) {
        static const Choice pastes[] = {{"12,5", 2}, {"144.3", 1}, {"0.05", 1},
                                        {"1000", 1}, {"1,05", 1},  {"0.5", 1},
                                        {"ein", 2},  {"aus", 1},   {"DL0ABC\nJO62", 1}};
        QString text = QString::fromUtf8(PickWeighted(pastes));
        if (field != kText5) {
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        steps_.append(QStringLiteral("paste %1 into %2").arg(Quoted(text), kFieldNames[field]));
        QApplication::clipboard()->setText(text);
        const QString edited = Inserted(model_->Text[field], CurrentCaret(field), text);
        SendKey(field, Key{Qt::Key_V, {}, Qt::ControlModifier});
        model_->UserEdit(field, edited);
        ++figures_.Keys;
        Check();
    }

    QWidget* FieldWidget(Field field) const {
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

    Caret CurrentCaret(Field field) const {
        if (field == kText5) {
            return CaretOf(form_->Text5);
        }
        return CaretOf(static_cast<QLineEdit*>(FieldWidget(field)));
    }

    void SendKey(Field field, const Key& key) {
        QWidget* widget = FieldWidget(field);
        widget->setFocus();
        QTest::sendKeyEvent(QTest::Click, widget, key.Code, key.Text, key.Modifiers);
    }

    void PressKey(Field field, const Key& key) {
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

    bool ClickAButton() {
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

    void CountCoverage() {
        figures_.IdentificationOn += model_->IdentStatus == "ein" ? 1 : 0;
        figures_.ExternalKeyingOn += model_->ExternalKeying ? 1 : 0;
        figures_.NeverEncoded += model_->LastMorseIdent ? 0 : 1;
        figures_.LaterFilesOfASession += filesWritten_++ > 0 ? 1 : 0;
    }

    QPushButton* ButtonWidget(Button button) const {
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

    void CloseThroughTheCloseBox() {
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

    // ---- checks ---------------------------------------------------------------------------

    void Check() {
        Disagreement d;
        const ControllerModel& m = *model_;
        const GeneratorState& s = form_->State;
        const QString texts[kFieldCount] = {form_->Text2->text(), form_->Text3->text(),
                                            form_->Text4->text(), form_->Text5->toPlainText()};
        for (int f = 0; f < kFieldCount; ++f) {
            d.Equal(texts[f], m.Text[f], QStringLiteral("%1 text").arg(kFieldNames[f]),
                    Quoted(texts[f]), Quoted(m.Text[f]));
        }
        const QString output = form_->Text1->toPlainText();
        d.Equal(output, m.Text1, QStringLiteral("output box Text1"), Quoted(output),
                Quoted(m.Text1));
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
        const std::string status = texts[kText4].toStdString();
        d.Expect(s.IdentStatus == status,
                 QStringLiteral("IdentStatus %1 differs from the status field %2")
                     .arg(Quoted(QString::fromStdString(s.IdentStatus)), Quoted(texts[kText4])));
        d.Equal(s.IdentStatus, m.IdentStatus, QStringLiteral("IdentStatus"),
                Quoted(QString::fromStdString(s.IdentStatus)),
                Quoted(QString::fromStdString(m.IdentStatus)));
        d.Equal(s.OutputFrequency, m.OutputFrequency, QStringLiteral("OutputFrequency"),
                Number(s.OutputFrequency), Number(m.OutputFrequency));
        d.Equal(s.ExternalKeying, m.ExternalKeying, QStringLiteral("ExternalKeying"),
                QString::number(s.ExternalKeying), QString::number(m.ExternalKeying));
        d.Expect(s.ReferenceFrequency == m.Reference ||
                     (std::isnan(s.ReferenceFrequency) && std::isnan(m.Reference)),
                 QStringLiteral("ReferenceFrequency: expected %1, window has %2")
                     .arg(Number(m.Reference), Number(s.ReferenceFrequency)));
        const SynthesizerData none;
        const SynthesizerData& data = m.LastSynthesis ? m.LastSynthesis->Data : none;
        const std::string expectedCode =
            m.LastSynthesis ? DividerCodeText(data.DividerCode) : std::string();
        d.Expect(
            s.P1 == data.P1 && s.P2 == data.P2 && s.RDividerCode == expectedCode,
            QStringLiteral("P1/P2/RDividerCode: expected %1/%2/%3, window has %4/%5/%6")
                .arg(Number(data.P1), Number(data.P2), QString::fromStdString(expectedCode),
                     Number(s.P1), Number(s.P2), QString::fromStdString(s.RDividerCode)));
        d.Expect(s.TemplateLines == m.TemplateLines,
                 QStringLiteral("TemplateLines differ from the template as the model expects"));
        d.Expect(s.TemplateAsRead == m.TemplateAsRead(),
                 QStringLiteral("TemplateAsRead differs from the template as read"));
        d.Expect(s.MorseHex == m.MorseHex,
                 QStringLiteral("MorseHex differs from the last encoding's"));
        CheckMessages(d);
        if (d.Found()) {
            Fail(d.What());
        }
    }

    void CheckMessages(Disagreement& d) {
        const QStringList& shown = realBoxes_ ? boxes_.Messages : recorder_.Messages;
        const QList<QWidget*>& owners = realBoxes_ ? boxes_.Owners : recorder_.Owners;
        const QStringList& expected = model_->ExpectedMessages;
        QString expectedText;
        for (const QString& message : expected) {
            expectedText += (message.isNull() ? QStringLiteral("<refusal>") : Quoted(message)) +
                            QLatin1Char(' ');
        }
        const QString shownText = QStringLiteral("[%1]").arg(shown.join(QStringLiteral(" | ")));
        d.Expect(
            shown.size() == expected.size(),
            QStringLiteral("messages: expected %1, window showed %2").arg(expectedText, shownText));
        for (qsizetype i = 0; i < std::min(shown.size(), expected.size()); ++i) {
            const bool agrees = expected[i].isNull()
                                    ? !shown[i].isEmpty() && shown[i] != kMorseNotice
                                    : shown[i] == expected[i];
            d.Expect(agrees, QStringLiteral("message %1: expected %2, window showed %3")
                                 .arg(i + 1)
                                 .arg(expected[i].isNull() ? QStringLiteral("a refusal")
                                                           : Quoted(expected[i]),
                                      Quoted(shown[i])));
            d.Expect(owners[i] == form_.get(),
                     QStringLiteral("message %1 is not owned by the window").arg(i + 1));
        }
        if (realBoxes_) {
            d.Expect(boxes_.Problems.isEmpty(), boxes_.Problems.join(QStringLiteral("; ")));
            for (const QString& title : boxes_.Titles) {
                d.Expect(title == QLatin1String("Wendalux"),
                         QStringLiteral("message box title %1").arg(Quoted(title)));
            }
        }
    }

    // After a click: Wendalux.hex changes only by "save HEX", init.txt only by "Ende".
    void CheckFiles(bool saved) {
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

    void CheckHexFileForm(const QByteArray& hex) {
        ++figures_.HexFiles;
        const QList<QByteArray> lines = hex.split('\n');
        bool crLfLines = lines.size() == 63 && lines.back().isEmpty();
        for (qsizetype i = 0; crLfLines && i < 62; ++i) {
            crLfLines =
                lines[i].endsWith('\r') && lines[i].count('\r') == 1 && lines[i].startsWith(':');
        }
        if (!crLfLines) {
            Fail(QStringLiteral("Wendalux.hex is not 62 records, each ending with CR LF"));
            return;
        }
        if (srecCat_.isEmpty() || figures_.HexFiles % kSrecCatEvery != 1) {
            return;
        }
        ++figures_.SrecCatReads;
        QString output;
        if (!SrecCatAccepts(srecCat_, directory_.FilePath(QStringLiteral("Wendalux.hex")),
                            output)) {
            Fail(QStringLiteral("srec_cat rejects Wendalux.hex: ") + output);
        }
    }

    void CheckPaintedFaces() {
        StepButton* const buttons[kStepCount] = {form_->Command6, form_->Command9, form_->Command2};
        for (int b = 0; b < kStepCount; ++b) {
            if (FacePaintedGreen(buttons[b]) != model_->Green[b]) {
                Fail(QStringLiteral("%1 is painted %2")
                         .arg(buttons[b]->objectName(),
                              model_->Green[b] ? QStringLiteral("without its green face")
                                               : QStringLiteral("green")));
            }
        }
    }

    void CheckEnde() {
        ++figures_.Endings;
        const Settings settings{model_->Reference, model_->Text[kText2].toStdString(),
                                model_->Text[kText3].toStdString(), CrLfText(model_->Text[kText5])};
        const std::string bytes = SettingsFileBytes(settings);
        const QByteArray written = directory_.Read(QStringLiteral("init.txt"));
        if (written != QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) {
            Fail(QStringLiteral("init.txt after \"Ende\": expected %1, written %2")
                     .arg(Quoted(QString::fromLatin1(QByteArray::fromStdString(bytes).toHex(' '))),
                          Quoted(QString::fromLatin1(written.toHex(' ')))));
        }
        if (form_->isVisible()) {
            Fail(QStringLiteral("the window is still open after \"Ende\""));
        }
    }

    std::uint32_t seed_;
    std::mt19937 rng_;
    RunFigures& figures_;
    QString srecCat_;
    bool realBoxes_ = false;
    WorkingDirectory directory_;
    RecordingPresenter recorder_;
    ClosingMessageBoxes boxes_;
    std::optional<ControllerModel> model_;
    std::unique_ptr<Form1> form_;
    QWidget* text2_ = nullptr;
    QWidget* text3_ = nullptr;
    QMetaObject::Connection focusWatch_;
    QString storedFrequency_;
    QString storedCorrection_;
    QString storedIdent_;
    QByteArray settingsBefore_;
    int filesWritten_ = 0;
    QStringList steps_;
    QString failure_;
};

// The offscreen platform warns once per shown window that it cannot propagate size hints.
QtMessageHandler previousMessageHandler = nullptr;

void DropSizeHintWarning(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    previousMessageHandler(type, context, message);
}

std::uint32_t FirstSeed() {
    bool ok = false;
    const int seed = qEnvironmentVariableIntValue("WENDALUX_FIRST_SEED", &ok);
    return ok && seed > 0 ? static_cast<std::uint32_t>(seed) : kFirstSeed;
}

int SessionCount() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("WENDALUX_SESSIONS", &ok);
    return ok && count > 0 ? count : kDefaultSessionCount;
}

}  // namespace

class RandomSessionsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // "Ende" closes the window; the run goes on with the next one.
        QApplication::setQuitOnLastWindowClosed(false);
        previousMessageHandler = qInstallMessageHandler(DropSizeHintWarning);
        srecCat_ = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
        if (srecCat_.isEmpty()) {
            qWarning(
                "srec_cat not found (Debian package srecord): written files are compared "
                "with the core's, but not read by srec_cat");
        }
    }

    // The model's field rules, taken literally with their nested runs, against the core's.
    void modelFieldRulesAgreeWithTheCore() {
        static const QString alphabet = QStringLiteral("0123456789.,-+eE &Hxä");
        std::mt19937 rng(kFirstSeed);
        const WorkingDirectory directory;
        ControllerModel model(25, directory.StdPath() / "Wendalux.txt");
        model.StartUp(QStringLiteral("1"), QStringLiteral("1"), QString());
        for (int i = 0; i < 100000; ++i) {
            QString text;
            const int length = static_cast<int>(rng() % 9);
            for (int k = 0; k < length; ++k) {
                text += alphabet.at(static_cast<int>(rng() % alphabet.size()));
            }
            // While typing: the keystroke rules; once left: the start-up rules.
            model.UserEdit(kText2, QStringLiteral("x"));
            model.UserEdit(kText2, text);
            const FrequencyField typed = ApplyFrequencyTypingRules(text.toStdString());
            QCOMPARE(model.Text[kText2], QString::fromStdString(typed.Text));
            QCOMPARE(model.OutputFrequency, typed.Value);
            model.LeaveField(kText2);
            const FrequencyField frequency = ApplyFrequencyFieldRules(text.toStdString());
            QCOMPARE(model.Text[kText2], QString::fromStdString(frequency.Text));
            QCOMPARE(model.OutputFrequency, frequency.Value);
            model.UserEdit(kText3, QStringLiteral("x"));
            model.UserEdit(kText3, text);
            QCOMPARE(model.Text[kText3],
                     QString::fromStdString(ApplyCorrectionTypingRules(text.toStdString())));
            model.LeaveField(kText3);
            QCOMPARE(model.Text[kText3],
                     QString::fromStdString(ApplyCorrectionFieldRules(text.toStdString())));
        }
    }

    // The independent reader must be able to say no: a checksum off by one is refused.
    void srecCatRefusesABrokenChecksum() {
        if (srecCat_.isEmpty()) {
            QSKIP("srec_cat not found (Debian package srecord)");
        }
        WorkingDirectory directory;
        TemplateRecords records = ReadTemplate(directory.StdPath() / "Wendalux.txt");
        QString output;
        directory.Write(QStringLiteral("good.hex"),
                        QByteArray::fromStdString(HexFileBytes(records)));
        QVERIFY2(SrecCatAccepts(srecCat_, directory.FilePath(QStringLiteral("good.hex")), output),
                 qPrintable(output));
        std::string& record = records[5];
        record.back() = record.back() == '0' ? '1' : '0';
        directory.Write(QStringLiteral("broken.hex"),
                        QByteArray::fromStdString(HexFileBytes(records)));
        QVERIFY(
            !SrecCatAccepts(srecCat_, directory.FilePath(QStringLiteral("broken.hex")), output));
    }

    void randomSessionsAgreeWithTheModel() {
        bool single = false;
        const auto onlySeed = static_cast<std::uint32_t>(
            qEnvironmentVariableIntValue("WENDALUX_SESSION_SEED", &single));
        const int count = single ? 1 : SessionCount();
        RunFigures figures;
        QElapsedTimer clock;
        clock.start();
        QStringList failures;
        for (int i = 0; i < count && failures.size() < 3; ++i) {
            const std::uint32_t seed =
                single ? onlySeed : FirstSeed() + static_cast<std::uint32_t>(i);
            Session session(seed, figures, srecCat_);
            const QString failure = session.Play();
            if (single) {
                qInfo("%s", qPrintable(session.Steps().join(QLatin1Char('\n'))));
            }
            if (!failure.isEmpty()) {
                failures.append(failure);
            }
        }
        qInfo(
            "%d sessions in %lld ms: %d steps, %d keys, %d clicks (%d on disabled buttons), "
            "%d refusals, %d notices, %d ended by \"Ende\"; %d sessions with real message "
            "boxes, %d boxes closed",
            figures.Sessions, static_cast<long long>(clock.elapsed()), figures.Steps, figures.Keys,
            figures.Clicks, figures.DisabledClicks, figures.Refusals, figures.Notices,
            figures.Endings, figures.RealBoxes, figures.BoxesClosed);
        qInfo(
            "%d Wendalux.hex checked (%d read by srec_cat): %d with identification on, %d "
            "with external keying, %d never encoded, %d later files of a session",
            figures.HexFiles, figures.SrecCatReads, figures.IdentificationOn,
            figures.ExternalKeyingOn, figures.NeverEncoded, figures.LaterFilesOfASession);
        if (!failures.isEmpty()) {
            QFAIL(qPrintable(failures.join(QStringLiteral("\n\n"))));
        }
    }

    void cleanupTestCase() { qInstallMessageHandler(previousMessageHandler); }

  private:
    QString srecCat_;
};

QTEST_MAIN(RandomSessionsTest)
#include "random_sessions_test.moc"
