/*
 * Checks two steps that lead from a desktop file to a command. ParseDesktopEntry turns the text
 * into the keys of one group, with localised values kept apart, or gives nothing when the group is
 * absent. SplitDesktopExec turns an Exec value into a program and its arguments, undoing quotes
 * and dropping field codes.
 */
#include "DesktopEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace {

using formats::ParseDesktopEntry;
using formats::SplitDesktopExec;

TEST(DesktopEntry, ReadsOnlyTheDesktopEntryGroup)
{
    // Groups before and after the wanted one hold keys that must not leak in. The first of two
    // equal keys wins, blanks around key and value go, and an unknown escape such as \\x keeps its
    // backslash.
    const auto entry = ParseDesktopEntry(
        "# a comment\r\n"
        "[Other]\r\n"
        "Name=wrong group\r\n"
        "[Desktop Entry]\r\n"
        "Type=Application\r\n"
        "Name = Text Editor \r\n"
        "Name[ja]=テキストエディター\r\n"
        "Name=second Name is ignored\r\n"
        "Comment=line\\none\\stwo\\tthree\\rfour\\\\five\\x\r\n"
        "Icon=\r\n"
        "=no key\r\n"
        "not a key line\r\n"
        "[Desktop Action new]\r\n"
        "Exec=not ours\r\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->Get("Type"), "Application");
    EXPECT_EQ(entry->Get("Name"), "Text Editor");
    EXPECT_EQ(entry->localised.at("Name").at("ja"), "テキストエディター");
    EXPECT_EQ(entry->Get("Comment"), "line\none two\tthree\rfour\\five\\x");
    EXPECT_TRUE(entry->Has("Icon"));
    // A key with an empty value counts as present, so the fallback is not used; Exec stands only
    // in another group and does get it.
    EXPECT_EQ(entry->Get("Icon", "fallback"), "");
    EXPECT_FALSE(entry->Has("Exec"));
    EXPECT_EQ(entry->Get("Exec", "fallback"), "fallback");
}

TEST(DesktopEntry, TextWithoutTheGroupIsNoEntry)
{
    // The header must match in full: a longer name or a missing closing bracket does not open the
    // group.
    for (const char* text : {"", "Name=x\n", "[Desktop Entries]\nName=x\n", "[Desktop Entry", "\n\n\r\n"}) {
        EXPECT_FALSE(ParseDesktopEntry(text).has_value()) << text;
    }
}

TEST(DesktopEntry, EveryByteButLineEndsIsKeptInAValue)
{
    std::string value = "a";
    for (int i = 0; i < 256; ++i) {
        // A line end would finish the value early, and a backslash could form an escape with the
        // byte after it. The loop starts at 0, so a NUL byte is among those kept.
        if (i != '\n' && i != '\r' && i != '\\') {
            value += static_cast<char>(i);
        }
    }
    value += "\\";  // the file ends in a lone backslash
    const auto entry = ParseDesktopEntry("[Desktop Entry]\nExec=" + value);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->Get("Exec"), value);
}

struct ExecCase {
    const char* exec;
    std::vector<std::string> words;  // program first; empty when nothing is left
};

class DesktopExec : public testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExec, SplitsIntoProgramAndArguments)
{
    const ExecCase& c = GetParam();
    const auto command = SplitDesktopExec(c.exec);
    // An empty list means that no command may result; the return keeps the code below from reading
    // an empty optional.
    if (c.words.empty()) {
        EXPECT_FALSE(command.has_value());
        return;
    }
    ASSERT_TRUE(command.has_value());
    std::vector<std::string> words{command->program};
    words.insert(words.end(), command->arguments.begin(), command->arguments.end());
    EXPECT_EQ(words, c.words);
}

// A field code standing alone vanishes with its word, while one inside a word leaves the rest, as
// in --file=. %% becomes a single percent sign. An empty program name gives no command even when
// arguments follow.
INSTANTIATE_TEST_SUITE_P(Table, DesktopExec, testing::Values(
    ExecCase{"editor", {"editor"}},
    ExecCase{"  /usr/bin/editor   -n\t--new  ", {"/usr/bin/editor", "-n", "--new"}},
    ExecCase{"editor %F", {"editor"}},
    ExecCase{"editor %u %U %f %i %c %k %d %D %n %N %v %m", {"editor"}},
    ExecCase{"editor --file=%f --x", {"editor", "--file=", "--x"}},
    ExecCase{"editor 100%% %%u", {"editor", "100%", "%u"}},
    ExecCase{"\"/opt/My App/run\" \"two words\"", {"/opt/My App/run", "two words"}},
    ExecCase{"run \"a \\\"quoted\\\" \\`b\\` \\$HOME \\\\\"", {"run", "a \"quoted\" `b` $HOME \\"}},
    ExecCase{"run \"\" end", {"run", "", "end"}},
    ExecCase{"run a\"b c\"d", {"run", "ab cd"}},
    ExecCase{"run \"unclosed rest  here", {"run", "unclosed rest  here"}},
    ExecCase{"run trailing%", {"run", "trailing%"}},
    ExecCase{"", {}},
    ExecCase{"   \t ", {}},
    ExecCase{"%U %f", {}},
    ExecCase{"\"\" arg", {}}));

}  // namespace
