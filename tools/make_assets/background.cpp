#include "background.h"

#include "photo_effects.h"

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace make_assets {

namespace {

// Picture and panel geometry in pixels. One board is about 30 x 26 mm at 10 px per mm; at one
// picture pixel per screen pixel the 653 x 785 window shows two columns and nearly three rows.
constexpr int kPhotoWidth = 1648;
constexpr int kPhotoHeight = 1668;
constexpr int kDotsPerMetre = 3780;  // 96 dots per inch
constexpr int kColumns = 5;
constexpr int kRows = 6;
constexpr double kBoardWidth = 306.0;
constexpr double kBoardHeight = 262.0;
constexpr double kSlot = 14.0;  // routed gap between neighbouring boards
constexpr double kPanelLeft = 31.0;
constexpr double kPanelTop = 13.0;
constexpr double kTabLength = 34.0;
constexpr double kBiteRadius = 2.1;
constexpr int kBitesPerEdge = 5;
constexpr double kPanelTiltDegrees = -0.35;  // the panel lies not quite square to the camera

const QColor kPaper(244, 244, 240);
const QColor kHoleShade(196, 197, 192);
const QColor kBoardEdge(176, 170, 122);
const QColor kBareLaminate(24, 88, 48);
const QColor kCopperUnderMask(36, 106, 52);
const QColor kViaRing(74, 150, 70);
const QColor kViaHole(12, 44, 24);
const QColor kTinLight(216, 216, 210);
const QColor kTinDark(172, 173, 168);
const QColor kTinEdge(140, 142, 136);

constexpr double kCopperClearance = 4.5;
constexpr double kSignalTrack = 4.0;
constexpr double kPowerTrack = 8.0;

struct Pad {
    QPointF centre;
    QSizeF size;
    bool round = false;

    QRectF Rect() const {
        return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                size.height()};
    }
};

struct Footprint {
    std::vector<Pad> pads;

    const Pad& operator[](std::size_t i) const { return pads[i]; }
};

struct Track {
    std::vector<QPointF> points;
    double width;
};

// Footprints, built around their centre, 10 px per mm.

Footprint ChipPassive(QPointF centre, bool vertical, double pitch, QSizeF pad) {
    Footprint part;
    const QPointF step = vertical ? QPointF(0, pitch / 2) : QPointF(pitch / 2, 0);
    const QSizeF size = vertical ? pad.transposed() : pad;
    part.pads = {{centre - step, size}, {centre + step, size}};
    return part;
}

Footprint Resistor0603(QPointF centre, bool vertical) {
    return ChipPassive(centre, vertical, 16.0, QSizeF(8, 9));
}

Footprint Capacitor0805(QPointF centre, bool vertical) {
    return ChipPassive(centre, vertical, 19.0, QSizeF(10, 13));
}

Footprint Inductor1206(QPointF centre, bool vertical) {
    return ChipPassive(centre, vertical, 30.0, QSizeF(12, 17));
}

// Small-outline transistor packages: pins below and above the body.
Footprint SmallOutline(QPointF centre, int pinsBelow, int pinsAbove, double pitch,
                       double rowDistance, QSizeF pad) {
    Footprint part;
    auto row = [&](int count, double y) {
        for (int i = 0; i < count; ++i) {
            const double x = (i - (count - 1) / 2.0) * pitch * (count == 2 ? 2.0 : 1.0);
            part.pads.push_back({centre + QPointF(x, y), pad});
        }
    };
    row(pinsBelow, rowDistance / 2);
    row(pinsAbove, -rowDistance / 2);
    return part;
}

Footprint Sot23_6(QPointF centre) {
    return SmallOutline(centre, 3, 3, 9.5, 26.0, QSizeF(6, 11));
}

Footprint Sot23_5(QPointF centre) {
    return SmallOutline(centre, 3, 2, 9.5, 26.0, QSizeF(6, 11));
}

Footprint Sot23(QPointF centre) {
    return SmallOutline(centre, 2, 1, 9.5, 22.0, QSizeF(8, 9));
}

Footprint Msop10(QPointF centre) {
    return SmallOutline(centre, 5, 5, 5.0, 44.0, QSizeF(3, 14));
}

Footprint Crystal3225(QPointF centre) {
    Footprint part;
    for (double y : {-8.0, 8.0}) {
        for (double x : {-11.0, 11.0}) {
            part.pads.push_back({centre + QPointF(x, y), QSizeF(12, 10)});
        }
    }
    return part;
}

// Edge-launch coaxial connector at the right board edge: signal pad between two ground pads.
Footprint EdgeConnector(QPointF signal) {
    Footprint part;
    part.pads = {{signal, QSizeF(26, 10)},
                 {signal + QPointF(0, -24), QSizeF(26, 18)},
                 {signal + QPointF(0, 24), QSizeF(26, 18)}};
    return part;
}

Footprint WirePads(QPointF first, int count, double pitch) {
    Footprint part;
    for (int i = 0; i < count; ++i) {
        part.pads.push_back({first + QPointF(0, i * pitch), QSizeF(20, 15)});
    }
    return part;
}

Footprint TestPoint(QPointF centre) {
    Footprint part;
    part.pads = {{centre, QSizeF(9, 9), true}};
    return part;
}

// The beacon board: controller, synthesizer with its crystal, keying transistor, regulator,
// output low-pass filter and the coaxial output at the right edge.
struct BoardDesign {
    std::vector<Footprint> parts;
    std::vector<Track> tracks;
    std::vector<QPointF> vias;
    std::vector<QPointF> mountingHoles;
};

BoardDesign DesignBoard() {
    BoardDesign d;
    const Footprint wires = WirePads({24, 92}, 3, 40);        // supply, ground, key
    const Footprint regulator = Sot23_5({68, 54});            // 3.3 V regulator
    const Footprint regIn = Capacitor0805({36, 40}, true);    // regulator input capacitor
    const Footprint regOut = Capacitor0805({104, 40}, true);  // regulator output capacitor
    const Footprint controller = Sot23_6({104, 131});
    const Footprint ctrlCap = Resistor0603({104, 96}, false);
    const Footprint synth = Msop10({172, 118});
    const Footprint synthCap = Resistor0603({172, 70}, false);
    const Footprint pullSda = Resistor0603({138, 166}, true);
    const Footprint pullScl = Resistor0603({150, 166}, true);
    const Footprint crystal = Crystal3225({172, 206});
    const Footprint transistor = Sot23({80, 204});
    const Footprint baseResistor = Resistor0603({118, 204}, false);
    const Footprint shuntA = Capacitor0805({220, 142}, true);
    const Footprint seriesL1 = Inductor1206({240, 96}, false);
    const Footprint shuntB = Capacitor0805({262, 142}, true);
    const Footprint seriesL2 = Inductor1206({262, 196}, true);
    const Footprint output = EdgeConnector({288, 226});
    const Footprint keyTest = TestPoint({48, 236});
    const Footprint clockTest = TestPoint({214, 60});

    d.parts = {wires,    regulator, regIn,    regOut,  controller, ctrlCap,      synth,
               synthCap, pullSda,   pullScl,  crystal, transistor, baseResistor, shuntA,
               seriesL1, shuntB,    seriesL2, output,  keyTest,    clockTest};

    auto track = [&](std::vector<QPointF> points, double width = kSignalTrack) {
        d.tracks.push_back({std::move(points), width});
    };
    const QPointF supply = wires[0].centre;
    const QPointF key = wires[2].centre;
    // Supply: wire pad -> regulator input -> input capacitor; regulator output -> loads.
    track({supply, {46, 92}, {46, 72}, {58.5, 72}, regulator[0].centre}, kPowerTrack);
    track({regIn[0].centre, {36, 26}, {58.5, 26}, regulator[3].centre}, kPowerTrack);
    track({regulator[4].centre, {77.5, 26}, {104, 26}, regOut[0].centre}, kPowerTrack);
    track({regOut[1].centre, {104, 60}, {124, 60}, {124, 84}, ctrlCap[1].centre}, kPowerTrack);
    track({{124, 60}, {150, 60}, synthCap[0].centre}, kPowerTrack);
    track({ctrlCap[0].centre, {88, 96}, {88, 112}, controller[3].centre}, kPowerTrack);
    track({synthCap[1].centre, {192, 70}, {192, 86}, synth[9].centre}, kPowerTrack);
    // Controller to synthesizer: clock and data, with their pull-ups.
    track(
        {controller[5].centre, {113.5, 110}, {132, 110}, {132, 150}, {162, 150}, synth[0].centre});
    track({controller[4].centre,
           {104, 104},
           {120, 104},
           {120, 112},
           {140, 112},
           {140, 146},
           {167, 146},
           synth[1].centre});
    track({pullSda[0].centre, {138, 150}});
    track({pullScl[0].centre, {150, 150}});
    // Crystal to the synthesizer's oscillator pins.
    track({crystal[0].centre, {161, 186}, {172, 175}, {177, 168}, synth[3].centre});
    track({crystal[3].centre, {183, 186}, {182, 175}, synth[4].centre});
    // Keying: controller output -> base resistor -> transistor; key input from the wire pad.
    track({controller[0].centre, {94.5, 160}, {128, 160}, {128, 204}, baseResistor[1].centre});
    track({baseResistor[0].centre, {102, 204}, {80, 193}, transistor[2].centre});
    track({key, {40, 172}, {40, 216}, {70.5, 216}, transistor[0].centre});
    track({controller[2].centre, {114, 176}, {100, 176}, {62, 176}, {62, 236}, keyTest[0].centre});
    // Output: synthesizer -> L1 -> L2 -> connector, shunt capacitors to ground.
    track({synth[5].centre, {162, 86}, {162, 80}, {200, 80}, {214, 96}, seriesL1[0].centre});
    track({{214, 96}, {214, 124}, shuntA[0].centre});
    track({{200, 80}, {206, 74}, {206, 66}, clockTest[0].centre});
    track({seriesL1[1].centre, {262, 96}, shuntB[0].centre});
    track({{262, 120}, {280, 120}, {280, 160}, {262, 170}, seriesL2[0].centre});
    track({seriesL2[1].centre, {262, 226}, output[0].centre}, 6.0);

    // Ground stitching along the edges and around the output.
    for (double x = 44; x <= 270; x += 44) {
        d.vias.push_back({x, 10.5});
        d.vias.push_back({x, kBoardHeight - 10.5});
    }
    for (double y = 66; y <= 190; y += 40) {
        d.vias.push_back({kBoardWidth - 10.5, y});
    }
    d.vias.insert(d.vias.end(), {{240, 160},
                                 {240, 226},
                                 {200, 180},
                                 {200, 232},
                                 {150, 232},
                                 {120, 240},
                                 {190, 140},
                                 {56, 118},
                                 {56, 150},
                                 {86, 240}});
    d.mountingHoles = {{16, 16}, {kBoardWidth - 16, 16}};
    return d;
}

// Board drawing.

void FillBoardOutline(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBoardEdge);
    p.drawRoundedRect(QRectF(0, 0, kBoardWidth, kBoardHeight), 3, 3);
    p.setBrush(kBareLaminate);
    p.drawRoundedRect(QRectF(1.3, 1.3, kBoardWidth - 2.6, kBoardHeight - 2.6), 2.5, 2.5);
}

