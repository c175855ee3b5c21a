// Pictures with straight alpha for icon files, made from indexed pixel maps.
#pragma once

#include <cstdint>
#include <vector>

#include "PixelMap.h"

namespace tools {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Top row first, `width * height` pixels.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    [[nodiscard]] const Rgba& At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The pixel map's colours, fully opaque, except pure green (00FF00), which
// becomes fully transparent black: the see-through part of the artwork.
RgbaPicture WithSeeThroughGreen(const IndexedPicture& picture);

// The picture drawn `side` pixels square. Larger sides repeat source pixels
// (nearest neighbour, so pixel art stays crisp); smaller sides average the
// source area each pixel covers, weighted by alpha, so that thin lines fade
// instead of vanishing. The same side gives the picture unchanged.
RgbaPicture ScaledSquare(const RgbaPicture& picture, int side);

}  // namespace tools
