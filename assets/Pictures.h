// The pictures that come with the program.
#pragma once

#include <memory>

#include "Image.h"

namespace assets {

// The balloon and the icon are decoded once, on first use.
// The speech balloon, 144 x 192: light peach with a dark brown outline and a
// tail on its right towards her; pure green around it.
const image::Image& Balloon();
// The maid as the window is designed, 66 x 128, holding the board whose
// 32 x 32 icon area at (18, 79) is board brown; pure green around her.
// Decoded at each call and kept by its holders alone: once the picture of her
// Data folder replaces it, nothing holds it any more.
std::shared_ptr<const image::Image> DesignCharacter();
// The window icon, 32 x 32: her face. The pure green around it is made fully
// transparent (alpha 0); every other pixel is opaque.
const image::Image& WindowIcon();

}  // namespace assets
