// Arbitrary bytes as a BMP file: the decoder must give a whole picture or throw
// PictureError, and never read outside the bytes.
#include <cstdlib>
#include <span>

#include "PictureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const platform::Image image = platform::DecodeBmp(std::span<const std::uint8_t>(data, size));
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
            std::abort();
        }
    } catch (const platform::PictureError&) {
    }
    return 0;
}
