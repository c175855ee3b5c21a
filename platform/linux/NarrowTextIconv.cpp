#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "linux/LinuxServices.h"
#include "portable/Utf8.h"

namespace platform {
namespace {

bool IsUtf8Name(const std::string& name)
{
    std::string lower;
    for (char c : name) {
        if (c != '-' && c != '_') {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return lower == "utf8";
}

// Converts with iconv. With `lossy`, input that has no form in the target becomes
// `replacement` and conversion goes on; otherwise it fails with nullopt.
std::optional<std::string> Convert(const std::string& from, const std::string& to, std::string_view input,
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
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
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
            if (IsUtf8Name(from)) {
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

class LocaleNarrowText final : public NarrowText {
public:
    LocaleNarrowText()
    {
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        charset_ = codeset != nullptr && *codeset != '\0' ? codeset : "UTF-8";
        // The C locale reports ASCII; treat it as UTF-8 so that names keep their characters.
        if (charset_ == "ANSI_X3.4-1968" || charset_ == "ASCII") {
            charset_ = "UTF-8";
        }
        utf8_ = IsUtf8Name(charset_);
    }

    std::optional<std::string> ToNarrow(std::string_view text) override
    {
        if (utf8_) {
            return std::string(text);
        }
        return Convert("UTF-8", charset_, text, false, {});
    }

    std::string ToNarrowLossy(std::string_view text) override
    {
        if (utf8_) {
            return std::string(text);
        }
        return Convert("UTF-8", charset_, text, true, "?").value_or(std::string());
    }

    std::string FromNarrow(std::string_view narrow) override
    {
        if (utf8_) {
            return utf8::Sanitize(narrow);
        }
        return Convert(charset_, "UTF-8", narrow, true, "\xEF\xBF\xBD").value_or(utf8::Sanitize(narrow));
    }

    std::size_t CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes) override
    {
        if (utf8_ || narrow.size() <= maxBytes) {
            return utf8::CutAtCharBoundary(narrow, maxBytes);
        }
        // Another character set: the longest prefix that still converts completely.
        for (std::size_t cut = maxBytes; cut > 0; --cut) {
            if (Convert(charset_, "UTF-8", narrow.substr(0, cut), false, {})) {
                return cut;
            }
        }
        return maxBytes;  // nothing decodes: cut at the byte count
    }

private:
    std::string charset_;
    bool utf8_ = true;
};

}  // namespace

std::unique_ptr<NarrowText> MakeLocaleNarrowText() { return std::make_unique<LocaleNarrowText>(); }

}  // namespace platform
