// The system's narrow code page: the ANSI code page on Windows, the locale's
// character set on Linux (normally UTF-8); and Windows code pages by number.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class NarrowText {
public:
    virtual ~NarrowText() = default;
    // UTF-8 to narrow; nullopt when some character has no narrow form.
    virtual std::optional<std::string> ToNarrow(std::string_view utf8) = 0;
    // UTF-8 to narrow, with characters that have no narrow form replaced by '?'.
    virtual std::string ToNarrowLossy(std::string_view utf8) = 0;
    // Narrow to UTF-8; bytes that do not decode become U+FFFD, none is dropped.
    virtual std::string FromNarrow(std::string_view narrow) = 0;
    // The longest prefix of `narrow` of at most maxBytes bytes that does not end
    // inside a character.
    virtual std::size_t CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes) = 0;
    // Whether this code page is UTF-8 (then ToNarrow and FromNarrow change nothing
    // but invalid bytes).
    [[nodiscard]] virtual bool IsUtf8() const = 0;
};

// Text in a Windows code page given by its number (932 Shift_JIS as Japanese
// Windows writes it, 1252 Western, 65001 UTF-8), on every system. A code page
// the system cannot convert turns every non-ASCII character into a failure
// (ToNarrow) or U+FFFD (FromNarrow).
std::unique_ptr<NarrowText> MakeCodePageText(unsigned codePage);

}  // namespace platform
