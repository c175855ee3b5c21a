// Keeping her on a screen: where her visible area stands relative to the
// nearest edges of the screen she is on, and where it goes when the screens
// change, so that it lies whole on a screen again.
#pragma once

#include <optional>
#include <vector>

#include "toolkit/Controls.h"

namespace mascot {

// Her distance to the nearer of the screen's left and right edges, and to the
// nearer of its top and bottom edges, in pixels.
struct EdgeOffsets {
    bool fromRight = false;
    int x = 0;
    bool fromBottom = false;
    int y = 0;
    friend bool operator==(const EdgeOffsets&, const EdgeOffsets&) = default;
};

// The offsets of the area to the nearest edges of the screen; an area that
// reaches past an edge counts as touching it.
EdgeOffsets OffsetsOn(const platform::PixelRect& screen, const platform::PixelRect& area);

// Whether the area lies whole on one of the screens.
bool OnAScreen(const std::vector<platform::PixelRect>& screens, const platform::PixelRect& area);

// The screen the area belongs to: the one it overlaps most, or, overlapping
// none, the one whose centre is nearest its centre. Empty when there is none.
std::optional<platform::PixelRect> ScreenOf(const std::vector<platform::PixelRect>& screens,
                                            const platform::PixelRect& area);

// The area moved onto the screen with the offsets kept, as far as the screen
// has room: it never reaches past the screen's edges unless it is larger than
// the screen, and then its top-left corner shows.
platform::PixelRect PlaceOn(const platform::PixelRect& screen, const platform::PixelRect& area,
                            const EdgeOffsets& offsets);

}  // namespace mascot
