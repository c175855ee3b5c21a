/*
 * Resamples a 32-bit ARGB image with integer box averaging, mapping a target pixel back to a block
 * of source pixels and dividing the alpha-weighted colour sums back to straight alpha.
 */
#include "ImageScaling.h"

#include <algorithm>
#include <cstdint>

namespace formats {

image::Image ScaleImage(const image::Image& source, int width, int height)
{
    image::Image target;
    // Returning here also keeps a negative side from becoming a huge size_t in the resize below.
    if (source.Empty() || width <= 0 || height <= 0) {
        return target;
    }
    target.width = width;
    target.height = height;
    target.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int ty = 0; ty < height; ++ty) {
        const int y0 = static_cast<int>(static_cast<std::int64_t>(ty) * source.height / height);
        // The max keeps a block at least one row high when enlarging: from 16 rows to 32, rows 0
        // and 1 both read source row 0. From 48 to 32, row 1 covers source rows 1 and 2.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(ty + 1) * source.height / height));
        for (int tx = 0; tx < width; ++tx) {
            const int x0 = static_cast<int>(static_cast<std::int64_t>(tx) * source.width / width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(tx + 1) * source.width / width));
            std::uint64_t alpha = 0;
            std::uint64_t red = 0;
            std::uint64_t green = 0;
            std::uint64_t blue = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = source.At(x, y);
                    const std::uint64_t a = p >> 24;
                    alpha += a;
                    red += a * ((p >> 16) & 0xFFu);
                    green += a * ((p >> 8) & 0xFFu);
                    blue += a * (p & 0xFFu);
                }
            }
            const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint32_t pixel = 0;
            if (alpha > 0) {
                // Adding half the divisor rounds to nearest. One opaque red and one clear pixel
                // give alpha (255 + 1) / 2 = 128 and red 255, so the clear pixel does not darken
                // the colour.
                pixel = static_cast<std::uint32_t>((alpha + count / 2) / count) << 24 |
                        static_cast<std::uint32_t>((red + alpha / 2) / alpha) << 16 |
                        static_cast<std::uint32_t>((green + alpha / 2) / alpha) << 8 |
                        static_cast<std::uint32_t>((blue + alpha / 2) / alpha);
            }
            target.argb[target.Index(tx, ty)] = pixel;
        }
    }
    return target;
}

}  // namespace formats
