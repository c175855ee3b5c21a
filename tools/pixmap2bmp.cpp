// pixmap2bmp <pixel map> <bmp>: turns a text pixel map (see PixelMap.h) into a
// 256-colour BMP.
#include <exception>
#include <iostream>
#include <string>

#include "BmpWriter.h"
#include "FileBytes.h"
#include "PixelMap.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: pixmap2bmp <pixel map> <bmp>\n";
        return 2;
    }
    try {
        const std::vector<std::uint8_t> text = tools::ReadBytes(argv[1]);
        const tools::IndexedPicture picture = tools::ParsePixelMap(std::string(text.begin(), text.end()));
        tools::WriteBytes(argv[2], tools::EncodeBmp8(picture));
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
