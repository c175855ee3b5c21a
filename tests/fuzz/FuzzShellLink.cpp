// Arbitrary bytes as a shell link: the reader must come back with one of its
// three answers, never read outside the bytes, and give UTF-8 text.
#include <cstdlib>
#include <span>

#include "portable/ShellLink.h"
#include "portable/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const platform::ShortcutResult result = platform::ReadShellLink(bytes);
    using Kind = platform::ShortcutResult::Kind;
    const bool signature = platform::HasShellLinkSignature(bytes);
    if ((result.kind == Kind::NotShortcut) == signature) {
        std::abort();  // only bytes without the signature are "not a shortcut"
    }
    if (result.kind == Kind::Target && result.target.empty()) {
        std::abort();
    }
    if (result.kind == Kind::Damaged && result.error.empty()) {
        std::abort();
    }
    if (platform::utf8::Sanitize(result.target) != result.target) {
        std::abort();
    }
    return 0;
}
