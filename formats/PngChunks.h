// Checking the chunk layout of a PNG file before a decoder reads it.
#pragma once

#include <cstdint>
#include <span>

namespace formats {

// True when the bytes are a PNG file whose chunks, up to IEND, each lie inside
// the bytes: a length field can then never make a decoder allocate more than
// the file holds (a text chunk claiming 2 GB in a file of a few bytes).
bool PngChunksFit(std::span<const std::uint8_t> bytes);

}  // namespace formats
