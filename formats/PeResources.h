// The resources of a Windows program or library (PE32 and PE32+ files): the
// type / name / language tree of the resource section, read by offsets from the
// file, a few fields at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ByteSource.h"

namespace formats {

class PeResources {
public:
    // The resource tree of the file, or nothing when the bytes are not a PE file,
    // have no resource section, or their headers point outside the file. Reads
    // the headers and the section table; `file` must outlive the result.
    static std::optional<PeResources> Open(ByteSource& file);

    // Where the data of the first resource of the type lies (first name in
    // directory order, named ones before numbered ones, and its first language);
    // nothing when there is none or it lies outside the file.
    [[nodiscard]] std::optional<ByteRange> First(std::uint16_t type);
    // Where the data of the resource of the type with the numeric id lies (first
    // language). Numbered entries of a directory are sorted by id, so this is a
    // binary search.
    [[nodiscard]] std::optional<ByteRange> Find(std::uint16_t type, std::uint16_t id);

private:
    struct Section {
        std::uint32_t virtualAddress = 0;
        std::uint32_t rawSize = 0;
        std::uint32_t rawOffset = 0;
    };

    PeResources(ByteSource& file, std::vector<Section> sections);

    [[nodiscard]] std::optional<std::uint64_t> FileOffset(std::uint32_t rva, std::uint32_t length) const;
    [[nodiscard]] std::optional<std::uint32_t> Child(std::uint32_t directory, std::optional<std::uint16_t> id, bool wantDirectory);
    [[nodiscard]] std::optional<ByteRange> Data(std::uint32_t dataEntry);
    [[nodiscard]] std::optional<ByteRange> Resource(std::uint16_t type, std::optional<std::uint16_t> id);

    SourceReader in_;
    std::vector<Section> sections_;
    std::uint64_t root_ = 0;  // file offset of the root resource directory
};

}  // namespace formats
