// Arbitrary text as a desktop entry: parsing and splitting its Exec value must
// return and give a program whenever they say they have one.
#include <cstdlib>
#include <string_view>

#include "DesktopEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static_cast<void>(formats::SplitDesktopExec(text));
    const auto entry = formats::ParseDesktopEntry(text);
    if (!entry) {
        return 0;
    }
    for (const auto& [key, value] : entry->values) {
        if (key.empty()) {
            std::abort();
        }
        const auto command = formats::SplitDesktopExec(value);
        if (command && command->program.empty()) {
            std::abort();
        }
    }
    return 0;
}
