#include "ui/field_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>

namespace wendalux {

namespace {

// QTextDocument separates blocks with U+2029; Shift+Return inserts U+2028 inside a block.
// toRawText keeps both and, unlike toPlainText, leaves a no-break space as it is.
QString MultiLineFieldText(const QPlainTextEdit* field) {
    QString text = field->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

QString FieldTextFromCrLf(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string CrLfFromFieldText(const QString& text) {
    QString crLf = text;
    crLf.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    crLf.replace(QChar::LineSeparator, QLatin1Char('\n'));
    crLf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return crLf.toStdString();
}

std::string ReadFieldText(const QLineEdit* field) {
    return field->text().toStdString();
}

std::string ReadFieldText(const QPlainTextEdit* field) {
    return CrLfFromFieldText(MultiLineFieldText(field));
}

bool ReplaceFieldText(QLineEdit* field, std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (field->text() == text) {
        return false;
    }
    field->setText(text);  // textChanged runs the change handler before setText returns
    return true;
}

bool ReplaceFieldText(QPlainTextEdit* field, std::string_view crLfUtf8) {
    const QString text = FieldTextFromCrLf(crLfUtf8);
    if (MultiLineFieldText(field) == text) {
        return false;
    }
    {
        // One change notification per replacement, however the document reports its edits.
        const QSignalBlocker blocker(field);
        field->setPlainText(text);
    }
    emit field->textChanged();
    return true;
}

}  // namespace wendalux
