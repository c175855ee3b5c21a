// Arbitrary bytes as a program or an icon file: the icon reader must return,
// never read outside the bytes, and give a whole 32x32 picture when it gives one;
// also when the file stops giving bytes part way (a read budget spent, a file
// cut while it is read).
#include <cstdlib>
#include <cstring>
#include <span>

#include "ByteSource.h"
#include "IconReader.h"

namespace {

// The bytes, refusing every read once `budget` bytes have been read.
class StoppingSource final : public formats::ByteSource {
public:
    StoppingSource(std::span<const std::uint8_t> bytes, std::uint64_t budget) : bytes_(bytes), budget_(budget) {}
    [[nodiscard]] std::uint64_t Size() const override { return bytes_.size(); }
    [[nodiscard]] bool ReadAt(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        if (!Holds(at, into.size()) || into.size() > budget_) {
            return false;
        }
        budget_ -= into.size();
        std::memcpy(into.data(), bytes_.data() + at, into.size());
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t budget_;
};

void Check(const std::optional<image::Image>& icon)
{
    if (icon && (icon->width != formats::kIconSide || icon->height != formats::kIconSide ||
                 icon->argb.size() != static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    static_cast<void>(formats::DetectIconFile(bytes));
    Check(formats::ReadFirstIcon(bytes));
    if (size > 0) {
        StoppingSource stopping(bytes, std::uint64_t{data[size - 1]} * 64);
        Check(formats::ReadFirstIcon(stopping));
    }
    return 0;
}
