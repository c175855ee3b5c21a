// A byte source for the tests of readers that read by offsets: some bytes in
// memory, optionally followed by zeros up to a claimed size (a program of 1 GB
// without holding 1 GB), counting what is read and able to stop reading.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "ByteSource.h"

namespace testsupport {

class CountingSource final : public formats::ByteSource {
public:
    // `bytes` at the start, zeros after them up to `size` (at least the bytes);
    // reads fail once `budget` bytes have been read.
    explicit CountingSource(std::string bytes, std::uint64_t size = 0,
                            std::uint64_t budget = std::numeric_limits<std::uint64_t>::max())
        : bytes_(std::move(bytes)), size_(std::max<std::uint64_t>(size, bytes_.size())), budget_(budget)
    {
    }

    [[nodiscard]] std::uint64_t Size() const override { return size_; }
    [[nodiscard]] bool ReadAt(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        if (!Holds(at, into.size()) || into.size() > budget_ - bytesRead_) {
            return false;
        }
        bytesRead_ += into.size();
        ++reads_;
        std::fill(into.begin(), into.end(), std::uint8_t{0});
        if (at < bytes_.size()) {
            std::memcpy(into.data(), bytes_.data() + at, std::min<std::uint64_t>(into.size(), bytes_.size() - at));
        }
        return true;
    }

    [[nodiscard]] std::uint64_t BytesRead() const { return bytesRead_; }
    [[nodiscard]] std::uint64_t Reads() const { return reads_; }

private:
    std::string bytes_;
    std::uint64_t size_;
    std::uint64_t budget_;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t reads_ = 0;
};

}  // namespace testsupport
