// The list file as users have it: written by Notepad in UTF-8 (with or without a
// byte-order mark), brought from Japanese Windows in code page 932, with CR LF or
// LF. Each file is read and appended to on two kinds of system: one whose narrow
// code page is UTF-8 (Linux) and Japanese Windows (code page 932), with the
// system's own code page services.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ListFile.h"
#include "NarrowText.h"
#include "TempDir.h"

namespace {

using launcher::ListEncoding;

// 表 = 95 5C and ソ = 83 5C: their second byte is a backslash.
const std::string kHyoujiSjis = "\x95\x5C\x8E\xA6";  // 表示
const std::string kSoSjis = "\x83\x5C";               // ソ
const std::string kBom = "\xEF\xBB\xBF";
// The line every case appends, and its bytes in each encoding.
const std::string kNewLine = "D:\\予定表\\ソース.exe";
const std::string kNewLineSjis = "D:\\\x97\x5C\x92\xE8\x95\x5C\\\x83\x5C\x81\x5B\x83\x58.exe";

enum class System { Utf8, Japanese };

struct FileCase {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no file yet
    std::vector<std::string> lines;
    ListEncoding onUtf8System;
    ListEncoding onJapaneseSystem;
    std::string afterOnUtf8System;  // the whole file after kNewLine was appended
    std::string afterOnJapaneseSystem;
};
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

const FileCase kFiles[] = {
    {"Missing", std::nullopt, {}, ListEncoding::Narrow, ListEncoding::Narrow, kNewLine + "\r\n", kNewLineSjis + "\r\n"},
    {"Empty", "", {}, ListEncoding::Narrow, ListEncoding::Narrow, kNewLine + "\r\n", kNewLineSjis + "\r\n"},
    {"AsciiCrLf", "C:\\Tools\\x.exe\r\nnotepad.exe\r\n", {"C:\\Tools\\x.exe", "notepad.exe"}, ListEncoding::Narrow,
     ListEncoding::Narrow, "C:\\Tools\\x.exe\r\nnotepad.exe\r\n" + kNewLine + "\r\n",
     "C:\\Tools\\x.exe\r\nnotepad.exe\r\n" + kNewLineSjis + "\r\n"},
    {"AsciiLf", "/usr/bin/xterm\n/usr/bin/xclock\n", {"/usr/bin/xterm", "/usr/bin/xclock"}, ListEncoding::Narrow,
     ListEncoding::Narrow, "/usr/bin/xterm\n/usr/bin/xclock\n" + kNewLine + "\n",
     "/usr/bin/xterm\n/usr/bin/xclock\n" + kNewLineSjis + "\n"},
    {"AsciiWithoutLastLineEnd", "a.exe\nb.exe", {"a.exe", "b.exe"}, ListEncoding::Narrow, ListEncoding::Narrow,
     "a.exe\nb.exe\n" + kNewLine + "\n", "a.exe\nb.exe\n" + kNewLineSjis + "\n"},
    {"Utf8CrLf", "C:\\ソフト\\表示.exe\r\nnotepad.exe\r\n", {"C:\\ソフト\\表示.exe", "notepad.exe"}, ListEncoding::Utf8,
     ListEncoding::Utf8, "C:\\ソフト\\表示.exe\r\nnotepad.exe\r\n" + kNewLine + "\r\n",
     "C:\\ソフト\\表示.exe\r\nnotepad.exe\r\n" + kNewLine + "\r\n"},
    {"Utf8Lf", "/opt/ツール/メモ帳\n", {"/opt/ツール/メモ帳"}, ListEncoding::Utf8, ListEncoding::Utf8,
     "/opt/ツール/メモ帳\n" + kNewLine + "\n", "/opt/ツール/メモ帳\n" + kNewLine + "\n"},
    // Notepad's UTF-8: the mark is not part of the first entry, and stays in the file.
    {"Utf8BomAsciiEntries", kBom + "notepad.exe\r\nC:\\x.exe\r\n", {"notepad.exe", "C:\\x.exe"}, ListEncoding::Utf8,
     ListEncoding::Utf8, kBom + "notepad.exe\r\nC:\\x.exe\r\n" + kNewLine + "\r\n",
     kBom + "notepad.exe\r\nC:\\x.exe\r\n" + kNewLine + "\r\n"},
    {"Utf8BomJapaneseLf", kBom + "C:\\ソ\\表.exe\n", {"C:\\ソ\\表.exe"}, ListEncoding::Utf8, ListEncoding::Utf8,
     kBom + "C:\\ソ\\表.exe\n" + kNewLine + "\n", kBom + "C:\\ソ\\表.exe\n" + kNewLine + "\n"},
    {"Utf8BomOnly", kBom, {}, ListEncoding::Utf8, ListEncoding::Utf8, kBom + kNewLine + "\r\n", kBom + kNewLine + "\r\n"},
    // A list from Japanese Windows keeps its code page on both systems.
    {"CodePage932CrLf", "C:\\" + kSoSjis + "\\" + kHyoujiSjis + ".exe\r\nnotepad.exe\r\n",
     {"C:\\ソ\\表示.exe", "notepad.exe"}, ListEncoding::CodePage932, ListEncoding::Narrow,
     "C:\\" + kSoSjis + "\\" + kHyoujiSjis + ".exe\r\nnotepad.exe\r\n" + kNewLineSjis + "\r\n",
     "C:\\" + kSoSjis + "\\" + kHyoujiSjis + ".exe\r\nnotepad.exe\r\n" + kNewLineSjis + "\r\n"},
    {"CodePage932LfWithoutLastLineEnd", "a.exe\nC:\\" + kHyoujiSjis + "\\" + kSoSjis + ".exe",
     {"a.exe", "C:\\表示\\ソ.exe"}, ListEncoding::CodePage932, ListEncoding::Narrow,
     "a.exe\nC:\\" + kHyoujiSjis + "\\" + kSoSjis + ".exe\n" + kNewLineSjis + "\n",
     "a.exe\nC:\\" + kHyoujiSjis + "\\" + kSoSjis + ".exe\n" + kNewLineSjis + "\n"},
};

class ListFiles : public ::testing::TestWithParam<std::tuple<FileCase, System>> {
protected:
    [[nodiscard]] const FileCase& File() const { return std::get<FileCase>(GetParam()); }
    [[nodiscard]] bool OnJapaneseSystem() const { return std::get<System>(GetParam()) == System::Japanese; }
    void WriteGivenFile() const
    {
        if (File().bytes) {
            testsupport::WriteFile(path, *File().bytes);
        } else {
            std::filesystem::create_directories(path.parent_path());
        }
    }
    [[nodiscard]] std::string PathText() const
    {
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    }

