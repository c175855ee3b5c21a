// Whole-file reads and writes for the build tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The file's bytes. Throws std::runtime_error naming the file when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::string& path);
// Replaces the file's content. Throws std::runtime_error naming the file when it cannot be written.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tools
