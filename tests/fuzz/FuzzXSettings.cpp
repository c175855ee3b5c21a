// Arbitrary bytes as an XSETTINGS manager's property: the reader must give
// settings or throw FormatError, and never read outside the bytes.
#include <cstdlib>
#include <span>

#include "ByteReader.h"
#include "XSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const formats::XSettings settings = formats::ReadXSettings(bytes);
        // Every setting takes twelve bytes at least, after the twelve of the header.
        if (12 + 12 * settings.settings.size() > size) {
            std::abort();
        }
    } catch (const formats::FormatError&) {
    }
    (void)formats::XSettingText(bytes, "Net/IconThemeName");
    return 0;
}
