#include "IconReader.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "ByteReader.h"
#include "ByteSource.h"
#include "IconBitmap.h"
#include "ImageScaling.h"
#include "PeResources.h"

namespace formats {
namespace {

constexpr const char* kDamage = "アイコンのディレクトリが壊れています";
constexpr std::uint16_t kResourceIcon = 3;        // RT_ICON
constexpr std::uint16_t kResourceIconGroup = 14;  // RT_GROUP_ICON
constexpr std::uint16_t kIconType = 1;
constexpr std::uint32_t kFileEntrySize = 16;   // ICONDIRENTRY
constexpr std::uint32_t kGroupEntrySize = 14;  // GRPICONDIRENTRY
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
// Images that fail to decode before the file is given up on.
constexpr int kMostFailures = 3;
// Directory entries looked at; real icons have a few dozen at most, and a
// directory claiming thousands is read as far as this.
constexpr std::uint16_t kMostEntries = 256;

// One image of an icon, with the size and depth read from its own data.
struct Candidate {
    ByteRange data;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool png = false;
    int order = 0;  // position in the directory, to keep ties stable
};

// Reads the head of the image at `data` (no more than its header) and tells
// what it is; nothing for an image that cannot be drawn.
std::optional<Candidate> Describe(ByteSource& file, ByteRange data, int order)
{
    if (data.size > kMostIconImageBytes || !file.Holds(data.at, data.size)) {
        return std::nullopt;
    }
    Candidate candidate;
    candidate.data = data;
    candidate.order = order;
    const std::vector<std::uint8_t> head = file.Read(data.at, std::min<std::uint64_t>(data.size, kIconBitmapHeadBytes), kDamage);
    const ByteReader in(head, kDamage);
    if (in.Holds(0, kPngSignature.size()) && in.Narrow(0, kPngSignature.size()) == kPngSignature) {
        if (!in.Holds(16, 8)) {  // signature, IHDR length and type, width, height
            return std::nullopt;
        }
        const std::uint32_t width = in.U32BigEndian(16);
        const std::uint32_t height = in.U32BigEndian(20);
        if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) {
            return std::nullopt;
        }
        candidate.width = static_cast<int>(width);
        candidate.height = static_cast<int>(height);
        candidate.bitsPerPixel = 32;
        candidate.png = true;
        return candidate;
    }
    const auto info = ReadIconBitmapInfo(head, data.size);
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
    return a.order < b.order;
}

// Reads the count and entries of an icon directory (the same header in .ico
// files and in group resources), of which `directory` holds the first bytes;
// `imageOf` tells where the image of entry i lies. Entries naming the same bytes
// as an earlier one are left out.
template <typename ImageOf>
std::vector<Candidate> ReadDirectory(ByteSource& file, const ByteReader& directory, std::uint32_t entrySize, ImageOf imageOf)
{
    std::vector<Candidate> candidates;
    if (!directory.Holds(0, 6) || directory.U16(0) != 0 || directory.U16(2) != kIconType) {
        return candidates;
    }
    const std::uint16_t count = std::min(directory.U16(4), kMostEntries);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint64_t entry = 6 + std::uint64_t{i} * entrySize;
        if (!directory.Holds(entry, entrySize)) {
            break;
        }
        const std::optional<ByteRange> data = imageOf(entry);
        if (!data) {
            continue;
        }
        if (auto candidate = Describe(file, *data, i)) {
            candidates.push_back(*candidate);
        }
    }
    // The first entry of each distinct image stays.
    const auto key = [](const Candidate& c) { return std::tuple{c.data.at, c.data.size, c.order}; };
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
    const auto repeats = std::unique(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.data.at == b.data.at && a.data.size == b.data.size;
    });
    candidates.erase(repeats, candidates.end());
    return candidates;
}

// The bytes of a directory's header and of the entries that count.
std::uint64_t DirectoryBytes(std::uint32_t entrySize) { return 6 + std::uint64_t{kMostEntries} * entrySize; }

