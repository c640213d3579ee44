#include "ui/morse_notice.h"

#include <QStringList>
#include <algorithm>

#include "core/errors.h"

namespace wendalux {

namespace {

QString ShownCharacter(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    const char32_t code = text.toUcs4().value(0);
    if (!QChar::isPrint(code) || QChar::isSpace(code)) {
        return QStringLiteral("U+%1")
            .arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'))
            .toUpper();
    }
    return QString::fromStdString(QuoteText(utf8));
}

}  // namespace

std::vector<std::string> CharactersSentAsPause(const MorseTableEntries& table,
                                               std::string_view identUtf8) {
    std::vector<std::string> paused;
    // Each character adds its own units and gap, whatever stands beside it, so the position of
    // a character is the sum of the lengths before it.
    std::size_t start = 0;
    const QString text =
        QString::fromUtf8(identUtf8.data(), static_cast<qsizetype>(identUtf8.size()));
    for (const char32_t character : text.toUcs4()) {
        if (start >= kMorseUnitLimit) {
            break;
        }
        const MorseBitString units =
            BuildMorseBitString(table, QString::fromUcs4(&character, 1).toStdString());
        for (const std::string& unencoded : units.Unencoded) {
            if (std::find(paused.begin(), paused.end(), unencoded) == paused.end()) {
                paused.push_back(unencoded);
            }
        }
        start += units.FullLength;
    }
    return paused;
}

QString PauseNotice(const std::vector<std::string>& characters) {
    QStringList shown;
    for (const std::string& character : characters) {
        shown.append(ShownCharacter(character));
    }
    const char* const sentence =
        characters.size() == 1
            ? "Dieses Zeichen hat kein Morsezeichen und wird als Pause gesendet: "
            : "Diese Zeichen haben kein Morsezeichen und werden als Pause gesendet: ";
    return QString::fromUtf8(sentence) + shown.join(QStringLiteral(", ")) + QLatin1Char('.');
}

}  // namespace wendalux
