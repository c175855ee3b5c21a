/*
 * Decodes a PNG in two libpng steps, header first and pixels second, so that the size can be
 * refused before any pixel memory is allocated, then repacks the bytes as ARGB words.
 */
#include "linux/PngDecoderLibpng.h"

#include <png.h>

#include <vector>

#include "PngChunks.h"

namespace platform {

std::optional<image::Image> DecodePngWithLibpng(std::span<const std::uint8_t> bytes, int maxSide)
{
    if (!formats::PngChunksFit(bytes)) {
        return std::nullopt;  // never let a length field make libpng allocate what the file does not hold
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        return std::nullopt;
    }
    // Bounds the buffer below: at the default limit of 1024 it takes at most 1024 * 1024 * 4
    // bytes, 4 MiB.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(maxSide) ||
        png.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows without padding, which the i * 4 indexing below relies on.
    if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    image::Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.argb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const std::uint8_t* p = rgba.data() + i * 4;
        // Bytes 10 20 30 FF (R, G, B, A) become 0xFF102030.
        image.argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    png_image_free(&png);
    return image;
}

}  // namespace platform
