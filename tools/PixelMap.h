// A picture written as text so that it can be reviewed and edited by hand:
//
//   # comment lines start with '#'
//   size 66 128
//   colour . 00FF00   pure green, see-through
//   colour W FFFFFF   apron, headdress
//   pixels
//   ....WWWW....
//
// "size" gives width and height; each "colour" line gives one character and its
// RGB colour in hex (anything after it is a note); after "pixels" come exactly
// `height` rows of exactly `width` characters, each a colour given above.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// A picture of palette indices, top row first.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<Colour> palette;        // at most 256 colours
    std::vector<std::uint8_t> indices;  // width * height, row by row from the top
};

class PixelMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the text form above. Throws PixelMapError naming the line that is wrong.
IndexedPicture ParsePixelMap(std::string_view text);

}  // namespace tools
