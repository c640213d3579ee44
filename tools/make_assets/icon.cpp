#include "icon.h"

#include <QColor>
#include <QList>
#include <QRgb>

#include <array>
#include <cassert>
#include <string_view>
#include <vector>

namespace make_assets {

namespace {

constexpr int kIconSize = 32;
constexpr int kDotsPerMetre = 3780;  // 96 dots per inch

// The classic 16-colour palette with teal given up for transparency. The letters of the art
// below pick entries: '.' transparent, 'k' black, 'r' dark red, 'p' purple, 'g' grey,
// 's' silver, 'w' white.
struct PaletteEntry {
    char key;
    QRgb rgba;
};

constexpr std::array<PaletteEntry, 16> kPalette{{
    {'.', qRgba(0, 0, 0, 0)},
    {'k', qRgb(0, 0, 0)},
    {'r', qRgb(128, 0, 0)},
    {'G', qRgb(0, 128, 0)},
    {'o', qRgb(128, 128, 0)},
    {'n', qRgb(0, 0, 128)},
    {'p', qRgb(128, 0, 128)},
    {'g', qRgb(128, 128, 128)},
    {'s', qRgb(192, 192, 192)},
    {'R', qRgb(255, 0, 0)},
    {'L', qRgb(0, 255, 0)},
    {'y', qRgb(255, 255, 0)},
    {'b', qRgb(0, 0, 255)},
    {'m', qRgb(255, 0, 255)},
    {'c', qRgb(0, 255, 255)},
    {'w', qRgb(255, 255, 255)},
}};

// A small picture in palette letters, stamped onto the icon at its top-left corner.
struct Sprite {
    int left;
    int top;
    std::vector<std::string_view> rows;
};

// A black frame at the top left; below its lower bar hangs the figure by both hands.
const Sprite kFrame{0,
                    0,
                    {
                        "kkkkkkkkkkkk",
                        "k..........k",
                        "k..........k",
                        "k..........k",
                        "kkkkkkkkkkkk",
                        "kkkkkkkkkkkk",
                    }};

const Sprite kFigure{
    0,
    6,
    {
        "kk.......kk", "k.........k", "k...kkk...k", "k..kgggk..k", "k.kgkgkgk.k", "k.kgggggk.k",
        "k.kggkggk.k", "k..kgggk..k", "kk..kkk..kk", ".kkkkkkkkk.", ".kssgggggk.", ".ksggggggk.",
        ".ksggggggk.", ".kgggggggk.", ".kgggggggk.", ".kgggggggk.", "..kgggggk..", "...kkkkk...",
        "...k...k...", "...k...k...", "..k.....k..", "..k.....k..", ".k.......k.", "kk.......kk",
    }};

// "BAKE" along the top edge in dark red capitals, 3 x 5 pixels each.
const Sprite kWord{14,
                   0,
                   {
                       "rr...r..r.r.rrr",
                       "r.r.r.r.r.r.r..",
                       "rr..rrr.rr..rr.",
                       "r.r.r.r.r.r.r..",
                       "rr..r.r.r.r.rrr",
                   }};

// Large purple "XA" at the lower right, 9 x 14 pixels each with two-pixel strokes.
const Sprite kLetters{12,
                      17,
                      {
                          "pp.....pp....ppp...",
                          "pp.....pp....ppp...",
                          ".pp...pp....pp.pp..",
                          ".pp...pp....pp.pp..",
                          "..pp.pp....pp...pp.",
                          "..pp.pp....pp...pp.",
                          "...ppp....pp.....pp",
                          "...ppp....pp.....pp",
                          "..pp.pp...ppppppppp",
                          "..pp.pp...ppppppppp",
                          ".pp...pp..pp.....pp",
                          ".pp...pp..pp.....pp",
                          "pp.....pp.pp.....pp",
                          "pp.....pp.pp.....pp",
                      }};

int PaletteIndex(char key) {
    for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
        if (kPalette[i].key == key) {
            return i;
        }
    }
    assert(!"icon art uses a letter outside the palette");
    return 0;
}

QList<QRgb> PaletteColours() {
    QList<QRgb> colours;
    for (const PaletteEntry& entry : kPalette) {
        colours.append(entry.rgba);
    }
    return colours;
}

void Stamp(QImage& icon, const Sprite& sprite) {
    int y = sprite.top;
    for (std::string_view row : sprite.rows) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            if (row[x] != '.') {
                icon.setPixel(sprite.left + x, y, static_cast<uint>(PaletteIndex(row[x])));
            }
        }
        ++y;
    }
}

}  // namespace

QImage DrawIcon() {
    QImage icon(kIconSize, kIconSize, QImage::Format_Indexed8);
    icon.setColorTable(PaletteColours());
    icon.setDotsPerMeterX(kDotsPerMetre);
    icon.setDotsPerMeterY(kDotsPerMetre);
    icon.fill(0);
    for (const Sprite* sprite : {&kFrame, &kFigure, &kWord, &kLetters}) {
        Stamp(icon, *sprite);
    }
    return icon;
}

}  // namespace make_assets
