#pragma once

#include <QImage>

namespace make_assets {

// The window icon: 32 x 32 pixels, an indexed palette of 16 colours, entry 0 fully transparent.
QImage DrawIcon();

}  // namespace make_assets