    // The system's narrow code page.
    std::unique_ptr<platform::NarrowText> narrow = platform::MakeCodePageText(OnJapaneseSystem() ? 932 : 65001);
    std::unique_ptr<platform::NarrowText> codePage932 = platform::MakeCodePageText(932);
    launcher::ListTexts texts{*narrow, *codePage932};
    testsupport::TempDir dir;
    std::filesystem::path path = dir.Path() / "Data" / "Data00.ini";
};

TEST_P(ListFiles, ReadInTheFilesOwnEncoding)
{
    WriteGivenFile();
    EXPECT_EQ(launcher::DetectListFormat(File().bytes.value_or(""), texts).encoding,
              OnJapaneseSystem() ? File().onJapaneseSystem : File().onUtf8System);
    std::vector<std::string> lines{"left from before"};
    ASSERT_EQ(launcher::ReadListFile(PathText(), texts, lines), File().bytes.has_value());
    EXPECT_EQ(lines, File().bytes ? File().lines : std::vector<std::string>{"left from before"});
}

TEST_P(ListFiles, AppendKeepsEncodingLineEndAndEveryByteBefore)
{
    WriteGivenFile();
    const launcher::AppendOutcome outcome = launcher::AppendListLine(PathText(), kNewLine, texts);
    ASSERT_TRUE(outcome.appended) << outcome.problem;
    EXPECT_EQ(testsupport::ReadFile(path), OnJapaneseSystem() ? File().afterOnJapaneseSystem : File().afterOnUtf8System);

    std::vector<std::string> lines;
    ASSERT_TRUE(launcher::ReadListFile(PathText(), texts, lines));
    std::vector<std::string> expected = File().lines;
    expected.push_back(kNewLine);
    EXPECT_EQ(lines, expected);
}

// A line the file's encoding cannot hold is refused and the file stays as it was.
TEST_P(ListFiles, TextTheEncodingCannotHoldIsRefused)
{
    WriteGivenFile();
    const ListEncoding encoding = launcher::DetectListFormat(File().bytes.value_or(""), texts).encoding;
    const bool holdsEverything = encoding == ListEncoding::Utf8 || (encoding == ListEncoding::Narrow && !OnJapaneseSystem());
    const launcher::AppendOutcome outcome = launcher::AppendListLine(PathText(), "C:\\Café\\menu.exe", texts);
    EXPECT_EQ(outcome.appended, holdsEverything) << outcome.problem;
    if (!holdsEverything) {
        EXPECT_EQ(outcome.problem.rfind("ファイル場所に、リストファイルの文字コードで表せない文字", 0), 0u) << outcome.problem;
        EXPECT_EQ(std::filesystem::exists(path), File().bytes.has_value());
        if (File().bytes) {
            EXPECT_EQ(testsupport::ReadFile(path), *File().bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ListFiles, ::testing::Combine(::testing::ValuesIn(kFiles),
                                                              ::testing::Values(System::Utf8, System::Japanese)),
                         [](const auto& test) {
                             return std::string(std::get<FileCase>(test.param).name) +
                                    (std::get<System>(test.param) == System::Japanese ? "_OnJapaneseWindows"
                                                                                      : "_OnUtf8System");
                         });

class ListBytes : public ::testing::Test {
protected:
    std::unique_ptr<platform::NarrowText> utf8 = platform::MakeCodePageText(65001);
    std::unique_ptr<platform::NarrowText> codePage932 = platform::MakeCodePageText(932);
    launcher::ListTexts texts{*utf8, *codePage932};
};

TEST_F(ListBytes, LineEndsAndBytesThatDoNotDecode)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        // Line ends of every kind next to each other, and LF CR as two ends.
        {"\r\r\n\n", {"", "", ""}},
        {"a\n\rb\r\rc\n\nd", {"a", "", "b", "", "c", "", "d"}},
        {kBom + "\r\n\r\n", {"", ""}},
        // A lead byte of code page 932 before a line end: the line end stays one.
        {"a\x95\r\nb\r\n", {"a\xEF\xBF\xBD", "b"}},
        // A BOM with bytes that are not UTF-8: the file is still UTF-8, the bad byte a replacement.
        {kBom + "a\xFF" "b\n", {"a\xEF\xBF\xBD" "b"}},
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcher::DecodeListLines(c.bytes, texts), c.lines);
    }
}

TEST_F(ListBytes, OnlyTheFirstLinesAreKept)
{
    const std::string bytes = "C:\\" + kHyoujiSjis + "\r\nb\r\nc\r\nd";
    EXPECT_EQ(launcher::DecodeListLines(bytes, texts, 2), (std::vector<std::string>{"C:\\表示", "b"}));
    EXPECT_EQ(launcher::DecodeListLines(bytes, texts, 0), std::vector<std::string>{});
}

TEST_F(ListBytes, TheFirstLineEndIsTheFilesOwn)
{
    struct Case {
        std::string bytes;
        std::string lineEnd;
    };
    const Case cases[] = {{"a\r\nb\n", "\r\n"}, {"a\nb\r\n", "\n"}, {"a\rb", "\r"}, {"a", "\r\n"}, {kBom, "\r\n"}};
    for (const Case& c : cases) {
        EXPECT_EQ(launcher::DetectListFormat(c.bytes, texts).lineEnd, c.lineEnd);
    }
}

// On Japanese Windows, half-width katakana ﾃｩ are the bytes C3 A9, which are
// also UTF-8 for é: added to an ASCII list they would turn the whole file into
// UTF-8, and the new entry would read as another name.
TEST(ListAppend, TextThatWouldChangeHowTheFileReadsIsRefused)
{
    const std::unique_ptr<platform::NarrowText> japanese = platform::MakeCodePageText(932);
    const launcher::ListTexts texts{*japanese, *japanese};
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "Data00.ini";
    testsupport::WriteFile(path, "a.exe\r\n");
    const std::u8string name = path.u8string();

    const launcher::AppendOutcome outcome =
        launcher::AppendListLine(std::string(name.begin(), name.end()), "C:\\ﾃｩ.exe", texts);
    EXPECT_FALSE(outcome.appended);
    EXPECT_NE(outcome.problem.find("文字コード"), std::string::npos) << outcome.problem;
    EXPECT_EQ(testsupport::ReadFile(path), "a.exe\r\n");
}

TEST(ListLine, LineBreaksGo)
{
    EXPECT_EQ(launcher::WithoutLineBreaks("C:\\Apps\\\r\nedi\ntor.exe\r"), "C:\\Apps\\editor.exe");
    EXPECT_EQ(launcher::WithoutLineBreaks(""), "");
}

}  // namespace
