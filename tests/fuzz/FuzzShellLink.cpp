// Arbitrary bytes as a shell link: the reader must come back with one of its
// three answers, never read outside the bytes, and give UTF-8 text.
#include <cstdlib>
#include <optional>
#include <span>

#include "ShellLink.h"
#include "Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // Every known folder is found, so that item lists rooted at one are spelled too.
    const formats::FolderLocator everyFolder = [](const formats::FolderId&) {
        return std::optional<std::string>("C:\\Users\\user");
    };
    const formats::ShellLinkTarget result = formats::ReadShellLink(bytes, formats::DecodeWindows1252, {}, everyFolder);
    using Kind = formats::ShellLinkTarget::Kind;
    const bool signature = formats::HasShellLinkSignature(bytes);
    if ((result.kind == Kind::NotLink) == signature) {
        std::abort();  // only bytes without the signature are "not a link"
    }
    if (result.kind == Kind::Target && result.target.empty()) {
        std::abort();
    }
    if (result.kind == Kind::Damaged && result.error.empty()) {
        std::abort();
    }
    if (formats::utf8::Sanitize(result.target) != result.target) {
        std::abort();
    }
    return 0;
}
