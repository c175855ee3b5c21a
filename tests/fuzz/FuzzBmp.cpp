// Arbitrary bytes as a BMP file: the decoder must give a whole picture or throw
// FormatError, and never read outside the bytes.
#include <cstdlib>
#include <span>

#include "Bmp.h"
#include "ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const image::Image image = formats::DecodeBmp(std::span<const std::uint8_t>(data, size));
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
            std::abort();
        }
    } catch (const formats::FormatError&) {
    }
    return 0;
}
