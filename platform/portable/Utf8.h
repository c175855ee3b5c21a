// Small UTF-8 helpers shared by the text services and the file readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::utf8 {

// Appends the code point in UTF-8.
void Append(std::string& out, char32_t cp);
// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD
// (one replacement per bad byte), so nothing is dropped.
std::string Sanitize(std::string_view bytes);
// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence.
std::size_t CutAtCharBoundary(std::string_view text, std::size_t maxBytes);
// UTF-16 (little-endian code units) to UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);
// UTF-8 to UTF-16; bad sequences become U+FFFD.
std::u16string ToUtf16(std::string_view text);

}  // namespace platform::utf8
