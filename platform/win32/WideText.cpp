/*
 * Converts between UTF-8 and the wchar_t text of wide Windows calls, copying through char16_t
 * strings because the converters take and give those.
 */
#include "win32/WideText.h"

#include "Utf8.h"

namespace platform::win32 {

// The copies below go unit by unit, which needs equal sizes.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

std::wstring Widen(std::string_view utf8)
{
    const std::u16string wide = formats::utf8::ToUtf16(utf8);
    return {wide.begin(), wide.end()};
}

std::string Narrow(std::wstring_view utf16)
{
    const std::u16string wide(utf16.begin(), utf16.end());
    return formats::utf8::FromUtf16(wide);
}

std::string NarrowExact(std::wstring_view utf16)
{
    const std::u16string wide(utf16.begin(), utf16.end());
    return formats::utf8::FromUtf16KeepingSurrogates(wide);
}

}  // namespace platform::win32
