// UTF-8 (the program's text) to and from UTF-16 (the text of the wide Windows calls).
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16; the form NarrowExact gives an unpaired surrogate becomes
// that surrogate again, other bad sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);
// UTF-16 to UTF-8 for a name that must stay the name of its file: an unpaired
// surrogate (NTFS allows them) keeps a form of its own that is not UTF-8, so the
// text is refused where it cannot be written, and Widen gives the name back.
std::string NarrowExact(std::wstring_view utf16);

}  // namespace platform::win32
