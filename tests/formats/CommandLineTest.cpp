/*
 * Hands lines of text to SplitCommandLine and compares the words it returns with a table: blanks
 * separate words, quotes and backslashes group them, and nothing is expanded.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> words;
};

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GroupsWordsLikeAShellWithoutExpanding)
{
    EXPECT_EQ(formats::SplitCommandLine(GetParam().text), GetParam().words) << GetParam().text;
}

// Within double quotes a backslash escapes only $, `, \" and itself, so \\n keeps its backslash;
// within single quotes it is an ordinary character. A backslash before a line end removes both.
// Empty quotes still make a word, and an unclosed quote takes the rest of the line.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineSplit, testing::Values(
    SplitCase{"", {}},
    SplitCase{" \t\n ", {}},
    SplitCase{"xterm", {"xterm"}},
    SplitCase{"  xterm  -e   top ", {"xterm", "-e", "top"}},
    SplitCase{"run 'a b' \"c d\"", {"run", "a b", "c d"}},
    SplitCase{"run 'it\"s' \"it's\"", {"run", "it\"s", "it's"}},
    SplitCase{"run 'no \\escape'", {"run", "no \\escape"}},
    SplitCase{"run \"\\$ \\` \\\" \\\\ \\n\"", {"run", "$ ` \" \\ \\n"}},
    SplitCase{"run a\\ b \\'c\\' \\\\", {"run", "a b", "'c'", "\\"}},
    SplitCase{"run pre'fix'\"ed\"post", {"run", "prefixedpost"}},
    SplitCase{"run '' \"\" x", {"run", "", "", "x"}},
    SplitCase{"run $HOME ~ *.txt $(date) `id`", {"run", "$HOME", "~", "*.txt", "$(date)", "`id`"}},
    SplitCase{"run a\\\nb \\\n c", {"run", "ab", "c"}},
    SplitCase{"run \"line\\\njoined\"", {"run", "linejoined"}},
    SplitCase{"run 'unclosed  rest", {"run", "unclosed  rest"}},
    SplitCase{"run \"unclosed \\\" rest", {"run", "unclosed \" rest"}},
    SplitCase{"run trailing\\", {"run", "trailing\\"}},
    SplitCase{"/opt/My\\ App/run", {"/opt/My App/run"}}));

}  // namespace
