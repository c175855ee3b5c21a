// The narrow code page service, in the Japanese code page 932 (Shift_JIS), whose
// two-byte characters may have trail bytes that look like lead bytes or '\'.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win32/Win32Services.h"

namespace {

using platform::NarrowText;

class CodePage932 : public ::testing::Test {
protected:
    std::unique_ptr<NarrowText> text = platform::win32::MakeCodePageNarrowText(932);
};

TEST_F(CodePage932, JapaneseRoundTrips)
{
    const std::string utf8 = "C:\\ツール\\表示.exe";
    const std::optional<std::string> narrow = text->ToNarrow(utf8);
    ASSERT_TRUE(narrow.has_value());
    // ツ = 83 63, 表 = 95 5C (its trail byte is '\'), 示 = 8E A6.
    EXPECT_EQ(*narrow, "C:\\\x83\x63\x81\x5B\x83\x8B\\\x95\x5C\x8E\xA6.exe");
    EXPECT_EQ(text->FromNarrow(*narrow), utf8);
}

TEST_F(CodePage932, CharactersWithoutANarrowFormAreNotReplacedByLookAlikes)
{
    // Best fit would turn é into e and ∞ stays; the program must not get a different file name.
    EXPECT_FALSE(text->ToNarrow("caf\xC3\xA9.exe").has_value());
    EXPECT_EQ(text->ToNarrowLossy("caf\xC3\xA9.exe"), "caf?.exe");
    EXPECT_EQ(text->ToNarrowLossy("あé"), "\x82\xA0?");
}

TEST_F(CodePage932, BytesThatDoNotDecodeBecomeReplacementCharactersAndNothingElseIsLost)
{
    struct Case {
        std::string narrow;
        std::string utf8;
    };
    const Case cases[] = {
        {"a\x82", "a\xEF\xBF\xBD"},                    // a lead byte cut off at the end
        {"\x82 b", "\xEF\xBF\xBD b"},                  // a lead byte before a byte that cannot follow it
        {"\x82\xA0\x82", "あ\xEF\xBF\xBD"},           // a good character, then a lone lead byte
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text->FromNarrow(c.narrow), c.utf8);
    }
}

TEST_F(CodePage932, CutsOnlyBetweenCharacters)
{
    // 魔 = 96 82: its trail byte 82 is also a lead byte value, so only a walk from the start can tell.
    const std::string mixed = "a\x96\x82\x82\xA0z";  // a 魔 あ z
    struct Case {
        std::size_t maxBytes;
        std::size_t cut;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {100, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(text->CutAtCharBoundary(mixed, c.maxBytes), c.cut) << "at most " << c.maxBytes << " bytes";
    }
}

TEST(SystemCodePage, AsciiPassesUnchanged)
{
    const std::unique_ptr<NarrowText> text = platform::win32::MakeCodePageNarrowText(CP_ACP);
    EXPECT_EQ(text->ToNarrow("C:\\Windows\\notepad.exe").value_or("?"), "C:\\Windows\\notepad.exe");
    EXPECT_EQ(text->FromNarrow("notepad.exe"), "notepad.exe");
}

// The program's narrow text is the system's code page: on a Japanese system
// that is 932 itself, byte for byte (trail bytes that are '\' and half-width
// katakana included), and cutting a name never splits a character. On a
// Western system (1252) Japanese text has no narrow form at all.
TEST(SystemCodePage, IsShiftJisOnAJapaneseSystemAndHoldsNoJapaneseElsewhere)
{
    const std::unique_ptr<NarrowText> text = platform::win32::MakeCodePageNarrowText(CP_ACP);
    struct Case {
        std::string utf8;
        std::string narrow;
    };
    const Case cases[] = {
        {"C:\\ソフト\\表示.exe", "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C\x8E\xA6.exe"},
        {"C:\\予定\\予定表.exe", "C:\\\x97\x5C\x92\xE8\\\x97\x5C\x92\xE8\x95\x5C.exe"},
        {"ﾒﾓ帳.exe", "\xD2\xD3\x92\xA0.exe"},
        {"～①.txt", "\x81\x60\x87\x40.txt"},
    };
    if (GetACP() == 1252) {
        for (const Case& c : cases) {
            EXPECT_FALSE(text->ToNarrow(c.utf8).has_value()) << c.utf8;
        }
        return;
    }
    if (GetACP() != 932) {
        GTEST_SKIP() << "the system's code page is " << GetACP() << ", neither 932 nor 1252";
    }
    for (const Case& c : cases) {
        EXPECT_EQ(text->ToNarrow(c.utf8).value_or("(none)"), c.narrow) << c.utf8;
        EXPECT_EQ(text->FromNarrow(c.narrow), c.utf8);
    }
    // 表 = 95 5C: a cut after its lead byte would leave a lone lead byte.
    EXPECT_EQ(text->CutAtCharBoundary("a\x95\x5C", 2), 1U);
}

}  // namespace
