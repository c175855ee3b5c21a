// Writes small 24-bit BMP files for tests.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A bottom-up 24-bit BMP of one colour.
inline std::string SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Rows are padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * height);
    std::string out;
    auto u16 = [&](std::uint16_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    // The low half goes first and u16 puts the low byte first, which gives the little-endian order
    // BMP uses.
    auto u32 = [&](std::uint32_t v) { u16(static_cast<std::uint16_t>(v & 0xFFFF)), u16(static_cast<std::uint16_t>(v >> 16)); };
    out += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, so a 3 by 2 picture makes a file
    // of 78 bytes.
    u32(54 + dataSize);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // BMP stores blue first, hence the reversed order.
            out += static_cast<char>(b), out += static_cast<char>(g), out += static_cast<char>(r);
        }
        out.append(static_cast<std::size_t>(rowBytes - width * 3), '\0');
    }
    return out;
}

}  // namespace testsupport
