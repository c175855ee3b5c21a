// Draws an application icon from a text pixel map (see PixelMap.h), pure green
// being see-through:
//
//   pixmap2icon <pixel map> ico <file.ico> <side>...   one icon file, an image per side
//   pixmap2icon <pixel map> png <file.png> <side>      one PNG file
//
// Sides larger than the map repeat its pixels; smaller ones average them (see
// RgbaPicture.h).
#include <charconv>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "IcoWriter.h"
#include "PixelMap.h"
#include "PngWriter.h"
#include "RgbaPicture.h"

namespace {

int Side(std::string_view word)
{
    int side = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), side);
    if (error != std::errc{} || end != word.data() + word.size() || side < 1 || side > 256) {
        throw std::invalid_argument("a side is a number from 1 to 256, not \"" + std::string(word) + "\"");
    }
    return side;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool ico = args.size() >= 4 && args[1] == "ico";
    const bool png = args.size() == 4 && args[1] == "png";
    if (!ico && !png) {
        std::cerr << "usage: pixmap2icon <pixel map> ico <file.ico> <side>...\n"
                     "       pixmap2icon <pixel map> png <file.png> <side>\n";
        return 2;
    }
    try {
        const std::vector<std::uint8_t> text = tools::ReadBytes(std::string(args[0]));
        const tools::RgbaPicture picture =
            tools::WithSeeThroughGreen(tools::ParsePixelMap(std::string(text.begin(), text.end())));
        std::vector<tools::RgbaPicture> sized;
        for (std::size_t i = 3; i < args.size(); ++i) {
            sized.push_back(tools::ScaledSquare(picture, Side(args[i])));
        }
        tools::WriteBytes(std::string(args[2]), ico ? tools::EncodeIco(sized) : tools::EncodePng(sized.front()));
    } catch (const std::exception& error) {
        std::cerr << args[0] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