std::vector<Candidate> IconFileImages(ByteSource& file)
{
    const std::vector<std::uint8_t> bytes = file.ReadUpTo(0, DirectoryBytes(kFileEntrySize), kDamage);
    const ByteReader directory(bytes, kDamage);
    return ReadDirectory(file, directory, kFileEntrySize, [&](std::uint64_t entry) -> std::optional<ByteRange> {
        return ByteRange{directory.U32(entry + 12), directory.U32(entry + 8)};
    });
}

std::vector<Candidate> ProgramImages(ByteSource& file)
{
    auto resources = PeResources::Open(file);
    const auto group = resources ? resources->First(kResourceIconGroup) : std::nullopt;
    if (!group) {
        return {};
    }
    const std::vector<std::uint8_t> bytes = file.Read(group->at, std::min(group->size, DirectoryBytes(kGroupEntrySize)), kDamage);
    const ByteReader directory(bytes, kDamage);
    return ReadDirectory(file, directory, kGroupEntrySize, [&](std::uint64_t entry) {
        return resources->Find(kResourceIcon, directory.U16(entry + 12));
    });
}

std::optional<image::Image> Decode(ByteSource& file, const Candidate& candidate, const PngDecoder& decodePng)
{
    const std::vector<std::uint8_t> bytes = file.Read(candidate.data.at, candidate.data.size, kDamage);
    if (!candidate.png) {
        return DecodeIconBitmap(bytes);
    }
    auto decoded = decodePng(bytes);
    if (!decoded || decoded->Empty() ||
        decoded->argb.size() != static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height)) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace

IconFileKind DetectIconFile(ByteSource& file)
{
    try {
        const std::vector<std::uint8_t> head = file.ReadUpTo(0, 0x40, kDamage);
        const ByteReader in(head, kDamage);
        if (in.Holds(0, 2) && in.U16(0) == 0x5A4D) {
            if (in.Holds(0x3C, 4)) {
                const std::uint32_t peOffset = in.U32(0x3C);
                if (file.Holds(peOffset, 4) && ByteReader(file.Read(peOffset, 4, kDamage), kDamage).U32(0) == 0x00004550u) {
                    return IconFileKind::Program;
                }
            }
            return IconFileKind::None;
        }
        if (in.Holds(0, 6) && in.U16(0) == 0 && in.U16(2) == kIconType) {
            const std::uint16_t count = in.U16(4);
            if (count > 0 && file.Holds(6, std::uint64_t{count} * kFileEntrySize)) {
                return IconFileKind::IconFile;
            }
        }
    } catch (const FormatError&) {
    }
    return IconFileKind::None;
}

IconFileKind DetectIconFile(std::span<const std::uint8_t> bytes)
{
    MemorySource file(bytes);
    return DetectIconFile(file);
}

std::optional<image::Image> ReadFirstIcon(ByteSource& file, const PngDecoder& decodePng)
{
    try {
        std::vector<Candidate> candidates;
        switch (DetectIconFile(file)) {
        case IconFileKind::Program: candidates = ProgramImages(file); break;
        case IconFileKind::IconFile: candidates = IconFileImages(file); break;
        case IconFileKind::None: return std::nullopt;
        }
        if (!decodePng) {
            std::erase_if(candidates, [](const Candidate& c) { return c.png; });
        }
        std::sort(candidates.begin(), candidates.end(), Better);
        int failures = 0;
        for (const Candidate& candidate : candidates) {
            if (auto icon = Decode(file, candidate, decodePng)) {
                if (icon->width == kIconSide && icon->height == kIconSide) {
                    return icon;
                }
                return ScaleImage(*icon, kIconSide, kIconSide);
            }
            if (++failures == kMostFailures) {
                break;
            }
        }
    } catch (const FormatError&) {
        // A directory or image that cannot be read: the file has no icon to show.
    }
    return std::nullopt;
}

std::optional<image::Image> ReadFirstIcon(std::span<const std::uint8_t> bytes, const PngDecoder& decodePng)
{
    MemorySource file(bytes);
    return ReadFirstIcon(file, decodePng);
}

}  // namespace formats
