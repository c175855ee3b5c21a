/*
 * Splits text into words in one pass, with quotes and backslashes adding to the current word
 * instead of ending it. A word ends only at a separator outside quotes or at the end of the text,
 * so a'b c'd gives the single word ab cd.
 */
#include "CommandLine.h"

namespace formats {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool EscapableInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that '' still yields an empty word while a run of
    // separators yields none.
    bool inWord = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        // Remembered because a backslash and line feed between words must not start one, yet
        // inside a word must not end it.
        const bool wasInWord = inWord;
        inWord = true;
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            word.append(text.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size() && EscapableInDoubleQuotes(text[i + 1])) {
                    if (text[i + 1] != '\n') {
                        word += text[i + 1];
                    }
                    // Both characters are consumed together, so an escaped quote is not seen by
                    // the loop condition as the closing one.
                    i += 2;
                } else {
                    word += text[i++];
                }
            }
            ++i;  // the closing quote, or past the end
        } else if (c == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == '\n') {
                inWord = wasInWord;  // a continued line: nothing of a word
            } else {
                word += text[i + 1];
            }
            i += 2;
        } else {
            word += c;
            ++i;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace formats
