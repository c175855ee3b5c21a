// Pixel images shared by the file-format readers, the toolkit and the system
// services: pictures loaded from BMP files, icons read from programs, and what
// a window shows on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The colour that the mascot window does not draw and that lets clicks through.
inline constexpr Rgb kTransparentGreen{0, 255, 0};

// A top-down image of 32-bit pixels 0xAARRGGBB with straight (not premultiplied) alpha.
// Pictures read from BMP files are fully opaque; icons may carry alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    [[nodiscard]] bool Empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] std::uint32_t At(int x, int y) const { return argb[Index(x, y)]; }
    // Where the pixel at (x, y) is in argb; x and y lie inside the image.
    [[nodiscard]] std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    [[nodiscard]] Rgb RgbAt(int x, int y) const
    {
        const std::uint32_t p = At(x, y);
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    }
    [[nodiscard]] std::uint8_t AlphaAt(int x, int y) const { return static_cast<std::uint8_t>(At(x, y) >> 24); }
};

inline constexpr std::uint32_t OpaquePixel(Rgb c)
{
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

}  // namespace image
