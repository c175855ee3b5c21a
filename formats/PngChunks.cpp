/*
 * Walks the chunks of a PNG by their length fields, without checking CRCs or contents, and accepts
 * the file on reaching an IEND that fits; bytes after it are ignored.
 */
#include "PngChunks.h"

#include "ByteReader.h"

namespace formats {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFFu;  // the format's own limit
constexpr std::uint64_t kChunkFrame = 12;             // length, type and CRC around the data

}  // namespace

bool PngChunksFit(std::span<const std::uint8_t> bytes)
{
    const ByteReader in(bytes, "PNG 画像が壊れています");
    if (!in.Holds(0, kSignature.size()) || in.Narrow(0, kSignature.size()) != kSignature) {
        return false;
    }
    std::uint64_t at = kSignature.size();
    while (in.Holds(at, kChunkFrame)) {
        const std::uint32_t length = in.U32BigEndian(at);
        if (length > kLongestChunk || !in.Holds(at, kChunkFrame + length)) {
            return false;
        }
        if (in.Narrow(at + 4, 4) == "IEND") {
            return true;
        }
        // Moves on by at least 12 bytes, so the loop ends; a 13-byte chunk at 8 leads to 33.
        at += kChunkFrame + length;
    }
    return false;  // cut before IEND
}

}  // namespace formats