QPolygonF Polyline(const Track& track) {
    QPolygonF line;
    for (const QPointF& point : track.points) {
        line << point;
    }
    return line;
}

void StrokeTracks(QPainter& p, const BoardDesign& d, const QColor& colour, double extra) {
    p.setBrush(Qt::NoBrush);
    for (const Track& track : d.tracks) {
        p.setPen(QPen(colour, track.width + extra, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(Polyline(track));
    }
}

// Copper under the green mask shows lighter: a ground pour with clearance around every pad
// and track, and the tracks themselves.
void DrawCopperUnderMask(QPainter& p, const BoardDesign& d) {
    p.setPen(Qt::NoPen);
    p.setBrush(kCopperUnderMask);
    p.drawRoundedRect(QRectF(6, 6, kBoardWidth - 12, kBoardHeight - 12), 4, 4);
    StrokeTracks(p, d, kBareLaminate, 2 * kCopperClearance);
    p.setPen(Qt::NoPen);
    p.setBrush(kBareLaminate);
    for (const Footprint& part : d.parts) {
        for (const Pad& pad : part.pads) {
            const QRectF keepOut = pad.Rect().adjusted(-kCopperClearance, -kCopperClearance,
                                                       kCopperClearance, kCopperClearance);
            p.drawRoundedRect(keepOut, 3, 3);
        }
    }
    for (const QPointF& hole : d.mountingHoles) {
        p.drawEllipse(hole, 17, 17);
    }
    StrokeTracks(p, d, kCopperUnderMask, 0);
}

void DrawVias(QPainter& p, const BoardDesign& d) {
    p.setPen(Qt::NoPen);
    for (const QPointF& via : d.vias) {
        p.setBrush(kViaRing);
        p.drawEllipse(via, 4.2, 4.2);
        p.setBrush(kViaHole);
        p.drawEllipse(via, 1.7, 1.7);
    }
}

QBrush TinBrush(const QRectF& rect) {
    QLinearGradient sheen(rect.topLeft(), rect.bottomRight());
    sheen.setColorAt(0.0, kTinLight);
    sheen.setColorAt(1.0, kTinDark);
    return QBrush(sheen);
}

void DrawTinnedPads(QPainter& p, const BoardDesign& d) {
    p.setPen(Qt::NoPen);
    for (const Footprint& part : d.parts) {
        for (const Pad& pad : part.pads) {
            p.setBrush(TinBrush(pad.Rect()));
            if (pad.round) {
                p.drawEllipse(pad.Rect());
            } else {
                p.drawRoundedRect(pad.Rect(), 0.8, 0.8);
            }
        }
    }
}

void DrawMountingHoles(QPainter& p, const BoardDesign& d) {
    for (const QPointF& hole : d.mountingHoles) {
        p.setPen(QPen(kTinEdge, 0.8));
        p.setBrush(TinBrush(QRectF(hole - QPointF(13, 13), QSizeF(26, 26))));
        p.drawEllipse(hole, 13, 13);
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(hole, 7.5, 7.5);
        p.restore();
    }
}

QImage DrawBoard() {
    QImage board(static_cast<int>(kBoardWidth), static_cast<int>(kBoardHeight),
                 QImage::Format_ARGB32_Premultiplied);
    board.fill(Qt::transparent);
    const BoardDesign design = DesignBoard();
    QPainter p(&board);
    p.setRenderHint(QPainter::Antialiasing);
    FillBoardOutline(p);
    DrawCopperUnderMask(p, design);
    DrawVias(p, design);
    DrawTinnedPads(p, design);
    DrawMountingHoles(p, design);
    return board;
}

// Panel.

QPointF BoardOrigin(int column, int row) {
    return {kPanelLeft + column * (kBoardWidth + kSlot), kPanelTop + row * (kBoardHeight + kSlot)};
}

// A break-away tab across one slot between two neighbouring boards.
struct Tab {
    QRectF bridge;
    bool acrossVerticalSlot;
};

std::vector<Tab> PanelTabs() {
    std::vector<Tab> tabs;
    const double alongHeight[] = {0.26 * kBoardHeight, 0.74 * kBoardHeight};
    const double alongWidth[] = {0.3 * kBoardWidth, 0.7 * kBoardWidth};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QPointF origin = BoardOrigin(column, row);
            if (column + 1 < kColumns) {
                for (double y : alongHeight) {
                    tabs.push_back({QRectF(origin.x() + kBoardWidth - 1,
                                           origin.y() + y - kTabLength / 2, kSlot + 2, kTabLength),
                                    true});
                }
            }
            if (row + 1 < kRows) {
                for (double x : alongWidth) {
                    tabs.push_back({QRectF(origin.x() + x - kTabLength / 2,
                                           origin.y() + kBoardHeight - 1, kTabLength, kSlot + 2),
                                    false});
                }
            }
        }
    }
    return tabs;
}

