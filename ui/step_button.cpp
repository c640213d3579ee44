#include "ui/step_button.h"

#include <QFontMetrics>
#include <QStringList>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace wendalux {

QString WrapCaption(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

StepButton::StepButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void StepButton::SetFaceColor(const QColor& color) {
    faceColor_ = color;
    const QString rgb =
        QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
    // A raised two-pixel edge shaded from the face colour; pressed, it sinks.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 2px outset %1;"
                                 " color: black; }"
                                 "QPushButton:pressed { background-color: %1;"
                                 " border-style: inset; }"
                                 "QPushButton:disabled { background-color: %1;"
                                 " color: rgb(96, 96, 96); }")
                      .arg(rgb));
}

QString StepButton::PaintedCaption() const {
    return WrapCaption(text(), fontMetrics(), width() - 2 * kCaptionMargin);
}

void StepButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = PaintedCaption();
    painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace wendalux
