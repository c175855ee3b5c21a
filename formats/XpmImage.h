// Decoding X pixmaps (XPM files, as many X programs ship their icons).
#pragma once

#include <optional>
#include <string_view>

#include "Image.h"

namespace formats {

// The XPM 3 image in the text: the C string literals of the file in order (the
// values line, the colour table, then one string per row). Colours are taken
// from the colour ("c") entry, else the grey ones, else the mono one: "None" is
// transparent, #RGB to #RRRRGGGGBBBB are read (rounded to 8 bits a channel), and
// colour names are those of X ("gray85", "dark slate grey"; others draw black). Nothing when the text is damaged or the image
// is wider or taller than `maxSide`.
std::optional<image::Image> DecodeXpm(std::string_view text, int maxSide = 1024);

}  // namespace formats
