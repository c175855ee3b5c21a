/*
 * Converts text between character sets through iconv in chunks of up to 4096 output bytes, either
 * failing at the first bad input or replacing it and going on. IsUtf8Charset also decides how much
 * input a replacement stands for.
 */
#include "linux/IconvText.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

bool IsUtf8Charset(const std::string& name)
{
    std::string lower;
    for (char c : name) {
        if (c != '-' && c != '_') {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return lower == "utf8";
}

std::optional<std::string> ConvertWithIconv(const std::string& from, const std::string& to, std::string_view input,
                                   bool lossy, std::string_view replacement)
{
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Appended before the result is examined, because iconv may have converted part of the
        // input before it stopped.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
            // The buffer is full, not the input bad: iconv has advanced `in` and `inLeft`, so the
            // next round resumes there with an empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            if (!lossy) {
                iconv_close(cd);
                return std::nullopt;
            }
            out.append(replacement);
            // Skip the byte (or, from UTF-8, the whole character) that did not convert.
            std::size_t skip = 1;
            if (IsUtf8Charset(from)) {
                // An "é" (C3 A9) with no form in the target is skipped as two bytes and gives one
                // replacement, not two.
                while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
                    ++skip;
                }
            }
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace platform
