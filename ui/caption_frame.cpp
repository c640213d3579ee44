#include "ui/caption_frame.h"

#include <QFontMetrics>
#include <QPainter>

namespace wendalux {

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CaptionFrame::CaptionRect() const {
    const QFontMetrics metrics(font());
    return QRect(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                 metrics.height());
}

void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Button));

    // The etched border runs through the middle of the caption line: a shadow line with a
    // highlight line one pixel below and to the right of it.
    const QRect caption = CaptionRect();
    const QRect border = rect().adjusted(0, caption.height() / 2, -2, -2);
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawRect(border);
    painter.setPen(colours.color(QPalette::Light));
    painter.drawRect(border.translated(1, 1));

    painter.fillRect(caption, colours.color(QPalette::Button));
    painter.setPen(
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace wendalux
