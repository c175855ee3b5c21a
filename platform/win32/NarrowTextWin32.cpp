/*
 * Converts text between UTF-8 and one Windows code page, passing through UTF-16. The code page is
 * settled at construction and is the only state, so calls may come in any order. Going out, a
 * character the code page lacks makes the strict conversion give nothing and the lossy one put
 * '?'. Coming in, text is decoded whole, and character by character only when that fails.
 */
#include <string>

#include "Utf8.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

class CodePageNarrowText final : public NarrowText {
public:
    // CP_ACP is only an alias, so it is replaced by the real number; otherwise the comparisons
    // with CP_UTF8 would miss a system whose own code page is UTF-8.
    explicit CodePageNarrowText(UINT codePage) : codePage_(codePage == CP_ACP ? ::GetACP() : codePage) {}

    std::optional<std::string> ToNarrow(std::string_view utf8) override
    {
        // UTF-8 must not reach FromWide: WideCharToMultiByte rejects a replacement character and a
        // used-default flag for CP_UTF8.
        if (codePage_ == CP_UTF8) {
            return formats::utf8::Sanitize(utf8);
        }
        bool lost = false;
        std::string narrow = FromWide(Widen(utf8), &lost);
        if (lost) {
            return std::nullopt;
        }
        return narrow;
    }

    std::string ToNarrowLossy(std::string_view utf8) override
    {
        if (codePage_ == CP_UTF8) {
            return formats::utf8::Sanitize(utf8);
        }
        return FromWide(Widen(utf8), nullptr);
    }

    std::string FromNarrow(std::string_view narrow) override
    {
        if (narrow.empty()) {
            return {};
        }
        if (std::optional<std::wstring> whole = ToWideStrict(narrow)) {
            return Narrow(*whole);
        }
        // Some bytes do not decode: go character by character so that each bad
        // byte becomes one U+FFFD and the rest keeps its meaning.
        std::wstring wide;
        std::size_t at = 0;
        while (at < narrow.size()) {
            const std::size_t length = CharLength(narrow, at);
            if (std::optional<std::wstring> one = ToWideStrict(narrow.substr(at, length))) {
                wide += *one;
                at += length;
            } else {
                wide += L'\xFFFD';
                // Only one byte is skipped, even after a failed pair: in code page 932, 0x81 0x20
                // gives U+FFFD, then the space is decoded by itself.
                at += 1;
            }
        }
        return Narrow(wide);
    }

    std::size_t CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes) override
    {
        if (codePage_ == CP_UTF8) {
            return formats::utf8::CutAtCharBoundary(narrow, maxBytes);
        }
        if (narrow.size() <= maxBytes) {
            return narrow.size();
        }
        // Walk whole characters from the start: a trail byte can look like a lead byte.
        std::size_t at = 0;
        while (at < narrow.size()) {
            // With two double-byte characters and maxBytes 3, `at` goes to 2, the next end would
            // be 4, and the cut falls at 2.
            const std::size_t next = at + CharLength(narrow, at);
            if (next > maxBytes) {
                break;
            }
            at = next;
        }
        return at;
    }

    [[nodiscard]] bool IsUtf8() const override { return codePage_ == CP_UTF8; }

private:
    // Bytes of the character that starts at `at`: two for a lead byte with a byte after it.
    std::size_t CharLength(std::string_view narrow, std::size_t at) const
    {
        const bool lead = ::IsDBCSLeadByteEx(codePage_, static_cast<BYTE>(narrow[at])) != 0;
        // A lead byte that ends the text counts as one byte, so callers never step past the end.
        return lead && at + 1 < narrow.size() ? 2 : 1;
    }

    std::optional<std::wstring> ToWideStrict(std::string_view narrow) const
    {
        const int size = static_cast<int>(narrow.size());
        // The first call only measures. Empty input would count as a failure here, so FromNarrow
        // returns before asking.
        const int length = ::MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, narrow.data(), size, nullptr, 0);
        if (length <= 0) {
            return std::nullopt;
        }
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        ::MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, narrow.data(), size, wide.data(), length);
        return wide;
    }

    // Wide to narrow without best-fit look-alikes; `lost` (when given) tells
    // whether some character had no form and became '?'.
    std::string FromWide(const std::wstring& wide, bool* lost) const
    {
        // A zero size makes the system call fail, which would look like a loss; `lost` stays as
        // the caller set it.
        if (wide.empty()) {
            return {};
        }
        const int size = static_cast<int>(wide.size());
        BOOL usedDefault = FALSE;
        const char replacement[] = "?";
        const int length = ::WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                                 replacement, &usedDefault);
        // A failed conversion counts as lost: ToNarrow then gives nothing, ToNarrowLossy an empty
        // string.
        if (length <= 0) {
            if (lost != nullptr) {
                *lost = true;
            }
            return {};
        }
        std::string narrow(static_cast<std::size_t>(length), '\0');
        ::WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wide.data(), size, narrow.data(), length, replacement,
                              &usedDefault);
        if (lost != nullptr) {
            *lost = usedDefault != FALSE;
        }
        return narrow;
    }

    UINT codePage_;
};

}  // namespace

std::unique_ptr<NarrowText> MakeCodePageNarrowText(UINT codePage)
{
    return std::make_unique<CodePageNarrowText>(codePage);
}

}  // namespace platform::win32

namespace platform {

std::unique_ptr<NarrowText> MakeCodePageText(unsigned codePage) { return win32::MakeCodePageNarrowText(codePage); }

}  // namespace platform
