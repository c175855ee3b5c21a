// Arbitrary bytes as a program or an icon file: the icon reader must return,
// never read outside the bytes, and give a whole 32x32 picture when it gives one.
#include <cstdlib>
#include <span>

#include "IconReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    static_cast<void>(formats::DetectIconFile(bytes));
    const auto icon = formats::ReadFirstIcon(bytes);
    if (icon && (icon->width != formats::kIconSide || icon->height != formats::kIconSide ||
                 icon->argb.size() != static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height))) {
        std::abort();
    }
    return 0;
}
