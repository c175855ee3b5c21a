/*
 * Converts palette pictures to RGBA and resizes RGBA pictures to squares for icons. Resizing
 * chooses its method by size: enlarging copies whole source pixels so edges stay hard, while
 * shrinking on either axis averages the area under each target pixel. The two axes are scaled
 * separately, so a picture that is not square is stretched to fit.
 */
#include "RgbaPicture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tools {
namespace {

RgbaPicture Blank(int side)
{
    RgbaPicture out;
    out.width = side;
    out.height = side;
    out.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    return out;
}

// Source pixel whose centre is nearest to the centre of target pixel `at`.
int Nearest(int at, int targetSide, int sourceSide)
{
    // Whole numbers avoid rounding trouble, and long long keeps the product from overflowing.
    // Going from 3 pixels to 4, the targets take sources 0, 1, 1 and 2.
    const long long centre = (2LL * at + 1) * sourceSide;  // twice the centre, in source units times targetSide
    return std::min(static_cast<int>(centre / (2LL * targetSide)), sourceSide - 1);
}

RgbaPicture NearestNeighbour(const RgbaPicture& picture, int side)
{
    RgbaPicture out = Blank(side);
    for (int y = 0; y < side; ++y) {
        const int sy = Nearest(y, side, picture.height);
        for (int x = 0; x < side; ++x) {
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
                picture.At(Nearest(x, side, picture.width), sy);
        }
    }
    return out;
}

// How much of source cell `cell` lies in [from, to), in source units.
double Overlap(int cell, double from, double to)
{
    // Cells outside the range would give a negative length, which becomes 0. Cell 2 against 1.5 to
    // 2.25 gives 0.25.
    return std::max(0.0, std::min(to, cell + 1.0) - std::max(from, static_cast<double>(cell)));
}

// Clamped before the cast, since a value just past 255 would otherwise wrap round to a dark one.
std::uint8_t Channel(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

RgbaPicture AreaAverage(const RgbaPicture& picture, int side)
{
    RgbaPicture out = Blank(side);
    // Source pixels per target pixel, often a fraction: 66 wide to 32 gives 2.0625, so border
    // pixels are shared between neighbours by Overlap.
    const double stepX = static_cast<double>(picture.width) / side;
    const double stepY = static_cast<double>(picture.height) / side;
    for (int y = 0; y < side; ++y) {
        const double top = y * stepY;
        const double bottom = top + stepY;
        for (int x = 0; x < side; ++x) {
            const double left = x * stepX;
            const double right = left + stepX;
            double r = 0;
            double g = 0;
            double b = 0;
            double a = 0;
            for (int sy = static_cast<int>(top); sy < picture.height && sy < bottom; ++sy) {
                const double wy = Overlap(sy, top, bottom);
                for (int sx = static_cast<int>(left); sx < picture.width && sx < right; ++sx) {
                    const Rgba& p = picture.At(sx, sy);
                    // Colours count by their alpha as well as their area, so see-through pixels do
                    // not tint the edges. Half opaque red and half see-through gives full red with
                    // alpha 128.
                    const double weight = wy * Overlap(sx, left, right) * p.a;
                    r += weight * p.r;
                    g += weight * p.g;
                    b += weight * p.b;
                    a += weight;
                }
            }
            Rgba& target =
                out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)];
            // Where everything beneath is see-through the sum is 0; the pixel then keeps its blank
            // value and nothing is divided by zero.
            if (a > 0) {
                target = {Channel(r / a), Channel(g / a), Channel(b / a), Channel(a / (stepX * stepY))};
            }
            // A faint alpha can round to 0; its leftover colour is dropped so that such pixels
            // equal the blank ones.
            if (target.a == 0) {
                target = {};
            }
        }
    }
    return out;
}

}  // namespace

RgbaPicture WithSeeThroughGreen(const IndexedPicture& picture)
{
    RgbaPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.reserve(picture.indices.size());
    for (const std::uint8_t index : picture.indices) {
        // at() throws std::out_of_range for an index past the palette.
        const Colour c = picture.palette.at(index);
        // Just the exact colour 00FF00 becomes see-through; a neighbour such as 01FF00 stays
        // opaque.
        const bool seeThrough = c.r == 0 && c.g == 0xFF && c.b == 0;
        out.pixels.push_back(seeThrough ? Rgba{} : Rgba{c.r, c.g, c.b, 0xFF});
    }
    return out;
}

RgbaPicture ScaledSquare(const RgbaPicture& picture, int side)
{
    // The scaling below divides by side and reads at least one source pixel, so zero sizes must
    // stop here.
    if (side <= 0 || picture.width <= 0 || picture.height <= 0) {
        throw std::invalid_argument("a picture of no size");
    }
    if (side == picture.width && side == picture.height) {
        return picture;
    }
    // Both sides must fit for plain copying: 66 by 128 to 100 grows in width but shrinks in
    // height, so it is averaged.
    return side >= std::max(picture.width, picture.height) ? NearestNeighbour(picture, side)
                                                           : AreaAverage(picture, side);
}

}  // namespace tools
