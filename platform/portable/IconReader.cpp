/*
 * Picks the most suitable image from an icon file or a program and returns it at kIconSide by
 * kIconSide. DetectIconFile chooses the route, and on both routes ReadDirectory walks the entries
 * and Describe turns each usable one into a Candidate. ReadFirstIcon sorts these with Better and
 * decodes them in turn until one succeeds. Candidates hold views of the image data and not copies,
 * so the input bytes must stay alive until decoding is done.
 */
#include "IconReader.h"

#include <algorithm>
#include <vector>

#include "IconBitmap.h"
#include "LittleEndian.h"
#include "PeResources.h"

namespace platform {
namespace {

constexpr std::uint16_t kResourceIcon = 3;        // RT_ICON
constexpr std::uint16_t kResourceIconGroup = 14;  // RT_GROUP_ICON
constexpr std::uint16_t kIconType = 1;
constexpr std::uint32_t kFileEntrySize = 16;   // ICONDIRENTRY
constexpr std::uint32_t kGroupEntrySize = 14;  // GRPICONDIRENTRY
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One image of an icon, with the size and depth read from its own data.
struct Candidate {
    std::span<const std::uint8_t> data;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool png = false;
    int order = 0;  // position in the directory, to keep ties stable
};

bool IsPng(std::span<const std::uint8_t> data)
{
    // The size test comes first, since std::equal reads as many bytes of the data as the signature
    // has.
    return data.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> data, std::size_t offset)
{
    return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) | (std::uint32_t{data[offset + 2]} << 8) |
           data[offset + 3];
}

// Reads only the size and depth, so images can be ranked without decoding them. Gives nothing for
// an image that is damaged, empty or larger than kMaxIconSide, which drops it from the choice.
std::optional<Candidate> Describe(std::span<const std::uint8_t> data, int order)
{
    Candidate candidate;
    candidate.data = data;
    candidate.order = order;
    if (IsPng(data)) {
        if (data.size() < 24) {  // signature, IHDR length and type, width, height
            return std::nullopt;
        }
        // The width follows the 8-byte signature and the 4-byte length and type of the first
        // chunk, hence offset 16. PNG numbers are big-endian, unlike the rest of an icon.
        const std::uint32_t width = BigEndian32(data, 16);
        const std::uint32_t height = BigEndian32(data, 20);
        if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) {
            return std::nullopt;
        }
        candidate.width = static_cast<int>(width);
        candidate.height = static_cast<int>(height);
        // A PNG counts as 32 bits whatever its real depth, so it ties with the deepest bitmaps of
        // its size.
        candidate.bitsPerPixel = 32;
        candidate.png = true;
        return candidate;
    }
    const auto info = ReadIconBitmapInfo(data);
    if (!info) {
        return std::nullopt;
    }
    candidate.width = info->width;
    candidate.height = info->height;
    candidate.bitsPerPixel = info->bitsPerPixel;
    return candidate;
}

// Best first: exact 32x32 with the most colours; then sizes above 32, smallest
// first; then the rest, largest first. Among equals, more colours, then the
// earlier image.
bool Better(const Candidate& a, const Candidate& b)
{
    // The smaller pair wins. For a kIconSide of 32, side 48 gives {1, 48}, 64 gives {1, 64}, 24
    // gives {2, -24} and 16 gives {2, -16}, and they are preferred in that order.
    const auto rank = [](const Candidate& c) {
        const int side = std::max(c.width, c.height);
        if (c.width == kIconSide && c.height == kIconSide) {
            return std::pair{0, 0};
        }
        if (side > kIconSide) {
            return std::pair{1, side};
        }
        return std::pair{2, -side};
    };
    if (rank(a) != rank(b)) {
        return rank(a) < rank(b);
    }
    if (a.bitsPerPixel != b.bitsPerPixel) {
        return a.bitsPerPixel > b.bitsPerPixel;
    }
    // Positions are unique within a directory, so two candidates never tie and std::sort need not
    // be stable.
    return a.order < b.order;
}

