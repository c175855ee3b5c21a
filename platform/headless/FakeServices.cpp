/*
 * Backs the fakes with scripted key states, UTF-8 and Latin-1 conversions and plain square icons.
 */
#include "FakeServices.h"

#include "Utf8.h"

namespace platform::headless {

// Bit 15 tells that the key is down, bit 0 that it went down since its last query. Asking uses the
// tap up: after Hold the first query gives 0x8001 and the next 0x8000; after Tap they give 1 and
// then 0.
std::int16_t FakeKeyState::GetAsyncKeyState(VirtualKey key)
{
    ++queries[key];
    const bool down = held.count(key) != 0;
    const bool tappedSince = tapped.erase(key) != 0;
    if (down) {
        return static_cast<std::int16_t>(0x8000 | (tappedSince ? 1 : 0));
    }
    return tappedSince ? 1 : 0;
}

std::string Utf8NarrowText::FromNarrow(std::string_view narrow) { return formats::utf8::Sanitize(narrow); }

std::size_t Utf8NarrowText::CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes)
{
    return formats::utf8::CutAtCharBoundary(narrow, maxBytes);
}

std::optional<std::string> Latin1NarrowText::ToNarrow(std::string_view text)
{
    std::string out;
    for (char32_t cp : formats::utf8::ToUtf16(text)) {
        if (cp > 0xFF) {
            return std::nullopt;
        }
        out += static_cast<char>(cp);
    }
    return out;
}

std::string Latin1NarrowText::ToNarrowLossy(std::string_view text)
{
    std::string out;
    // The units are UTF-16, so a character beyond U+FFFF comes as two surrogates and gives two
    // question marks.
    for (char32_t cp : formats::utf8::ToUtf16(text)) {
        out += cp > 0xFF ? '?' : static_cast<char>(cp);
    }
    return out;
}

std::string Latin1NarrowText::FromNarrow(std::string_view narrow)
{
    std::string out;
    for (char c : narrow) {
        // Without the cast a byte such as 0xE9 would turn negative where char is signed.
        formats::utf8::Append(out, static_cast<unsigned char>(c));
    }
    return out;
}

void FakeIconSource::Give(const std::string& path, int size)
{
    auto image = std::make_shared<image::Image>();
    image->width = size;
    image->height = size;
    image->argb.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0xFF336699u);
    icons[path] = image;
}

}  // namespace platform::headless
