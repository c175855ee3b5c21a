// Reading the drawn BMP files and looking at their pixels, for the artwork tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bmp.h"

namespace assettest {

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy every byte, whitespace included; a file that cannot be opened
    // gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path DrawnPicture(const std::string& name)
{
    // T_1 resolves to T_1.bmp in the data folder, balloon to balloon.bmp in the picture folder.
    if (name.rfind("T_", 0) == 0) {
        return std::filesystem::path(DATA_FOLDER) / (name + ".bmp");
    }
    return std::filesystem::path(ASSET_PICTURE_DIR) / (name + ".bmp");
}

inline image::Image Decode(const std::string& name) { return formats::DecodeBmp(ReadBytes(DrawnPicture(name))); }

struct Box {
    int left, top, right, bottom;  // inclusive
};

// How many pixels of the box have exactly this colour.
inline int Count(const image::Image& image, Box box, image::Rgb colour)
{
    // Nothing clips the box here, so it must lie within the image; a box whose right is less than
    // its left counts nothing.
    int count = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            count += image.RgbAt(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Both edges belong to the box, hence the + 1: left 18 to right 49 is 32 columns, and with 32 rows
// the area is 1024.
inline int Area(Box box) { return (box.right - box.left + 1) * (box.bottom - box.top + 1); }

inline Box Whole(const image::Image& image) { return {0, 0, image.width - 1, image.height - 1}; }

inline constexpr image::Rgb kBoardBrown{130, 50, 15};
inline constexpr image::Rgb kBalloonFill{255, 202, 136};
inline constexpr image::Rgb kBalloonOutline{141, 62, 21};

}  // namespace assettest
