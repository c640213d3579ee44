#pragma once

#include <QImage>

namespace make_assets {

// The window's background picture: 1648 x 1668 pixels, a photograph-like top view of a
// production panel of 30 bare boards (five columns, six rows) lying on white paper.
QImage DrawBackgroundPhoto();

}  // namespace make_assets