void DrawTabBody(QPainter& p, const Tab& tab) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBoardEdge);
    p.drawRect(tab.bridge);
    const QRectF inner = tab.acrossVerticalSlot ? tab.bridge.adjusted(0, 1.3, 0, -1.3)
                                                : tab.bridge.adjusted(1.3, 0, -1.3, 0);
    p.setBrush(kBareLaminate);
    p.drawRect(inner);
}

// Mouse bites: a row of small drilled holes along each board edge of the tab.
void DrawMouseBites(QPainter& p, const Tab& tab) {
    p.setPen(QPen(kBoardEdge.darker(130), 0.6));
    p.setBrush(kHoleShade);
    const double inset = kBiteRadius + 1.0;
    for (int edge = 0; edge < 2; ++edge) {
        for (int i = 0; i < kBitesPerEdge; ++i) {
            const double t = (i + 0.5) / kBitesPerEdge;
            QPointF centre;
            if (tab.acrossVerticalSlot) {
                const double x = edge == 0 ? tab.bridge.left() + inset : tab.bridge.right() - inset;
                centre = {x, tab.bridge.top() + t * tab.bridge.height()};
            } else {
                const double y = edge == 0 ? tab.bridge.top() + inset : tab.bridge.bottom() - inset;
                centre = {tab.bridge.left() + t * tab.bridge.width(), y};
            }
            p.drawEllipse(centre, kBiteRadius, kBiteRadius);
        }
    }
}

