// Runs a shell command line and collects what it writes to its standard output.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace testsupport {

// The command's standard output, or nothing when it cannot be started or ends
// with a status other than 0.
inline std::optional<std::string> CommandOutput(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    if (pclose(pipe) != 0) {
        return std::nullopt;
    }
    return output;
}

// The text in single quotes for the shell ('it'\''s').
inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace testsupport
