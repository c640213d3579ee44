#include "photo_effects.h"

#include <QColor>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <vector>

namespace make_assets {

std::uint64_t NoiseSource::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
}

double NoiseSource::Uniform() {
    return static_cast<double>(Next() >> 11) / 9007199254740992.0;  // 2^53
}

double NoiseSource::Gaussian() {
    // Four uniforms sum to mean 2, variance 4/12; scaled to deviation 1.
    const double sum = Uniform() + Uniform() + Uniform() + Uniform();
    return (sum - 2.0) * std::sqrt(3.0);
}

namespace {

int ClampChannel(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// One pass of a running-sum box filter over a line of pixels, edges clamped.
void BlurLine(const QRgb* source, QRgb* target, int length, int stride, int radius) {
    const int window = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    auto channels = [](QRgb pixel, int* out) {
        out[0] = qRed(pixel);
        out[1] = qGreen(pixel);
        out[2] = qBlue(pixel);
        out[3] = qAlpha(pixel);
    };
    auto at = [&](int i) { return source[std::clamp(i, 0, length - 1) * stride]; };
    int c[4];
    for (int i = -radius; i <= radius; ++i) {
        channels(at(i), c);
        for (int k = 0; k < 4; ++k) {
            sum[k] += c[k];
        }
    }
    for (int i = 0; i < length; ++i) {
        target[i * stride] =
            qRgba(sum[0] / window, sum[1] / window, sum[2] / window, sum[3] / window);
        int leaving[4];
        int entering[4];
        channels(at(i - radius), leaving);
        channels(at(i + radius + 1), entering);
        for (int k = 0; k < 4; ++k) {
            sum[k] += entering[k] - leaving[k];
        }
    }
}

}  // namespace

QImage BoxBlurred(const QImage& image, int radius) {
    if (radius <= 0) {
        return image;
    }
    const QImage::Format format = image.format();
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(source.size(), source.format());
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        BlurLine(reinterpret_cast<const QRgb*>(source.constScanLine(y)),
                 reinterpret_cast<QRgb*>(target.scanLine(y)), width, 1, radius);
    }
    const int stride = static_cast<int>(target.bytesPerLine() / sizeof(QRgb));
    QImage columns(source.size(), source.format());
    for (int x = 0; x < width; ++x) {
        BlurLine(reinterpret_cast<const QRgb*>(target.constBits()) + x,
                 reinterpret_cast<QRgb*>(columns.bits()) + x, height, stride, radius);
    }
    return columns.convertToFormat(format);
}

void CastShadow(QImage& photo, const QImage& shape, QPoint offset, int softness, double strength) {
    // Three box passes come close to a Gaussian.
    QImage shadow = shape;
    for (int pass = 0; pass < 3; ++pass) {
        shadow = BoxBlurred(shadow, softness);
    }
    shadow = shadow.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y) {
        const int sy = y - offset.y();
        if (sy < 0 || sy >= shadow.height()) {
            continue;
        }
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        const auto* shade = reinterpret_cast<const QRgb*>(shadow.constScanLine(sy));
        for (int x = 0; x < photo.width(); ++x) {
            const int sx = x - offset.x();
            if (sx < 0 || sx >= shadow.width()) {
                continue;
            }
            const double factor = 1.0 - strength * qAlpha(shade[sx]) / 255.0;
            const QRgb p = line[x];
            line[x] = qRgb(ClampChannel(qRed(p) * factor), ClampChannel(qGreen(p) * factor),
                           ClampChannel(qBlue(p) * factor));
        }
    }
}

void ApplyLighting(QImage& photo) {
    const double width = photo.width();
    const double height = photo.height();
    // The lamp stands above the upper left quarter of the picture.
    const double lampX = 0.3 * width;
    const double lampY = 0.25 * height;
    const double reach = std::hypot(width, height);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const double distance = std::hypot(x - lampX, y - lampY) / reach;
            // A broad diagonal sheen: the lamp mirrored in the glossy surface.
            const double across = (x / width + y / height) / 2.0 - 0.36;
            const double sheen = 0.07 * std::exp(-(across * across) / (0.11 * 0.11));
            const double light = 1.0 + sheen - 0.16 * distance * distance - 0.04 * distance;
            const QRgb p = line[x];
            // Warm lamp: blue falls off a little faster than red.
            line[x] = qRgb(ClampChannel(qRed(p) * light), ClampChannel(qGreen(p) * light),
                           ClampChannel(qBlue(p) * (light - 0.02 * distance)));
        }
    }
}

void AddSensorNoise(QImage& photo, NoiseSource& noise, double deviation) {
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb p = line[x];
            const double darkness = 1.0 - qGray(p) / 255.0;
            const double scale = deviation * (0.6 + 0.8 * darkness);
            // Mostly luminance noise, a little colour noise.
            const double common = noise.Gaussian() * scale;
            line[x] = qRgb(ClampChannel(qRed(p) + common + 0.3 * scale * noise.Gaussian()),
                           ClampChannel(qGreen(p) + common + 0.3 * scale * noise.Gaussian()),
                           ClampChannel(qBlue(p) + common + 0.3 * scale * noise.Gaussian()));
        }
    }
}

void DefocusSlightly(QImage& photo) {
    const QImage::Format format = photo.format();
    QImage soft = photo;
    for (int pass = 0; pass < 3; ++pass) {
        soft = BoxBlurred(soft, 1);
    }
    photo = soft.convertToFormat(format);
}

void SoftenAwayFromFocus(QImage& photo, double focusX, double focusY) {
    QImage blurred = photo;
    for (int pass = 0; pass < 3; ++pass) {
        blurred = BoxBlurred(blurred, 2);
    }
    blurred = blurred.convertToFormat(photo.format());
    const double cx = focusX * photo.width();
    const double cy = focusY * photo.height();
    const double reach = std::hypot(photo.width(), photo.height());
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        const auto* soft = reinterpret_cast<const QRgb*>(blurred.constScanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const double distance = std::hypot(x - cx, y - cy) / reach;
            const double t = std::clamp((distance - 0.25) / 0.45, 0.0, 1.0);
            const double weight = t * t * (3.0 - 2.0 * t);
            const QRgb a = line[x];
            const QRgb b = soft[x];
            line[x] = qRgb(ClampChannel(qRed(a) + weight * (qRed(b) - qRed(a))),
                           ClampChannel(qGreen(a) + weight * (qGreen(b) - qGreen(a))),
                           ClampChannel(qBlue(a) + weight * (qBlue(b) - qBlue(a))));
        }
    }
}

}  // namespace make_assets
