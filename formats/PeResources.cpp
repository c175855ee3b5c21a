/*
 * Finds where resource data lies in a PE file by following offsets instead of loading the file.
 * Open checks the headers, copies the section table and sets root_, on which the later lookups
 * depend. A lookup then takes three Child steps, for type, name and language, and Data turns the
 * entry reached into a file range. Offsets inside the tree count from root_, while the data itself
 * is given by virtual address and has to go through FileOffset. Damage met on the way ends as an
 * empty result, since Open and Resource catch FormatError.
 */
#include "PeResources.h"

#include <algorithm>
#include <utility>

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
// In an entry's first field this bit marks a text name instead of a numeric id; in its second
// field it marks a subdirectory instead of a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;
// The system's loader takes at most this many sections; a file claiming more is
// read as if it had these only, so that finding a resource stays cheap.
constexpr std::uint16_t kMostSections = 96;

}  // namespace

PeResources::PeResources(ByteSource& file, std::vector<Section> sections) : in_(file, kDamage), sections_(std::move(sections)) {}

std::optional<PeResources> PeResources::Open(ByteSource& file)
{
    try {
        SourceReader in(file, kDamage);
        if (in.U16(0) != 0x5A4D) {  // "MZ"
            return std::nullopt;
        }
        // Held in 64 bits so that adding header offsets to a large value from the file cannot
        // wrap.
        const std::uint64_t pe = in.U32(0x3C);
        if (in.U32(pe) != kPeSignature) {
            return std::nullopt;
        }
        const std::uint16_t sectionCount = std::min(in.U16(pe + 6), kMostSections);
        const std::uint16_t optionalSize = in.U16(pe + 20);
        // The optional header follows the 4-byte signature and the 20-byte file header.
        const std::uint64_t optional = pe + 24;
        std::uint64_t countField = 0;
        std::uint64_t directories = 0;
        // PE32+ has 16 more bytes ahead of the data directories; in both layouts their count is
        // the 4 bytes just before them.
        switch (in.U16(optional)) {
        case kPe32: countField = 92, directories = 96; break;
        case kPe32Plus: countField = 108, directories = 112; break;
        default: return std::nullopt;
        }
        const std::uint64_t resourceEntry = directories + std::uint64_t{kResourceDirectoryIndex} * 8;
        // The count must be at least 3 to include index 2, and the 8-byte entry must end inside
        // the optional header: for PE32 it starts at 96 + 16 = 112, so the header needs 120 bytes.
        if (in.U32(optional + countField) <= kResourceDirectoryIndex || resourceEntry + 8 > optionalSize) {
            return std::nullopt;
        }
        const std::uint32_t resourceRva = in.U32(optional + resourceEntry);
        const std::uint64_t sectionTable = optional + optionalSize;
        if (resourceRva == 0) {
            return std::nullopt;
        }
        const std::vector<std::uint8_t> table = file.Read(sectionTable, std::uint64_t{sectionCount} * kSectionHeaderSize, kDamage);
        const ByteReader headers(table, kDamage);
        std::vector<Section> sections(sectionCount);
        for (std::uint16_t i = 0; i < sectionCount; ++i) {
            const std::uint64_t header = std::uint64_t{i} * kSectionHeaderSize;
            // The values must stay in the order of Section's members: virtual address, raw size,
            // raw offset. All three have the same type, so a swap would still compile.
            sections[i] = {headers.U32(header + 12), headers.U32(header + 16), headers.U32(header + 20)};
        }
        PeResources resources(file, std::move(sections));
        const auto root = resources.FileOffset(resourceRva, kDirectoryHeaderSize);
        if (!root) {
            return std::nullopt;
        }
        resources.root_ = *root;
        return resources;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// Maps a virtual address to a file offset through the first section that holds the whole length in
// its raw data. With a section at 0x3000 stored at 0x1200, address 0x3010 gives 0x1210.
std::optional<std::uint64_t> PeResources::FileOffset(std::uint32_t rva, std::uint32_t length) const
{
    for (const Section& section : sections_) {
        if (rva < section.virtualAddress) {
            continue;
        }
        const std::uint64_t within = rva - section.virtualAddress;
        // The first test must come before the subtraction, which would otherwise wrap to a huge
        // number and let a bad length pass.
        if (within >= section.rawSize || length > section.rawSize - within) {
            continue;
        }
        const std::uint64_t offset = section.rawOffset + within;
        if (in_.Holds(offset, length)) {
            return offset;
        }
    }
    return std::nullopt;
}

// The offset (within the resource tree) that the entry of `directory` points at:
// the one with the numeric id, or the first entry when no id is given. Entries
// leading to a directory are taken only when `wantDirectory`, data entries only
// when not, so a walk of fixed depth can never run in a circle.
std::optional<std::uint32_t> PeResources::Child(std::uint32_t directory, std::optional<std::uint16_t> id, bool wantDirectory)
{
    const std::uint64_t start = root_ + directory;
    const std::uint16_t named = in_.U16(start + 12);
    const std::uint16_t numbered = in_.U16(start + 14);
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
        // The range [low, high) shrinks on each pass, so the search ends after at most 16 probes
        // even if the ids are unsorted; a wrong order can only make it miss an entry.
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            const std::uint32_t name = in_.U32(entryAt(middle));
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
    const std::uint32_t target = in_.U32(entryAt(*found) + 4);
    const bool isDirectory = (target & kHighBit) != 0;
    if (isDirectory != wantDirectory) {
        return std::nullopt;
    }
    // The bit is cleared to leave the plain offset from root_ that the next Child or Data call
    // expects.
    return target & ~kHighBit;
}

std::optional<ByteRange> PeResources::Data(std::uint32_t dataEntry)
{
    // This field is a virtual address, not an offset from root_, so it cannot be used to read the
    // file directly.
    const std::uint32_t rva = in_.U32(root_ + dataEntry);
    const std::uint32_t size = in_.U32(root_ + dataEntry + 4);
    const auto offset = FileOffset(rva, size);
    if (!offset) {
        return std::nullopt;
    }
    return ByteRange{*offset, size};
}

std::optional<ByteRange> PeResources::Resource(std::uint16_t type, std::optional<std::uint16_t> id)
{
    try {
        // Offset 0 is the root directory itself. The first two levels must lead to directories and
        // the third to data; a mismatch at any level ends the lookup without trying a sibling
        // entry.
        const auto names = Child(0, type, true);
        const auto languages = names ? Child(*names, id, true) : std::nullopt;
        const auto data = languages ? Child(*languages, std::nullopt, false) : std::nullopt;
        return data ? Data(*data) : std::nullopt;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::optional<ByteRange> PeResources::First(std::uint16_t type) { return Resource(type, std::nullopt); }

std::optional<ByteRange> PeResources::Find(std::uint16_t type, std::uint16_t id) { return Resource(type, id); }

}  // namespace formats
