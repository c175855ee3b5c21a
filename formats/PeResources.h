// The resources of a Windows program or library (PE32 and PE32+ files): the
// type / name / language tree of the resource section, read from the file bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace formats {

class PeResources {
public:
    // The resource tree of the file, or nothing when the bytes are not a PE file,
    // have no resource section, or their headers point outside the buffer.
    static std::optional<PeResources> Open(std::span<const std::uint8_t> file);

    // The data of the first resource of the type (first name in directory order,
    // named ones before numbered ones, and its first language); nothing when there
    // is none or it lies outside the file.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> First(std::uint16_t type) const;
    // The data of the resource of the type with the numeric id (first language).
    // Numbered entries of a directory are sorted by id, so this is a binary search.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Find(std::uint16_t type, std::uint16_t id) const;

private:
    PeResources(std::span<const std::uint8_t> file, std::uint64_t rootOffset, std::uint64_t sectionTable, std::uint16_t sections)
        : file_(file), root_(rootOffset), sectionTable_(sectionTable), sections_(sections)
    {
    }

    [[nodiscard]] std::optional<std::uint64_t> FileOffset(std::uint32_t rva, std::uint32_t length) const;
    [[nodiscard]] std::optional<std::uint32_t> Child(std::uint32_t directory, std::optional<std::uint16_t> id, bool wantDirectory) const;
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Data(std::uint32_t dataEntry) const;
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Resource(std::uint16_t type, std::optional<std::uint16_t> id) const;

    std::span<const std::uint8_t> file_;
    std::uint64_t root_;          // file offset of the root resource directory
    std::uint64_t sectionTable_;  // file offset of the section table
    std::uint16_t sections_;
};

}  // namespace formats
