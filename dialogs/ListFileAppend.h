// Adding one line to the end of the launch list file without harming it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dialogs {

struct AppendOutcome {
    bool appended = false;
    std::string problem;  // UTF-8, for the user; empty when the line was appended
};

// Appends `narrowLine` (bytes in the narrow code page, without a line end) as a
// new last line of the file, creating the file when it is missing but not its
// folder. When the file does not end in a line end, CR LF goes first so the new
// line never joins the last one. Everything is written in one append; when any
// step fails the file is left as it was (cut back to its old size, or removed
// again if the append created it) and `problem` says what went wrong.
AppendOutcome AppendListLine(const std::filesystem::path& file, std::string_view narrowLine);

}  // namespace dialogs
