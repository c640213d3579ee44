#pragma once

#include <QString>
#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;

namespace wendalux {

// The window's fields hold QString; the core works on UTF-8 text in which a line break of a
// multi-line field is CR LF, as the settings file and the Morse encoder expect it.

// UTF-8 text with CR LF, CR or LF line breaks as a multi-line field shows it ("\n" breaks).
QString FieldTextFromCrLf(std::string_view utf8);
// A multi-line field's text as UTF-8 with every line break written as CR LF.
std::string CrLfFromFieldText(const QString& text);

// The text of a field as the handlers read it.
std::string ReadFieldText(const QLineEdit* field);
std::string ReadFieldText(const QPlainTextEdit* field);

// Replacing a field's text from the program runs its change handler once, synchronously, when
// the new text differs, and runs nothing when it is equal. QLineEdit::setText already behaves so;
// QPlainTextEdit::setPlainText signals even for an equal text, hence the comparison first.
// Returns whether the text changed.
bool ReplaceFieldText(QLineEdit* field, std::string_view utf8);
bool ReplaceFieldText(QPlainTextEdit* field, std::string_view crLfUtf8);

}  // namespace wendalux
