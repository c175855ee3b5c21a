#include "IconReader.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "ByteReader.h"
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
    std::span<const std::uint8_t> data;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool png = false;
    int order = 0;  // position in the directory, to keep ties stable
};

std::optional<Candidate> Describe(std::span<const std::uint8_t> data, int order)
{
    Candidate candidate;
    candidate.data = data;
    candidate.order = order;
    const ByteReader in(data, kDamage);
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
// files and in group resources); `imageOf` gives the data of entry i. Entries
// naming the same bytes as an earlier one are left out.
template <typename ImageOf>
std::vector<Candidate> ReadDirectory(const ByteReader& directory, std::uint32_t entrySize, ImageOf imageOf)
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
        const std::optional<std::span<const std::uint8_t>> data = imageOf(entry);
        if (!data) {
            continue;
        }
        if (auto candidate = Describe(*data, i)) {
            candidates.push_back(*candidate);
        }
    }
    // The first entry of each distinct image stays.
    const auto key = [](const Candidate& c) { return std::tuple{c.data.data(), c.data.size(), c.order}; };
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
    const auto repeats = std::unique(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.data.data() == b.data.data() && a.data.size() == b.data.size();
    });
    candidates.erase(repeats, candidates.end());
    return candidates;
}

std::vector<Candidate> IconFileImages(std::span<const std::uint8_t> bytes)
{
    const ByteReader file(bytes, kDamage);
    return ReadDirectory(file, kFileEntrySize, [&](std::uint64_t entry) -> std::optional<std::span<const std::uint8_t>> {
        const std::uint32_t size = file.U32(entry + 8);
        const std::uint32_t offset = file.U32(entry + 12);
        if (!file.Holds(offset, size)) {
            return std::nullopt;
        }
        return file.Span(offset, size);
    });
}

std::vector<Candidate> ProgramImages(std::span<const std::uint8_t> bytes)
{
    const auto resources = PeResources::Open(bytes);
    const auto group = resources ? resources->First(kResourceIconGroup) : std::nullopt;
    if (!group) {
        return {};
    }
    const ByteReader directory(*group, kDamage);
    return ReadDirectory(directory, kGroupEntrySize, [&](std::uint64_t entry) {
        return resources->Find(kResourceIcon, directory.U16(entry + 12));
    });
}

std::optional<image::Image> Decode(const Candidate& candidate, const PngDecoder& decodePng)
{
    if (!candidate.png) {
        return DecodeIconBitmap(candidate.data);
    }
    auto decoded = decodePng(candidate.data);
    if (!decoded || decoded->Empty() ||
        decoded->argb.size() != static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height)) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace

IconFileKind DetectIconFile(std::span<const std::uint8_t> bytes)
{
    const ByteReader in(bytes, kDamage);
    if (in.Holds(0, 2) && in.U16(0) == 0x5A4D) {
        if (in.Holds(0x3C, 4)) {
            const std::uint32_t peOffset = in.U32(0x3C);
            if (in.Holds(peOffset, 4) && in.U32(peOffset) == 0x00004550u) {
                return IconFileKind::Program;
            }
        }
        return IconFileKind::None;
    }
    if (in.Holds(0, 6) && in.U16(0) == 0 && in.U16(2) == kIconType) {
        const std::uint16_t count = in.U16(4);
        if (count > 0 && in.Holds(6, std::uint64_t{count} * kFileEntrySize)) {
            return IconFileKind::IconFile;
        }
    }
    return IconFileKind::None;
}

std::optional<image::Image> ReadFirstIcon(std::span<const std::uint8_t> bytes, const PngDecoder& decodePng)
{
    std::vector<Candidate> candidates;
    try {
        switch (DetectIconFile(bytes)) {
        case IconFileKind::Program: candidates = ProgramImages(bytes); break;
        case IconFileKind::IconFile: candidates = IconFileImages(bytes); break;
        case IconFileKind::None: return std::nullopt;
        }
    } catch (const FormatError&) {
        return std::nullopt;
    }
    if (!decodePng) {
        std::erase_if(candidates, [](const Candidate& c) { return c.png; });
    }
    std::sort(candidates.begin(), candidates.end(), Better);
    int failures = 0;
    for (const Candidate& candidate : candidates) {
        if (auto icon = Decode(candidate, decodePng)) {
            if (icon->width == kIconSide && icon->height == kIconSide) {
                return icon;
            }
            return ScaleImage(*icon, kIconSide, kIconSide);
        }
        if (++failures == kMostFailures) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace formats