// Reads the count and entries of an icon directory (the same header in .ico
// files and in group resources); `imageOf` gives the data of entry i.
template <typename ImageOf>
std::vector<Candidate> ReadDirectory(const LittleEndianBytes& directory, std::uint32_t entrySize, ImageOf imageOf)
{
    std::vector<Candidate> candidates;
    const auto reserved = directory.U16(0);
    const auto type = directory.U16(2);
    const auto count = directory.U16(4);
    if (!reserved || *reserved != 0 || !type || *type != kIconType || !count) {
        return candidates;
    }
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::uint64_t entry = 6 + std::uint64_t{i} * entrySize;
        if (!directory.Holds(entry, entrySize)) {
            // Later entries lie even further on, so the walk ends here and keeps the images found
            // so far.
            break;
        }
        // An entry without data, or one that Describe refuses, is skipped and does not spoil the
        // others.
        if (const auto data = imageOf(entry)) {
            if (auto candidate = Describe(*data, i)) {
                candidates.push_back(*candidate);
            }
        }
    }
    return candidates;
}

std::vector<Candidate> IconFileImages(std::span<const std::uint8_t> bytes)
{
    const LittleEndianBytes file(bytes);
    return ReadDirectory(file, kFileEntrySize, [&](std::uint64_t entry) {
        // A file entry gives the byte size of its image at 8 and its offset from the start of the
        // file at 12.
        const auto size = file.U32(entry + 8);
        const auto offset = file.U32(entry + 12);
        return size && offset ? file.Slice(*offset, *size) : std::nullopt;
    });
}

std::vector<Candidate> ProgramImages(std::span<const std::uint8_t> bytes)
{
    const auto resources = PeResources::Open(bytes);
    const auto group = resources ? resources->First(kResourceIconGroup) : std::nullopt;
    if (!group) {
        return {};
    }
    const LittleEndianBytes directory(*group);
    return ReadDirectory(directory, kGroupEntrySize, [&](std::uint64_t entry) -> std::optional<std::span<const std::uint8_t>> {
        // A group entry ends in a resource id where a file entry has an offset, so the image is
        // looked up among the icon resources.
        const auto id = directory.U16(entry + 12);
        return id ? resources->Find(kResourceIcon, *id) : std::nullopt;
    });
}

std::optional<Image> Decode(const Candidate& candidate, const PngDecoder& decodePng)
{
    if (!candidate.png) {
        return DecodeIconBitmap(candidate.data);
    }
    // The decoder can be called without a test because ReadFirstIcon removes PNG candidates when
    // it has none.
    auto image = decodePng(candidate.data);
    // The decoder is supplied by the caller, so its pixel count is compared with its width and
    // height before later code indexes by them.
    if (!image || image->Empty() || image->argb.size() != static_cast<std::size_t>(image->width) * image->height) {
        return std::nullopt;
    }
    return image;
}

}  // namespace

IconFileKind DetectIconFile(std::span<const std::uint8_t> bytes)
{
    const LittleEndianBytes in(bytes);
    // These are the bytes "MZ". The 32-bit value at 0x3C then gives the position of the "PE"
    // signature; without that signature the answer is None.
    if (in.U16(0) == 0x5A4D) {
        const auto peOffset = in.U32(0x3C);
        if (peOffset && in.U32(*peOffset) == 0x00004550u) {
            return IconFileKind::Program;
        }
        return IconFileKind::None;
    }
    const auto count = in.U16(4);
    // The whole directory has to fit in the buffer, not only its first entry.
    if (in.U16(0) == 0 && in.U16(2) == kIconType && count && *count > 0 && in.Holds(6, std::uint64_t{*count} * kFileEntrySize)) {
        return IconFileKind::IconFile;
    }
    return IconFileKind::None;
}

std::optional<Image> ReadFirstIcon(std::span<const std::uint8_t> bytes, const PngDecoder& decodePng)
{
    std::vector<Candidate> candidates;
    switch (DetectIconFile(bytes)) {
    case IconFileKind::Program: candidates = ProgramImages(bytes); break;
    case IconFileKind::IconFile: candidates = IconFileImages(bytes); break;
    case IconFileKind::None: return std::nullopt;
    }
    if (!decodePng) {
        // Done before sorting, so a bitmap that ranks lower can still be chosen.
        std::erase_if(candidates, [](const Candidate& c) { return c.png; });
    }
    std::sort(candidates.begin(), candidates.end(), Better);
    // Describe has seen only the headers, so decoding can still fail; the next best image is then
    // tried.
    for (const Candidate& candidate : candidates) {
        if (auto image = Decode(candidate, decodePng)) {
            if (image->width == kIconSide && image->height == kIconSide) {
                return image;
            }
            // Both sides are set to kIconSide, so an image that is not square is stretched.
            return ScaleImage(*image, kIconSide, kIconSide);
        }
    }
    return std::nullopt;
}

}  // namespace platform
