#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <vector>

namespace make_assets {

// The icon as shapes on the 32 x 32 grid of the pixel icon (DrawIcon): the same figure hanging
// from its frame, the word "BAKE" and the letters "XA", drawn with paths instead of pixels, so
// that it is sharp at every size. The desktop's larger icons are drawn from these shapes at each
// size, and the scalable SVG holds the same shapes; both put the figure on a light plate with a
// small margin, so that it stands out on dark menus too.
struct IconShape {
    QPainterPath Path;  // in grid units; its fill rule is kept in the SVG
    QColor Fill;        // invalid: not filled
    QColor Stroke;      // invalid: no outline
    double StrokeWidth = 0;
};

constexpr int kIconGrid = 32;

std::vector<IconShape> IconShapes();

// The plate and the shapes on it, painted with antialiasing on a size x size image (ARGB32,
// transparent outside the plate's rounded corners).
QImage DrawScalableIcon(int size);

// The shapes as an SVG document (viewBox 0 0 32 32, shown at 256 x 256 by default).
QByteArray ScalableIconSvg();

}  // namespace make_assets
