/*
 * Implements NarrowText on top of ConvertWithIconv, for the locale's character set or a numbered
 * code page. The set is fixed at construction; when it is UTF-8, iconv is bypassed and text is
 * copied, sanitized or cut directly.
 */
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>
#include <utility>

#include "linux/IconvText.h"
#include "linux/LinuxServices.h"
#include "Utf8.h"

namespace platform {
namespace {

// Text in one iconv character set.
class IconvNarrowText final : public NarrowText {
public:
    explicit IconvNarrowText(std::string charset) : charset_(std::move(charset)), utf8_(IsUtf8Charset(charset_)) {}

    std::optional<std::string> ToNarrow(std::string_view text) override
    {
        if (utf8_) {
            return std::string(text);
        }
        return ConvertWithIconv("UTF-8", charset_, text, false, {});
    }

    std::string ToNarrowLossy(std::string_view text) override
    {
        if (utf8_) {
            return std::string(text);
        }
        // An empty result for non-empty text means that iconv does not know the character set,
        // since unconvertible characters become "?".
        return ConvertWithIconv("UTF-8", charset_, text, true, "?").value_or(std::string());
    }

    std::string FromNarrow(std::string_view narrow) override
    {
        if (utf8_) {
            return formats::utf8::Sanitize(narrow);
        }
        // The replacement is U+FFFD in UTF-8. If iconv does not know the set, the bytes are
        // treated as UTF-8 and sanitized.
        return ConvertWithIconv(charset_, "UTF-8", narrow, true, "\xEF\xBF\xBD").value_or(formats::utf8::Sanitize(narrow));
    }

    std::size_t CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes) override
    {
        if (utf8_ || narrow.size() <= maxBytes) {
            return formats::utf8::CutAtCharBoundary(narrow, maxBytes);
        }
        // Another character set: the longest prefix that still converts completely.
        for (std::size_t cut = maxBytes; cut > 0; --cut) {
            // The strict conversion fails on a character cut in half. With two 2-byte characters
            // and maxBytes 3, cut 3 fails and cut 2 is returned. Each try converts the prefix from
            // its start again.
            if (ConvertWithIconv(charset_, "UTF-8", narrow.substr(0, cut), false, {})) {
                return cut;
            }
        }
        return maxBytes;  // nothing decodes: cut at the byte count
    }

    [[nodiscard]] bool IsUtf8() const override { return utf8_; }

private:
    // Must stay declared before utf8_: members are initialised in this order, and utf8_ is
    // computed from charset_.
    std::string charset_;
    bool utf8_ = true;
};

// The character set the locale names; the C locale's ASCII counts as UTF-8, so
// that names keep their characters.
std::string LocaleCharset()
{
    // A program starts in the "C" locale, so without this call nl_langinfo would not reflect the
    // user's environment. It changes the locale of the whole process.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    std::string charset = codeset != nullptr && *codeset != '\0' ? codeset : "UTF-8";
    if (charset == "ANSI_X3.4-1968" || charset == "ASCII") {
        charset = "UTF-8";
    }
    return charset;
}

}  // namespace

std::unique_ptr<NarrowText> MakeLocaleNarrowText() { return std::make_unique<IconvNarrowText>(LocaleCharset()); }

std::unique_ptr<NarrowText> MakeCodePageText(unsigned codePage)
{
    // Code page 1252, for example, becomes the iconv name "CP1252".
    return std::make_unique<IconvNarrowText>(codePage == 65001 ? std::string("UTF-8") : "CP" + std::to_string(codePage));
}

}  // namespace platform
