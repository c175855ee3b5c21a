// Small UTF-8 helpers shared by the text services and the file readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace formats::utf8 {

// True when every byte is below 0x80.
bool IsAscii(std::string_view text);
// Appends the code point in UTF-8.
void Append(std::string& out, char32_t cp);
// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD
// (one replacement per bad byte), so nothing is dropped.
std::string Sanitize(std::string_view bytes);
// Whether the bytes are UTF-8 throughout (no overlong forms, surrogates or
// sequences past U+10FFFF).
bool IsValid(std::string_view bytes);
// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence.
std::size_t CutAtCharBoundary(std::string_view text, std::size_t maxBytes);
// UTF-16 (little-endian code units) to UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);
// UTF-16 to UTF-8 that loses nothing: an unpaired surrogate keeps its own
// three-byte form (0xED 0xA0..0xBF ...), which is not UTF-8, so that every
// check of the text sees that the text is not Unicode, and ToUtf16 gives the
// unit back.
std::string FromUtf16KeepingSurrogates(std::u16string_view text);
// Whether the bytes hold the three-byte form of a surrogate.
bool HoldsSurrogate(std::string_view bytes);
// UTF-8 to UTF-16; the three-byte form of a surrogate becomes that unit, other
// bad sequences become U+FFFD.
std::u16string ToUtf16(std::string_view text);

// The file-system path spelled by UTF-8 text, and back (on Windows the path is
// UTF-16, elsewhere the bytes stay as they are).
std::filesystem::path ToPath(std::string_view text);
std::string FromPath(const std::filesystem::path& path);

}  // namespace formats::utf8
