// Scaling images to the size they are drawn at.
#pragma once

#include "Image.h"

namespace formats {

// The image scaled to width x height: each target pixel is the alpha-weighted
// average of the source pixels it covers (the nearest pixel when enlarging).
image::Image ScaleImage(const image::Image& source, int width, int height);

}  // namespace formats
