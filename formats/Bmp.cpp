// Every size, offset and palette index is checked against the buffer before it
// is used, so a damaged or hostile file ends in a FormatError and never in a
// read past the end.
#include "Bmp.h"

#include <algorithm>
#include <string>

#include "ByteReader.h"
#include "Dib.h"

namespace formats {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;

// What the first bytes say when they are not a bitmap file.
[[noreturn]] void FailNotBitmap(const ByteReader& in)
{
    const auto starts = [&](std::string_view magic) { return in.Holds(0, magic.size()) && in.Narrow(0, magic.size()) == magic; };
    if (starts("\x89PNG")) {
        throw FormatError("PNG 画像です (BMP ではありません)");
    }
    if (starts("\xFF\xD8\xFF")) {
        throw FormatError("JPEG 画像です (BMP ではありません)");
    }
    if (starts("GIF8")) {
        throw FormatError("GIF 画像です (BMP ではありません)");
    }
    if (starts("BA")) {
        throw FormatError("OS/2 のビットマップ配列には対応していません");
    }
    if (!in.Holds(0, kFileHeaderSize)) {
        throw FormatError("ファイルヘッダの途中でファイルが終わっています (" + std::to_string(in.Size()) + " バイト)");
    }
    throw FormatError("先頭が \"BM\" ではありません");
}

image::Image Decode(const ByteReader& in)
{
    if (!in.Holds(0, kFileHeaderSize) || in.Narrow(0, 2) != "BM") {
        FailNotBitmap(in);
    }
    const std::uint32_t pixelsAt = in.U32(10);
    const DibHeader header = ReadDibHeader(in, kFileHeaderSize);
    if (pixelsAt < header.paletteAt) {
        throw FormatError("画素データの位置 (" + std::to_string(pixelsAt) + ") がヘッダの中を指しています");
    }
    if (pixelsAt > in.Size()) {
        throw FormatError("画素データの位置 (" + std::to_string(pixelsAt) + ") がファイルの外を指しています (" +
                          std::to_string(in.Size()) + " バイト)");
    }
    std::uint32_t colours = DibPaletteColours(header);
    if (header.paletteEntrySize == 3) {
        // The OS/2 1.x header has no colour count: the palette ends where the pixels start.
        colours = static_cast<std::uint32_t>(std::min<std::uint64_t>(colours, (pixelsAt - header.paletteAt) / 3));
    }
    if (header.paletteAt + std::uint64_t{colours} * header.paletteEntrySize > pixelsAt) {
        throw FormatError("パレット (" + std::to_string(colours) + " 色) が画素データの位置 (" + std::to_string(pixelsAt) +
                          ") に重なっています");
    }

    CheckDibData(in, header, pixelsAt);
    image::Image picture;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    picture.argb.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
    DecodeDibPixels(in, header, colours, pixelsAt, DibRules{}, picture);
    return picture;
}

}  // namespace

std::optional<std::uint64_t> BmpBytesNeeded(std::span<const std::uint8_t> head)
{
    try {
        const ByteReader in(head, "");
        if (!in.Holds(0, kFileHeaderSize) || in.Narrow(0, 2) != "BM") {
            return head.size();  // not a bitmap file: its first bytes tell as much
        }
        const std::uint64_t pixelsAt = in.U32(10);
        const DibHeader header = ReadDibHeader(in, kFileHeaderSize);
        if (header.compression == DibCompression::Rle8 || header.compression == DibCompression::Rle4) {
            const std::uint32_t compressed = in.U32(kFileHeaderSize + 20);
            return compressed == 0 ? std::nullopt : std::optional<std::uint64_t>(pixelsAt + compressed);
        }
        return pixelsAt + DibRowBytes(header.width, header.bitsPerPixel) * static_cast<std::uint64_t>(header.height);
    } catch (const FormatError&) {
        return head.size();  // headers the decoder refuses, which it can tell from them
    }
}

image::Image DecodeBmp(std::span<const std::uint8_t> bytes)
{
    try {
        return Decode(ByteReader(bytes, "BMP ファイルの途中でファイルが終わっています"));
    } catch (const FormatError& error) {
        throw FormatError(std::string("BMP画像を読めません: ") + error.what());
    }
}

}  // namespace formats