void TiltPanel(QPainter& p) {
    const QPointF centre(kPhotoWidth / 2.0, kPhotoHeight / 2.0);
    p.translate(centre);
    p.rotate(kPanelTiltDegrees);
    p.translate(-centre);
}

QImage PanelShape(const QImage& board, const std::vector<Tab>& tabs) {
    QImage shape(kPhotoWidth, kPhotoHeight, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    TiltPanel(p);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            p.drawImage(BoardOrigin(column, row), board);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const Tab& tab : tabs) {
        p.drawRect(tab.bridge);
    }
    return shape;
}

void DrawPanel(QImage& photo, const QImage& board, const std::vector<Tab>& tabs) {
    QPainter p(&photo);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    TiltPanel(p);
    for (const Tab& tab : tabs) {
        DrawTabBody(p, tab);
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            p.drawImage(BoardOrigin(column, row), board);
        }
    }
    for (const Tab& tab : tabs) {
        DrawMouseBites(p, tab);
    }
}

}  // namespace

QImage DrawBackgroundPhoto() {
    QImage photo(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    photo.fill(kPaper);
    const QImage board = DrawBoard();
    const std::vector<Tab> tabs = PanelTabs();

    CastShadow(photo, PanelShape(board, tabs), QPoint(5, 6), 4, 0.32);
    DrawPanel(photo, board, tabs);
    DefocusSlightly(photo);
    SoftenAwayFromFocus(photo, 0.25, 0.25);
    ApplyLighting(photo);
    NoiseSource noise(0x57656E64616C7578ULL);
    AddSensorNoise(photo, noise, 0.7);
    photo.setDotsPerMeterX(kDotsPerMetre);
    photo.setDotsPerMeterY(kDotsPerMetre);
    return photo;
}

}  // namespace make_assets
