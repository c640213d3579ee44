#include "ui/window_look.h"

#include <QImage>
#include <QImageReader>
#include <QStringList>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void RegisterAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace wendalux {

void EnsureAssetsRegistered() {
    static const bool registered = [] {
        RegisterAssets();
        return true;
    }();
    (void)registered;
}

namespace {

QFont DialogFont(int pixelSize) {
    QFont font;
    // Metric neighbours of the classic dialog face first; DejaVu Sans is wider but everywhere.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

}  // namespace

QFont FieldFont() {
    return DialogFont(kFieldFontPixels);
}
QFont WindowFont() {
    return DialogFont(kWindowFontPixels);
}

QColor WindowBackgroundColor() {
    return QColor(255, 128, 0);
}

QPixmap LoadBackgroundPicture(const QSize& clientSize) {
    EnsureAssetsRegistered();
    QImageReader reader(QString::fromLatin1(kBackgroundResource));
    // Only the visible corner is decoded: the rest of the picture is never shown.
    const QRect visible =
        QRect(QPoint(0, 0), reader.size()).intersected(QRect(QPoint(0, 0), clientSize));
    if (visible.isEmpty()) {
        return QPixmap();
    }
    reader.setClipRect(visible);
    return QPixmap::fromImage(reader.read());
}

}  // namespace wendalux
