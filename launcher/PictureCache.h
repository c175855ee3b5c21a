// The character pictures as she last read them, read again only when the file
// may have changed, and decoded again only when its bytes did.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <stdexcept>

#include "Image.h"

namespace platform {
class FileChanges;
}

namespace launcher {

// A picture file that cannot be read or decoded; the message names the file.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PictureCache {
public:
    explicit PictureCache(platform::FileChanges& changes) : changes_(changes) {}

    // The picture in the file (UTF-8 path), watched from its first load on. The
    // same pointer comes back while the file is unchanged; a file that the
    // change notification says nothing of is not touched at all. Throws
    // PictureError naming the file when it cannot be read or decoded;
    // the file is then read again at every load until it reads well.
    std::shared_ptr<const image::Image> Load(const std::string& path);
    // The last picture the file gave, or null when it never read well.
    [[nodiscard]] std::shared_ptr<const image::Image> LastGood(const std::string& path) const;
    // How many times a file was read and decoded, for tests and benchmarks.
    [[nodiscard]] std::uint64_t Reads() const { return reads_; }
    [[nodiscard]] std::uint64_t Decodes() const { return decodes_; }

private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        std::shared_ptr<const image::Image> image;  // the last good picture
        bool good = false;                            // the last load read and decoded it
    };
    platform::FileChanges& changes_;
    std::map<std::string, Entry> files_;
    std::uint64_t reads_ = 0;
    std::uint64_t decodes_ = 0;
};

}  // namespace launcher
