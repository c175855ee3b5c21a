// Reading the character and balloon pictures from BMP files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Image.h"

namespace platform {

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads picture files, decoding a file again only when its bytes changed, so
// that a replaced or rewritten file is seen at the next load. A file whose
// stamp (size, times, identity) is unchanged and settled costs only a stat;
// one that changed lately, or on a system without file identities, is read
// and compared, since time stamps there are too coarse to tell a quick rewrite.
class PictureFiles {
public:
    // The picture in the file (UTF-8 path). The same pointer comes back while the
    // file is unchanged. Throws PictureError naming the file when it cannot be read.
    std::shared_ptr<const image::Image> Load(const std::string& path);
    // How many times a file was decoded, for tests and benchmarks.
    [[nodiscard]] std::uint64_t Decodes() const { return decodes_; }

    // What the file system says of a file, to tell whether it changed.
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // file clock ticks
        std::int64_t changed = 0;   // status change, seconds
        std::uint64_t inode = 0;    // 0 where the system gives files no identity
        std::uint64_t device = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

private:
    struct Entry {
        Stamp stamp;
        std::vector<std::uint8_t> bytes;
        std::shared_ptr<const image::Image> image;
    };
    std::map<std::string, Entry> files_;
    std::uint64_t decodes_ = 0;
};

}  // namespace platform
