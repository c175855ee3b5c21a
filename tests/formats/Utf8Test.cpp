// UTF-16 names that are not Unicode (an unpaired surrogate, which NTFS allows):
// the form that keeps them is not UTF-8, so checks refuse it, and it gives the
// name back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "Utf8.h"

namespace {

using namespace formats::utf8;

TEST(Utf16Names, UnpairedSurrogatesKeepAFormOfTheirOwn)
{
    struct Case {
        const char* what;
        std::u16string name;
        std::string kept;  // FromUtf16KeepingSurrogates
        bool unicode;
    };
    const Case cases[] = {
        {"a pair", u"a\xD83D\xDE00" "b", "a\xF0\x9F\x98\x80" "b", true},
        {"a high surrogate alone", u"a\xD800" "b", "a\xED\xA0\x80" "b", false},
        {"a low surrogate alone", u"a\xDFFF", "a\xED\xBF\xBF", false},
        {"a pair the wrong way round", u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD", false},
        {"a high surrogate at the end after a pair", u"\xD83D\xDE00\xD83D", "\xF0\x9F\x98\x80\xED\xA0\xBD", false},
        {"Japanese", u"表示.exe", "表示.exe", true},
    };
    for (const Case& c : cases) {
        const std::string kept = FromUtf16KeepingSurrogates(c.name);
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(IsValid(kept), c.unicode) << c.what;
        EXPECT_EQ(HoldsSurrogate(kept), !c.unicode) << c.what;
        EXPECT_EQ(ToUtf16(kept), c.name) << c.what;
        // The plain conversion still puts U+FFFD in its place.
        EXPECT_EQ(FromUtf16(c.name).find("\xEF\xBF\xBD") != std::string::npos, !c.unicode) << c.what;
    }
    // Bytes that only look like the start of such a form stay replaced.
    EXPECT_FALSE(HoldsSurrogate("\xED\x9F\xBF"));  // U+D7FF, a character
    EXPECT_FALSE(HoldsSurrogate("\xED\xA0"));
    EXPECT_EQ(ToUtf16("\xED\xA0"), u"\xFFFD\xFFFD");
}

}  // namespace
