#pragma once

#include <QImage>
#include <QPoint>

#include <cstdint>

namespace make_assets {

// Small deterministic pseudo-random source (xorshift64*): the same seed gives the same
// picture on every machine, unlike the distributions of the standard library.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint64_t seed) : state_(seed ? seed : 1) {}

    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Roughly normal with mean 0 and deviation 1 (sum of four uniforms).
    double Gaussian();

  private:
    std::uint64_t state_;
};

// Separable box blur; every channel including alpha. The image keeps its format.
QImage BoxBlurred(const QImage& image, int radius);

// Darkens the ground under an opaque shape as a soft shadow cast by a light from the upper
// left. shape: an ARGB image of the target's size whose alpha marks the shape.
void CastShadow(QImage& photo, const QImage& shape, QPoint offset, int softness, double strength);

// Uneven illumination of a photograph taken under a lamp: brightest towards the upper left,
// darker towards the corners.
void ApplyLighting(QImage& photo);

// Sensor noise, slightly stronger in the dark parts.
void AddSensorNoise(QImage& photo, NoiseSource& noise, double deviation);

// The softness of a real lens slightly out of focus: close to a Gaussian blur of 1.4 px.
void DefocusSlightly(QImage& photo);

// Field curvature of a simple lens: the picture grows softer away from the point in focus,
// given as a fraction of the width and height.
void SoftenAwayFromFocus(QImage& photo, double focusX, double focusY);

}  // namespace make_assets
