// Draws the window's image assets: the background photograph and the icons.
//
//   make_assets <assets directory>
//   make_assets --check <assets directory> [<the SVG rendered at 256 pixels by another program>]
//
// Writes background.jpg, wendalux.png (the 32-pixel icon of the window and the menu),
// wendalux.svg and wendalux-64.png, wendalux-128.png, wendalux-256.png (the desktop's icons,
// drawn at each size from the shapes of the SVG) into the directory, each beside the target
// first, then renamed over it. The drawing is deterministic: no input but fixed seeds.
// --check writes nothing: it draws the icons and fails unless the files in the directory are
// what it draws (the same pixels, the same SVG text). Given a rendering of wendalux.svg at 256
// pixels (rsvg-convert), it also checks that the SVG shows what the 256-pixel icon shows: the
// renderers' antialiasing differs a little at the edges, so the mean difference of the colour
// channels over the image must stay below one step in 255.

#include "background.h"
#include "icon.h"
#include "scalable_icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The JPEG is meant to weigh about as much as a typical camera picture of this size after
// resaving: the highest quality that stays within this many bytes is chosen.
constexpr qsizetype kJpegByteBudget = 120000;
constexpr int kHighestJpegQuality = 95;
constexpr int kLowestJpegQuality = 10;

QByteArray Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // Optimised Huffman tables, baseline scans: the window decodes only the visible corner of
    // the picture, which a progressive file would not allow.
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

QByteArray EncodeJpegWithinBudget(const QImage& image, int& chosenQuality) {
    QByteArray best;
    for (int quality = kHighestJpegQuality; quality >= kLowestJpegQuality; --quality) {
        best = Encode(image, "JPG", quality);
        chosenQuality = quality;
        if (!best.isEmpty() && best.size() <= kJpegByteBudget) {
            break;
        }
    }
    return best;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteAsset(const QDir& directory, const char* name, const QByteArray& bytes) {
    const QString path = directory.filePath(QString::fromLatin1(name));
    if (bytes.isEmpty() || !WriteFileAtomically(path, bytes)) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %lld bytes\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return true;
}

// The icons: file name and content.
std::vector<std::pair<QString, QImage>> IconImages() {
    std::vector<std::pair<QString, QImage>> images{{"wendalux.png", make_assets::DrawIcon()}};
    for (int size : {64, 128, 256}) {
        images.emplace_back(QStringLiteral("wendalux-%1.png").arg(size),
                            make_assets::DrawScalableIcon(size));
    }
    return images;
}

constexpr const char* kSvgName = "wendalux.svg";

// Compares the icon files in the directory with what the tool draws.
int Check(const QDir& directory, const QString& rendering) {
    int differences = 0;
    for (const auto& [name, drawn] : IconImages()) {
        const QImage stored(directory.filePath(name));
        if (stored.isNull() || stored.size() != drawn.size() ||
            stored.convertToFormat(QImage::Format_ARGB32) !=
                drawn.convertToFormat(QImage::Format_ARGB32)) {
            std::fprintf(stderr, "make_assets: %s is not what the tool draws\n",
                         qPrintable(directory.filePath(name)));
            ++differences;
        }
    }
    QFile svg(directory.filePath(QString::fromLatin1(kSvgName)));
    if (!svg.open(QIODevice::ReadOnly) || svg.readAll() != make_assets::ScalableIconSvg()) {
        std::fprintf(stderr, "make_assets: %s is not what the tool draws\n",
                     qPrintable(svg.fileName()));
        ++differences;
    }
    if (!rendering.isEmpty()) {
        const QImage other = QImage(rendering).convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = make_assets::DrawScalableIcon(256);
        if (other.size() != drawn.size()) {
            std::fprintf(stderr, "make_assets: %s is not 256 x 256 pixels\n",
                         qPrintable(rendering));
            return 1;
        }
        double total = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = other.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        }
        const double mean = total / (4.0 * drawn.width() * drawn.height());
        std::printf("SVG rendering against the 256-pixel icon: mean difference %.3f of 255\n",
                    mean);
        if (!(mean < 1.0)) {
            std::fprintf(stderr, "make_assets: the SVG does not show the 256-pixel icon\n");
            ++differences;
        }
    }
    if (differences == 0) {
        std::printf("The icons in %s are what make_assets draws.\n", qPrintable(directory.path()));
    }
    return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = (argc == 3 || argc == 4) && QByteArray(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr,
                     "usage: make_assets <assets directory>\n"
                     "       make_assets --check <assets directory> [<SVG at 256 px>]\n");
        return 2;
    }
    const char* folder = check ? argv[2] : argv[1];
    const QDir directory(QString::fromLocal8Bit(folder));
    if (!directory.exists()) {
        std::fprintf(stderr, "make_assets: no directory %s\n", folder);
        return 2;
    }
    if (check) {
        return Check(directory, argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }

    int quality = 0;
    const QByteArray photo = EncodeJpegWithinBudget(make_assets::DrawBackgroundPhoto(), quality);
    if (!WriteAsset(directory, "background.jpg", photo)) {
        return 1;
    }
    for (const auto& [name, image] : IconImages()) {
        if (!WriteAsset(directory, qPrintable(name), Encode(image, "PNG", -1))) {
            return 1;
        }
    }
    if (!WriteAsset(directory, kSvgName, make_assets::ScalableIconSvg())) {
        return 1;
    }
    std::printf("JPEG quality %d\n", quality);
    return 0;
}
