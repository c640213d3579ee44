// Draws the window's image assets: the background photograph and the icon.
//
//   make_assets <assets directory>
//
// Writes background.jpg and wendalux.png into the directory (each beside the target first,
// then renamed over it). The drawing is deterministic: no input but fixed seeds.

#include "background.h"
#include "icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets <assets directory>\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.exists()) {
        std::fprintf(stderr, "make_assets: no directory %s\n", argv[1]);
        return 2;
    }

    int quality = 0;
    const QByteArray photo = EncodeJpegWithinBudget(make_assets::DrawBackgroundPhoto(), quality);
    const QByteArray icon = Encode(make_assets::DrawIcon(), "PNG", -1);
    if (!WriteAsset(directory, "background.jpg", photo) ||
        !WriteAsset(directory, "wendalux.png", icon)) {
        return 1;
    }
    std::printf("JPEG quality %d\n", quality);
    return 0;
}
