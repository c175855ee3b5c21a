/*
 * Converts between UTF-8, UTF-16 and file system paths, and checks, repairs or cuts UTF-8.
 * DecodeOne is the strict decoder under Sanitize, IsValid and ToUtf16, and Append is the encoder.
 * Unpaired surrogates, which strict UTF-8 cannot hold, have a three-byte form of their own here:
 * FromUtf16KeepingSurrogates writes it and ToUtf16 reads it back, while Sanitize and IsValid treat
 * it as broken.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace formats::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence at text[i]; returns its length, or 0 when it is not valid.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& cp)
{
    // The caller ensures i < text.size(). When 0 is returned, cp may hold a partial value and must
    // not be used.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    // The smallest code point that needs this many bytes, used below to reject overlong forms.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects C0 AF, which decodes to 0x2F though that fits in one byte, F4 90 80 80, which is
    // 0x110000, and ED A0 80, the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

}  // namespace

bool IsAscii(std::string_view text)
{
    // Eight bytes at a time: a byte of 0x80 or more sets its top bit.
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        // Copied because the text need not be aligned for a 64-bit read. Byte order does not
        // matter, as the mask is the same for each byte.
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & kTopBits) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Does not check cp: a surrogate would be written as three bytes, so callers that want valid UTF-8
// replace it first.
void Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Sanitize(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeOne(bytes, i, cp);
        if (len == 0) {
            Append(out, kReplacement);
            // Skips a single byte so that valid text after a broken start survives: E3 41 gives
            // U+FFFD and "A". A three-byte character cut after two bytes thus gives two U+FFFD.
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

bool IsValid(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = DecodeOne(bytes, i, cp);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::size_t CutAtCharBoundary(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text.size();
    }
    // text[cut] is the first byte to be dropped, and exists because the text is longer than
    // maxBytes. For 61 E3 81 82 and a limit of 3 the cut moves from 82 over 81 to E3 and returns
    // 1.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the sequence that was cut.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

namespace {

// UTF-16 to UTF-8, an unpaired surrogate as U+FFFD or in its own three-byte form.
std::string Utf16ToUtf8(std::u16string_view text, bool keepSurrogates)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (keepSurrogates) {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
                continue;
            }
            cp = kReplacement;
        }
        Append(out, cp);
    }
    return out;
}

// The surrogate whose three-byte form is at text[i], if one is.
std::optional<char16_t> SurrogateAt(std::string_view text, std::size_t i)
{
    if (i + 3 > text.size() || static_cast<unsigned char>(text[i]) != 0xED) {
        return std::nullopt;
    }
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    // After ED, a second byte below 0xA0 belongs to an ordinary character up to U+D7FF; A0 to BF
    // gives D800 to DFFF.
    if (b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80) {
        return std::nullopt;
    }
    return static_cast<char16_t>(0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

}  // namespace

std::string FromUtf16(std::u16string_view text) { return Utf16ToUtf8(text, false); }

std::string FromUtf16KeepingSurrogates(std::u16string_view text) { return Utf16ToUtf8(text, true); }

bool HoldsSurrogate(std::string_view bytes)
{
    // ED also starts ordinary characters, so each hit is tested and the search goes on after a
    // miss.
    for (std::size_t at = bytes.find('\xED'); at != std::string_view::npos; at = bytes.find('\xED', at + 1)) {
        if (SurrogateAt(bytes, at)) {
            return true;
        }
    }
    return false;
}

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t len = DecodeOne(text, i, cp);
        if (len == 0) {
            // DecodeOne refuses surrogates, so their form is looked for only after it fails. Two
            // such forms in a row, high then low, come out as a regular pair.
            const std::optional<char16_t> surrogate = SurrogateAt(text, i);
            cp = surrogate ? *surrogate : kReplacement;
            len = surrogate ? 3 : 1;
        }
        i += len;
        if (cp >= 0x10000) {
            // The reverse of the joining in Utf16ToUtf8: 0x1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::filesystem::path ToPath(std::string_view text)
{
    // The char8_t string tells the path that the bytes are UTF-8; plain char would be read in the
    // system's narrow encoding, which on Windows is often another one.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace formats::utf8
