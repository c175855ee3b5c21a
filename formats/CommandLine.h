// Splitting a command line into words the way a POSIX shell groups them, with
// nothing expanded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The words of the command line. Spaces, tabs and line feeds separate words.
// 'single quotes' keep everything up to the next single quote literally;
// "double quotes" keep everything literally except that a backslash before
// $ ` " \ or a line feed stands for that character (the line feed is dropped);
// outside quotes a backslash makes the next character literal (a backslash and
// line feed are dropped). Quotes may join parts of one word, and '' or "" gives
// an empty word. Nothing is expanded: $VAR, *, ~ and $(...) stay as written. An
// unclosed quote takes the rest of the text literally; a trailing lone backslash
// is kept.
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace formats
