#include "PeResources.h"

#include <algorithm>

#include "ByteReader.h"

namespace formats {
namespace {

constexpr const char* kDamage = "プログラムのリソースが壊れています";
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kDirectoryHeaderSize = 16;
constexpr std::uint32_t kDirectoryEntrySize = 8;
constexpr std::uint32_t kHighBit = 0x80000000u;
// The system's loader takes at most this many sections; a file claiming more is
// read as if it had these only, so that finding a resource stays cheap.
constexpr std::uint16_t kMostSections = 96;

}  // namespace

std::optional<PeResources> PeResources::Open(std::span<const std::uint8_t> file)
{
    try {
        const ByteReader in(file, kDamage);
        if (in.U16(0) != 0x5A4D) {  // "MZ"
            return std::nullopt;
        }
        const std::uint64_t pe = in.U32(0x3C);
        if (in.U32(pe) != kPeSignature) {
            return std::nullopt;
        }
        const std::uint16_t sectionCount = std::min(in.U16(pe + 6), kMostSections);
        const std::uint16_t optionalSize = in.U16(pe + 20);
        const std::uint64_t optional = pe + 24;
        std::uint64_t countField = 0;
        std::uint64_t directories = 0;
        switch (in.U16(optional)) {
        case kPe32: countField = 92, directories = 96; break;
        case kPe32Plus: countField = 108, directories = 112; break;
        default: return std::nullopt;
        }
        const std::uint64_t resourceEntry = directories + std::uint64_t{kResourceDirectoryIndex} * 8;
        if (in.U32(optional + countField) <= kResourceDirectoryIndex || resourceEntry + 8 > optionalSize) {
            return std::nullopt;
        }
        const std::uint32_t resourceRva = in.U32(optional + resourceEntry);
        const std::uint64_t sectionTable = optional + optionalSize;
        if (resourceRva == 0 || !in.Holds(sectionTable, std::uint64_t{sectionCount} * kSectionHeaderSize)) {
            return std::nullopt;
        }
        const PeResources unrooted(file, 0, sectionTable, sectionCount);
        const auto root = unrooted.FileOffset(resourceRva, kDirectoryHeaderSize);
        if (!root) {
            return std::nullopt;
        }
        return PeResources(file, *root, sectionTable, sectionCount);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::optional<std::uint64_t> PeResources::FileOffset(std::uint32_t rva, std::uint32_t length) const
{
    const ByteReader in(file_, kDamage);
    for (std::uint16_t i = 0; i < sections_; ++i) {
        const std::uint64_t header = sectionTable_ + std::uint64_t{i} * kSectionHeaderSize;
        const std::uint32_t virtualAddress = in.U32(header + 12);
        const std::uint32_t rawSize = in.U32(header + 16);
        const std::uint32_t rawOffset = in.U32(header + 20);
        if (rva < virtualAddress) {
            continue;
        }
        const std::uint64_t within = rva - virtualAddress;
        if (within >= rawSize || length > rawSize - within) {
            continue;
        }
        const std::uint64_t offset = rawOffset + within;
        if (in.Holds(offset, length)) {
            return offset;
        }
    }
    return std::nullopt;
}

// The offset (within the resource tree) that the entry of `directory` points at:
// the one with the numeric id, or the first entry when no id is given. Entries
// leading to a directory are taken only when `wantDirectory`, data entries only
// when not, so a walk of fixed depth can never run in a circle.
std::optional<std::uint32_t> PeResources::Child(std::uint32_t directory, std::optional<std::uint16_t> id, bool wantDirectory) const
{
    const ByteReader in(file_, kDamage);
    const std::uint64_t start = root_ + directory;
    const std::uint16_t named = in.U16(start + 12);
    const std::uint16_t numbered = in.U16(start + 14);
    const auto entryAt = [&](std::uint32_t i) { return start + kDirectoryHeaderSize + std::uint64_t{i} * kDirectoryEntrySize; };
    std::optional<std::uint32_t> found;
    if (!id) {
        if (named + numbered > 0) {
            found = 0;
        }
    } else {
        // Numbered entries follow the named ones, in ascending order of id.
        std::uint32_t low = named;
        std::uint32_t high = std::uint32_t{named} + numbered;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            const std::uint32_t name = in.U32(entryAt(middle));
            if ((name & kHighBit) == 0 && name == *id) {
                found = middle;
                break;
            }
            if ((name & kHighBit) == 0 && name < *id) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
    }
    if (!found) {
        return std::nullopt;
    }
    const std::uint32_t target = in.U32(entryAt(*found) + 4);
    const bool isDirectory = (target & kHighBit) != 0;
    if (isDirectory != wantDirectory) {
        return std::nullopt;
    }
    return target & ~kHighBit;
}

std::optional<std::span<const std::uint8_t>> PeResources::Data(std::uint32_t dataEntry) const
{
    const ByteReader in(file_, kDamage);
    const std::uint32_t rva = in.U32(root_ + dataEntry);
    const std::uint32_t size = in.U32(root_ + dataEntry + 4);
    const auto offset = FileOffset(rva, size);
    if (!offset) {
        return std::nullopt;
    }
    return in.Span(*offset, size);
}

std::optional<std::span<const std::uint8_t>> PeResources::Resource(std::uint16_t type, std::optional<std::uint16_t> id) const
{
    try {
        const auto names = Child(0, type, true);
        const auto languages = names ? Child(*names, id, true) : std::nullopt;
        const auto data = languages ? Child(*languages, std::nullopt, false) : std::nullopt;
        return data ? Data(*data) : std::nullopt;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::optional<std::span<const std::uint8_t>> PeResources::First(std::uint16_t type) const { return Resource(type, std::nullopt); }

std::optional<std::span<const std::uint8_t>> PeResources::Find(std::uint16_t type, std::uint16_t id) const { return Resource(type, id); }

}  // namespace formats
