#pragma once

// The random sessions' model of the window's controller, written from the rules of the fields and
// buttons alone, and of what a key does to a field's text.

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/synthesizer.h"
#include "ui/generator_state.h"

class QLineEdit;
class QPlainTextEdit;

namespace wendalux::test_support {

enum Button { kCommand6, kCommand9, kCommand2, kCommand1, kCommand3, kButtonCount };
extern const char* const kButtonCaptions[kButtonCount];
enum Step { kStep6, kStep9, kStep2, kStepCount };  // the buttons that turn green

enum Field { kText2, kText3, kText4, kText5, kFieldCount };
extern const char* const kFieldNames[kFieldCount];

extern const QString kMorseNotice;

double ParseText(const QString& text);

// The identification field's text as the core reads it: UTF-8, line breaks as CR LF.
std::string CrLfText(const QString& text);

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
    ControllerModel(double reference, std::filesystem::path templatePath);

    // Form_Load with the three stored texts.
    void StartUp(const QString& frequency, const QString& correction, const QString& ident);

    // The user edited the field, leaving newText. Every edit runs the change handler, also one
    // that puts back the same text (a character typed over the same character selected).
    void UserEdit(Field field, const QString& newText);

    // The frequency or correction field was left (focus moved away, Return): its lower bound.
    void LeaveField(Field field);

    Outcome Click(Button button);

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
    std::vector<std::uint8_t> MorseBytes;  // of the last encoding
    std::optional<SynthesisRun> LastSynthesis;
    std::optional<std::string> LastMorseIdent;  // the identification at the last encoding
    // Messages the window must have shown so far; a null entry is a refusal of any wording.
    QStringList ExpectedMessages;
    std::string ExpectedHexFile;  // after the last "save HEX"

  private:
    void SetText(Field field, const QString& text);
    void RunChangeHandler(Field field);
    // Everything from the first comma on becomes a point; the nested run sees the new text.
    void ApplyComma(Field field);
    void FrequencyChanged();
    void CorrectionChanged();
    Outcome FrequencyData();
    Outcome MorseCode();
    Outcome ExternalKey();
    Outcome SaveHex();
    // The notice naming the characters sent as a pause; empty when there are none.
    QString PauseNotice(const QString& ident) const;

    std::filesystem::path templatePath_;
    TemplateRecords loadedTemplate_{};
    MorseTableEntries morseTable_{};
};

// ---- what a user can type

struct Key {
    Qt::Key Code = Qt::Key_unknown;
    QString Text;  // the text the key produces, empty for editing and moving keys
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

Key CharacterKey(QChar c);
QString DescribeKey(const Key& key);

// Where the text cursor stands and what is selected: the toolkit's business, read from the
// widget before each key so that the model can tell what the key does to the text.
struct Caret {
    int Position = 0;
    int SelectionStart = 0;
    int SelectionLength = 0;
};

Caret CaretOf(const QLineEdit* field);
Caret CaretOf(const QPlainTextEdit* field);

// The text replaces the selection, or is inserted at the cursor.
QString Inserted(const QString& text, const Caret& caret, const QString& insert);

// The field's text after the key, or nothing when the key edits nothing: moving the cursor,
// selecting, Backspace at the start, Delete at the end, Return in a single-line field.
std::optional<QString> EditedText(const QString& text, const Caret& caret, const Key& key,
                                  bool multiLine);

}  // namespace wendalux::test_support
