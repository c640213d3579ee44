#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QSize>

namespace wendalux {

constexpr const char* kWindowTitle = "               QZ7XA Lumivaktor";
constexpr const char* kBackgroundResource = ":/background.jpg";
constexpr const char* kIconResource = ":/wendalux.png";

// Positions are laid out in twips; 15 twips make one device-independent pixel (96 dpi), so the
// layout keeps its proportions when Qt scales for a denser screen.
constexpr int kTwipsPerPixel = 15;
constexpr int PixelsFromTwips(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(PixelsFromTwips(left), PixelsFromTwips(top), PixelsFromTwips(width),
                 PixelsFromTwips(height));
}

// The classic dialog face at 8.25 pt (frames, fields, upper buttons) and 12 pt (the window's
// own font). Sizes are given in device-independent pixels, the point sizes at 96 dpi, so that the
// captions fit the fixed geometry whatever logical dpi the desktop reports.
constexpr int kFieldFontPixels = 11;
constexpr int kWindowFontPixels = 16;
QFont FieldFont();
QFont WindowFont();

QColor WindowBackgroundColor();  // orange, where the picture does not reach

// Registers the compiled-in picture and icon (idempotent).
void EnsureAssetsRegistered();

// The part of the background picture that the client area shows (the picture is drawn unscaled
// from the top-left corner and cut off at the right and lower edges). Null when missing.
QPixmap LoadBackgroundPicture(const QSize& clientSize);

}  // namespace wendalux
