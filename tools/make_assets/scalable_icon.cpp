#include "scalable_icon.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <initializer_list>

namespace make_assets {

namespace {

// The colours of the pixel icon's palette that the figure uses.
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kDarkRed(128, 0, 0);
const QColor kPurple(128, 0, 128);
// The plate behind the figure: light, so that the black lines, the dark red and the purple stand
// out on dark menus as on light ones.
const QColor kPlate(244, 243, 236);
const QColor kPlateEdge(140, 140, 140);
constexpr double kPlateEdgeWidth = 0.5;
// The figure on the plate: the 32-unit grid shrunk to leave a margin of kMargin on each side.
constexpr double kMargin = 2.0;
constexpr double kFigureScale = (kIconGrid - 2 * kMargin) / kIconGrid;

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// An open line through the points (for outlines drawn with a pen).
QPainterPath Line(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

IconShape Filled(QPainterPath path, const QColor& fill) {
    return {std::move(path), fill, QColor(), 0};
}

IconShape Stroked(QPainterPath path, const QColor& stroke, double width) {
    return {std::move(path), QColor(), stroke, width};
}

// The frame at the top left: a black bar with a window above its thick lower edge.
IconShape Frame() {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF(0, 0, 12, 6), 0.8, 0.8);
    path.addRoundedRect(QRectF(1, 1, 10, 3), 0.4, 0.4);
    return Filled(path, kBlack);
}

// "BAKE" along the top edge in dark red capitals of the pixel font's 3 x 5 cells, one unit
// strokes on the pixel centres.
QPainterPath Word() {
    QPainterPath path;
    const auto letter = [&path](double left, const std::initializer_list<QPointF>& points,
                                bool move) {
        bool first = true;
        for (const QPointF& point : points) {
            const QPointF at(left + point.x(), point.y());
            if (first && move) {
                path.moveTo(at);
            } else {
                path.lineTo(at);
            }
            first = false;
        }
    };
    // B
    letter(14, {{0.5, 4.5}, {0.5, 0.5}, {1.7, 0.5}}, true);
    path.quadTo(QPointF(16.6, 0.5), QPointF(16.6, 1.5));
    path.quadTo(QPointF(16.6, 2.5), QPointF(15.7, 2.5));
    letter(14, {{0.5, 2.5}}, false);
    letter(14, {{1.7, 2.5}}, true);
    path.quadTo(QPointF(16.6, 2.5), QPointF(16.6, 3.5));
    path.quadTo(QPointF(16.6, 4.5), QPointF(15.7, 4.5));
    letter(14, {{0.5, 4.5}}, false);
    // A
    letter(18, {{0.5, 4.5}, {0.5, 1.6}}, true);
    path.quadTo(QPointF(18.5, 0.5), QPointF(19.5, 0.5));
    path.quadTo(QPointF(20.5, 0.5), QPointF(20.5, 1.6));
    letter(18, {{2.5, 4.5}}, false);
    letter(18, {{0.5, 2.5}, {2.5, 2.5}}, true);
    // K
    letter(22, {{0.5, 0.5}, {0.5, 4.5}}, true);
    letter(22, {{2.5, 0.5}, {2.5, 1.3}, {0.9, 2.5}, {2.5, 3.7}, {2.5, 4.5}}, true);
    // E
    letter(26, {{2.6, 0.5}, {0.5, 0.5}, {0.5, 4.5}, {2.6, 4.5}}, true);
    letter(26, {{0.5, 2.5}, {2.3, 2.5}}, true);
    return path;
}

// "XA" at the lower right in purple, two units wide, rows 17 to 30.
QPainterPath LetterX() {
    QPainterPath path = Polygon({{12, 17}, {14, 17}, {21, 31}, {19, 31}});
    path.addPath(Polygon({{19, 17}, {21, 17}, {14, 31}, {12, 31}}));
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath LetterA() {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPath(Polygon({{25, 17},
                          {28, 17},
                          {31, 23},
                          {31, 31},
                          {29, 31},
                          {29, 27},
                          {24, 27},
                          {24, 31},
                          {22, 31},
                          {22, 23}}));
    path.addPath(Polygon({{26.1, 19}, {26.9, 19}, {29, 23.4}, {29, 25}, {24, 25}, {24, 23.4}}));
    return path;
}

QPainterPath Circle(double x, double y, double radius) {
    QPainterPath path;
    path.addEllipse(QPointF(x, y), radius, radius);
    return path;
}

QPainterPath Body() {
    QPainterPath path;
    path.moveTo(2.2, 15.5);
    path.lineTo(8.8, 15.5);
    path.quadTo(9.5, 15.5, 9.5, 16.4);
    path.lineTo(9.5, 20.6);
    path.quadTo(9.5, 23.5, 5.5, 23.5);
    path.quadTo(1.5, 23.5, 1.5, 20.6);
    path.lineTo(1.5, 16.4);
    path.quadTo(1.5, 15.5, 2.2, 15.5);
    path.closeSubpath();
    return path;
}

QPainterPath Highlight() {
    QPainterPath path;
    path.addEllipse(QPointF(3.4, 17.8), 1.05, 1.7);
    return path;
}

QString Number(double value) {
    QString text = QString::number(value, 'f', 3);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString PathData(const QPainterPath& path) {
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
            case QPainterPath::MoveToElement:
                data += QStringLiteral("M");
                break;
            case QPainterPath::LineToElement:
                data += QStringLiteral("L");
                break;
            case QPainterPath::CurveToElement:
                data += QStringLiteral("C");
                break;
            case QPainterPath::CurveToDataElement:
                data += QStringLiteral(" ");
                break;
        }
        data += Number(element.x) + QLatin1Char(' ') + Number(element.y);
    }
    return data;
}

QString Colour(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

IconShape Plate() {
    QPainterPath path;
    const double half = kPlateEdgeWidth / 2;
    path.addRoundedRect(QRectF(half, half, kIconGrid - 2 * half, kIconGrid - 2 * half), 3.5, 3.5);
    return {path, kPlate, kPlateEdge, kPlateEdgeWidth};
}

void Paint(QPainter& painter, const IconShape& shape) {
    painter.setBrush(shape.Fill.isValid() ? QBrush(shape.Fill) : QBrush(Qt::NoBrush));
    if (shape.Stroke.isValid()) {
        painter.setPen(
            QPen(shape.Stroke, shape.StrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawPath(shape.Path);
}

QString SvgPath(const IconShape& shape, const QString& indent) {
    QString svg =
        indent + QStringLiteral("<path d=\"") + PathData(shape.Path) + QStringLiteral("\"");
    svg += QStringLiteral(" fill=\"") +
           (shape.Fill.isValid() ? Colour(shape.Fill) : QStringLiteral("none")) +
           QStringLiteral("\"");
    if (shape.Fill.isValid() && shape.Path.fillRule() == Qt::OddEvenFill) {
        svg += QStringLiteral(" fill-rule=\"evenodd\"");
    }
    if (shape.Stroke.isValid()) {
        svg += QStringLiteral(" stroke=\"") + Colour(shape.Stroke) +
               QStringLiteral("\" stroke-width=\"") + Number(shape.StrokeWidth) +
               QStringLiteral("\" stroke-linecap=\"butt\" stroke-linejoin=\"round\"");
    }
    return svg + QStringLiteral("/>\n");
}

}  // namespace

std::vector<IconShape> IconShapes() {
    return {
        Frame(),
        // The arms hold the frame's lower edge and run down beside the head into the body.
        Stroked(Line({{1.0, 6.0}, {1.0, 13.6}, {2.4, 15.5}}), kBlack, 1.1),
        Stroked(Line({{10.0, 6.0}, {10.0, 13.6}, {8.6, 15.5}}), kBlack, 1.1),
        Filled(Circle(1.1, 6.4, 0.95), kBlack),
        Filled(Circle(9.9, 6.4, 0.95), kBlack),
        // The legs and feet.
        Stroked(Line({{3.5, 23.0}, {3.5, 25.6}, {1.4, 29.3}, {0.2, 29.5}}), kBlack, 1.0),
        Stroked(Line({{7.5, 23.0}, {7.5, 25.6}, {9.6, 29.3}, {10.8, 29.5}}), kBlack, 1.0),
        // The body with its highlight, and the head with eyes and an open mouth.
        {Body(), kGrey, kBlack, 1.0},
        Filled(Highlight(), kSilver),
        {Circle(5.5, 11.5, 3.0), kGrey, kBlack, 1.0},
        Filled(Circle(4.4, 10.7, 0.55), kBlack),
        Filled(Circle(6.6, 10.7, 0.55), kBlack),
        Filled(Circle(5.5, 12.8, 0.5), kBlack),
        Stroked(Word(), kDarkRed, 1.0),
        Filled(LetterX(), kPurple),
        Filled(LetterA(), kPurple),
    };
}

QImage DrawScalableIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<double>(size) / kIconGrid, static_cast<double>(size) / kIconGrid);
    Paint(painter, Plate());
    painter.translate(kMargin, kMargin);
    painter.scale(kFigureScale, kFigureScale);
    for (const IconShape& shape : IconShapes()) {
        Paint(painter, shape);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray ScalableIconSvg() {
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Wendalux icon, drawn by tools/make_assets (scalable_icon.cpp); do not edit. -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 32 32\">\n");
    svg += SvgPath(Plate(), QStringLiteral("  "));
    svg += QStringLiteral("  <g transform=\"translate(") + Number(kMargin) + QLatin1Char(' ') +
           Number(kMargin) + QStringLiteral(") scale(") + Number(kFigureScale) +
           QStringLiteral(")\">\n");
    for (const IconShape& shape : IconShapes()) {
        svg += SvgPath(shape, QStringLiteral("    "));
    }
    svg += QStringLiteral("  </g>\n");
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

}  // namespace make_assets
