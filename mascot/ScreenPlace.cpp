/*
 * Fits one rectangle onto one of several screens by integer arithmetic on edges. ScreenOf picks
 * the screen, OnAScreen tells whether the rectangle already lies whole on one, OffsetsOn reduces
 * its position to distances from the nearer edges, and PlaceOn turns such distances back into a
 * position. Nothing is stored here: the caller holds the EdgeOffsets between calls, so a place
 * measured on one screen can be applied to another of a different size.
 */
#include "ScreenPlace.h"

#include <algorithm>
#include <cstdint>

namespace mascot {
namespace {

using platform::PixelRect;

int Right(const PixelRect& r) { return r.left + r.width; }
int Bottom(const PixelRect& r) { return r.top + r.height; }

std::int64_t Overlap(const PixelRect& a, const PixelRect& b)
{
    // Each extent is clamped by itself: for rectangles apart both ways, two negative extents would
    // multiply to a positive area.
    const std::int64_t w = std::max(0, std::min(Right(a), Right(b)) - std::max(a.left, b.left));
    const std::int64_t h = std::max(0, std::min(Bottom(a), Bottom(b)) - std::max(a.top, b.top));
    return w * h;
}

std::int64_t CentreDistance(const PixelRect& a, const PixelRect& b)
{
    // Centres are compared doubled, so an odd width needs no halves: left 0, width 217 gives 217,
    // not 108.5.
    const std::int64_t dx = (std::int64_t{a.left} * 2 + a.width) - (std::int64_t{b.left} * 2 + b.width);
    const std::int64_t dy = (std::int64_t{a.top} * 2 + a.height) - (std::int64_t{b.top} * 2 + b.height);
    return dx * dx + dy * dy;
}

// Where an extent of `size` (no larger than `room`) starts within
// [start, start + room) at `offset` from the chosen edge, kept inside.
int Place(int start, int room, int size, bool fromEnd, int offset)
{
    // Needs size <= room, or clamp's bounds cross; PlaceOn checks that first. Room 1920, size 217,
    // offset 1800 gives 1703.
    const int within = std::clamp(offset, 0, room - size);
    return fromEnd ? start + room - size - within : start + within;
}

}  // namespace

EdgeOffsets OffsetsOn(const PixelRect& screen, const PixelRect& area)
{
    EdgeOffsets offsets;
    const int left = std::max(0, area.left - screen.left);
    const int right = std::max(0, Right(screen) - Right(area));
    // A tie counts from the left.
    offsets.fromRight = right < left;
    offsets.x = offsets.fromRight ? right : left;
    const int top = std::max(0, area.top - screen.top);
    const int bottom = std::max(0, Bottom(screen) - Bottom(area));
    offsets.fromBottom = bottom < top;
    offsets.y = offsets.fromBottom ? bottom : top;
    return offsets;
}

bool OnAScreen(const std::vector<PixelRect>& screens, const PixelRect& area)
{
    return std::any_of(screens.begin(), screens.end(), [&](const PixelRect& s) {
        return area.left >= s.left && area.top >= s.top && Right(area) <= Right(s) && Bottom(area) <= Bottom(s);
    });
}

std::optional<PixelRect> ScreenOf(const std::vector<PixelRect>& screens, const PixelRect& area)
{
    std::optional<PixelRect> best;
    std::int64_t bestOverlap = 0;
    for (const PixelRect& screen : screens) {
        const std::int64_t overlap = Overlap(screen, area);
        // Strictly greater, so a screen sharing no pixel is not chosen here and equal overlaps
        // keep the earlier one.
        if (overlap > bestOverlap) {
            best = screen;
            bestOverlap = overlap;
        }
    }
    if (best) {
        return best;
    }
    for (const PixelRect& screen : screens) {
        if (!best || CentreDistance(screen, area) < CentreDistance(*best, area)) {
            best = screen;
        }
    }
    return best;
}

PixelRect PlaceOn(const PixelRect& screen, const PixelRect& area, const EdgeOffsets& offsets)
{
    PixelRect placed = area;
    // Larger than the screen: the top-left corner shows.
    placed.left = area.width > screen.width ? screen.left
                                            : Place(screen.left, screen.width, area.width, offsets.fromRight, offsets.x);
    placed.top = area.height > screen.height
                     ? screen.top
                     : Place(screen.top, screen.height, area.height, offsets.fromBottom, offsets.y);
    return placed;
}

}  // namespace mascot
