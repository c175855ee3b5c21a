/*
 * Turns a picture into a PNG in stages: FilteredRows makes the bytes easier to compress, Zlib
 * packs them, and Chunk wraps the result with its length and checksum. Compression has two tools,
 * single literals and copies of the byte just before, so long runs of equal bytes shrink well and
 * other data hardly at all. The two checksums cover different things: Adler-32 the filtered bytes
 * before compression, CRC-32 the chunk as stored.
 */
#include "PngWriter.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace tools {
namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and kept, so later chunks reuse it. Each entry is the remainder of
    // one byte value after eight shift steps.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing at every step keeps both sums below 65521, so they cannot overflow and each
        // fits its 16-bit half of the result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Deflate's bit stream: values are packed from the lowest bit of each byte;
// Huffman codes go in starting with their most significant bit.
class BitWriter {
public:
    void Bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            Bit((value >> i) & 1);
        }
    }
    void Code(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            Bit((code >> i) & 1);
        }
    }
    // Pads an unfinished last byte with zero bits. The buffer is moved out, so this is the last
    // call on a writer.
    std::vector<std::uint8_t> Finish()
    {
        if (used_ > 0) {
            bytes_.push_back(current_);
        }
        return std::move(bytes_);
    }

private:
    void Bit(std::uint32_t bit)
    {
        // used_ is the number of bits already in current_ and stays between 0 and 7 from call to
        // call.
        current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
        if (++used_ == 8) {
            bytes_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }

    std::vector<std::uint8_t> bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// A literal/length symbol with deflate's fixed codes.
void FixedSymbol(BitWriter& out, int symbol)
{
    const auto s = static_cast<std::uint32_t>(symbol);
    // The four ranges have their own code lengths: the literal 65 becomes 0x71 in 8 bits, 144
    // becomes 0x190 in 9 bits, and the end marker 256 becomes seven zero bits.
    if (symbol < 144) {
        out.Code(0x30 + s, 8);
    } else if (symbol < 256) {
        out.Code(0x190 + s - 144, 9);
    } else if (symbol < 280) {
        out.Code(s - 256, 7);
    } else {
        out.Code(0xC0 + s - 280, 8);
    }
}

// A copy of `length` (3 to 258) bytes from one byte back.
void RepeatPrevious(BitWriter& out, int length)
{
    static constexpr std::array<int, 29> kBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Searches down for the largest base not above the length; the remainder goes into extra bits.
    // Length 20 finds base 19 at position 12, so symbol 269 is written and then 1 in two bits.
    // Length 258 has an entry of its own without extra bits.
    std::size_t code = kBase.size() - 1;
    while (kBase[code] > length) {
        --code;
    }
    FixedSymbol(out, 257 + static_cast<int>(code));
    out.Bits(static_cast<std::uint32_t>(length - kBase[code]), kExtra[code]);
    out.Code(0, 5);  // distance code 0: one byte back
}

// A zlib stream of one fixed-code deflate block.
std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& data)
{
    BitWriter bits;
    bits.Bits(1, 1);  // last block
    bits.Bits(1, 2);  // fixed codes
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t run = 0;
        // The first byte has nothing before it and must be a literal.
        if (at > 0) {
            // Comparing with the one byte before the run is enough, since a copy from one back
            // repeats that byte. Five zeros become one literal and a copy of length 4.
            while (run < 258 && at + run < data.size() && data[at + run] == data[at - 1]) {
                ++run;
            }
        }
        // Deflate has no copies shorter than 3, so shorter runs go out as literals.
        if (run >= 3) {
            RepeatPrevious(bits, static_cast<int>(run));
            at += run;
        } else {
            FixedSymbol(bits, data[at]);
            ++at;
        }
    }
    FixedSymbol(bits, 256);  // end of block
    // The zlib header: deflate with a 32K window and no preset dictionary. Read as one big-endian
    // number it must divide by 31, so the two bytes cannot be changed separately.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    const std::vector<std::uint8_t> deflated = bits.Finish();
    out.insert(out.end(), deflated.begin(), deflated.end());
    PutBigEndian32(out, Adler32(data));
    return out;
}

// Each row filtered the way that leaves the smallest bytes (PNG's usual
// guess): None, Sub (minus the pixel to the left) or Up (minus the row above).
std::vector<std::uint8_t> FilteredRows(const RgbaPicture& picture)
{
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve(rowBytes * static_cast<std::size_t>(picture.height));
    for (const Rgba& p : picture.pixels) {
        raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
    std::vector<std::uint8_t> out;
    out.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    std::array<std::vector<std::uint8_t>, 3> candidates;
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        const std::uint8_t* row = raw.data() + y * rowBytes;
        const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (auto& candidate : candidates) {
            // All three start as the plain row, which leaves candidate 0 as the None filter.
            candidate.assign(row, row + rowBytes);
        }
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Differences use the unfiltered bytes and wrap at 256, so 5 minus 10 is stored as
            // 251. The step of 4 reaches the same channel one pixel to the left; missing
            // neighbours count as 0.
            candidates[1][i] = static_cast<std::uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0));
            candidates[2][i] = static_cast<std::uint8_t>(row[i] - (above != nullptr ? above[i] : 0));
        }
        std::size_t best = 0;
        long bestCost = -1;
        for (std::size_t f = 0; f < candidates.size(); ++f) {
            long cost = 0;
            for (const std::uint8_t byte : candidates[f]) {
                // Read as signed, 251 costs 5 and not 251, so small differences in either
                // direction count as small.
                cost += std::abs(static_cast<int>(static_cast<std::int8_t>(byte)));
            }
            // On a tie the earlier filter stays.
            if (bestCost < 0 || cost < bestCost) {
                best = f;
                bestCost = cost;
            }
        }
        // The position in candidates is also PNG's filter number (0 None, 1 Sub, 2 Up), so their
        // order must not change.
        out.push_back(static_cast<std::uint8_t>(best));
        out.insert(out.end(), candidates[best].begin(), candidates[best].end());
    }
    return out;
}

void Chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts after the length
    // field.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbaPicture& picture)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(picture.width));
    PutBigEndian32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, no interlace
    // PNG requires IHDR first and IEND last.
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", Zlib(FilteredRows(picture)));
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace tools
