/*
 * Finds resources in a PE file held in memory. Open checks the DOS, PE and optional headers, then
 * turns the resource directory's RVA into a file offset, the root of the tree. First and Find walk
 * down from that root with Child, from type to name to language, and Data yields the bytes of the
 * leaf. FileOffset translates RVAs through the section table for both Open and Data. Headers or
 * entries that are cut short give an empty optional.
 */
#include "PeResources.h"

#include "LittleEndian.h"

namespace platform {
namespace {

constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kDirectoryHeaderSize = 16;
constexpr std::uint32_t kDirectoryEntrySize = 8;
constexpr std::uint32_t kHighBit = 0x80000000u;

}  // namespace

std::optional<PeResources> PeResources::Open(std::span<const std::uint8_t> file)
{
    const LittleEndianBytes in(file);
    const auto dosMagic = in.U16(0);
    const auto peOffset = in.U32(0x3C);
    if (!dosMagic || *dosMagic != 0x5A4D || !peOffset) {  // "MZ"
        return std::nullopt;
    }
    // Widened to 64 bits so that adding header offsets to a value near 0xFFFFFFFF cannot wrap back
    // into the file.
    const std::uint64_t pe = *peOffset;
    const auto signature = in.U32(pe);
    const auto sectionCount = in.U16(pe + 6);
    const auto optionalSize = in.U16(pe + 20);
    const std::uint64_t optional = pe + 24;
    const auto magic = in.U16(optional);
    if (!signature || *signature != kPeSignature || !sectionCount || !optionalSize || !magic) {
        return std::nullopt;
    }
    std::uint64_t countField = 0;
    std::uint64_t directories = 0;
    if (*magic == kPe32) {
        countField = 92;
        directories = 96;
    } else if (*magic == kPe32Plus) {
        countField = 108;
        directories = 112;
    } else {
        return std::nullopt;
    }
    const auto directoryCount = in.U32(optional + countField);
    const std::uint64_t resourceEntry = directories + std::uint64_t{kResourceDirectoryIndex} * 8;
    // The entry must be counted and also lie inside the optional header: for PE32 it starts at 96
    // + 2 * 8 = 112, so the header needs at least 120 bytes.
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex || resourceEntry + 8 > *optionalSize) {
        return std::nullopt;
    }
    const auto resourceRva = in.U32(optional + resourceEntry);
    const std::uint64_t sectionTable = optional + *optionalSize;
    if (!resourceRva || *resourceRva == 0 || !in.Holds(sectionTable, std::uint64_t{*sectionCount} * kSectionHeaderSize)) {
        return std::nullopt;
    }
    // The root is still unknown, but FileOffset uses only the file and the section table, so a
    // temporary object with root 0 can look it up.
    const PeResources unrooted(file, 0, sectionTable, *sectionCount);
    const auto root = unrooted.FileOffset(*resourceRva, kDirectoryHeaderSize);
    if (!root) {
        return std::nullopt;
    }
    return PeResources(file, *root, sectionTable, *sectionCount);
}

std::optional<std::uint64_t> PeResources::FileOffset(std::uint32_t rva, std::uint32_t length) const
{
    const LittleEndianBytes in(file_);
    for (std::uint16_t i = 0; i < sections_; ++i) {
        const std::uint64_t header = sectionTable_ + std::uint64_t{i} * kSectionHeaderSize;
        // These reads are dereferenced unchecked because Open has already made sure that the whole
        // section table lies in the file.
        const Section section{*in.U32(header + 12), *in.U32(header + 16), *in.U32(header + 20)};
        if (rva < section.virtualAddress) {
            continue;
        }
        const std::uint64_t within = rva - section.virtualAddress;
        // Subtracting avoids overflow: with rawSize 0x200 and within 0x1F0, 0x10 bytes are left,
        // so a length of 0x11 is refused. Addresses past the raw data have no bytes in the file.
        if (within >= section.rawSize || length > section.rawSize - within) {
            continue;
        }
        const std::uint64_t offset = section.rawOffset + within;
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
    const LittleEndianBytes in(file_);
    const std::uint64_t start = root_ + directory;
    const auto named = in.U16(start + 12);
    const auto numbered = in.U16(start + 14);
    if (!named || !numbered) {
        return std::nullopt;
    }
    const std::uint32_t total = std::uint32_t{*named} + *numbered;
    // Named entries come before numbered ones, so a search by id skips them: with 2 named and 3
    // numbered entries it runs from 2 to 4.
    for (std::uint32_t i = id ? *named : 0; i < total; ++i) {
        const std::uint64_t entry = start + kDirectoryHeaderSize + std::uint64_t{i} * kDirectoryEntrySize;
        const auto name = in.U32(entry);
        const auto target = in.U32(entry + 4);
        if (!name || !target) {
            return std::nullopt;
        }
        if (id && (*name & kHighBit) == 0 && *name != *id) {
            continue;
        }
        const bool isDirectory = (*target & kHighBit) != 0;
        if (isDirectory != wantDirectory) {
            return std::nullopt;
        }
        // The high bit only marks a directory; the rest is an offset from the root, so 0x80000030
        // gives 0x30.
        return *target & ~kHighBit;
    }
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> PeResources::Data(std::uint32_t dataEntry) const
{
    const LittleEndianBytes in(file_);
    // Unlike the offsets in directory entries, the address stored here is an RVA and has to go
    // through FileOffset.
    const auto rva = in.U32(root_ + dataEntry);
    const auto size = in.U32(root_ + dataEntry + 4);
    if (!rva || !size) {
        return std::nullopt;
    }
    const auto offset = FileOffset(*rva, *size);
    if (!offset) {
        return std::nullopt;
    }
    // A view into the file's bytes, not a copy, so it must not outlive them.
    return in.Slice(*offset, *size);
}

std::optional<std::span<const std::uint8_t>> PeResources::First(std::uint16_t type) const
{
    const auto names = Child(0, type, true);
    const auto languages = names ? Child(*names, std::nullopt, true) : std::nullopt;
    const auto data = languages ? Child(*languages, std::nullopt, false) : std::nullopt;
    return data ? Data(*data) : std::nullopt;
}

// Only the name level is matched by id; the language is the first one listed, as in First.
std::optional<std::span<const std::uint8_t>> PeResources::Find(std::uint16_t type, std::uint16_t id) const
{
    const auto names = Child(0, type, true);
    const auto languages = names ? Child(*names, id, true) : std::nullopt;
    const auto data = languages ? Child(*languages, std::nullopt, false) : std::nullopt;
    return data ? Data(*data) : std::nullopt;
}

}  // namespace platform
