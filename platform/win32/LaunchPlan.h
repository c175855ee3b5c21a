// How a launch-list line becomes the arguments of CreateProcessW.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

struct LaunchPlan {
    std::optional<std::wstring> application;  // lpApplicationName: the program, found; none when it was not
    std::wstring commandLine;                 // lpCommandLine
    std::wstring program;                     // the program as the line names it (unquoted)
};

// Which program a line starts, decided here rather than by CreateProcessW (which
// would try C:\Program.exe for an unquoted C:\Program Files\...). The longest part
// of the line that ends at a blank (or the whole line) and names an existing file
// is the program, never a shorter one; the command line is that part in quotes
// followed by the rest. When no such part exists, the quoting rules split the
// line: its first word, quoted or up to the first blank, is the program, found
// by `findProgram` (the system's search, trying ".exe" too).
LaunchPlan PlanLaunch(std::wstring_view text, const std::function<bool(const std::wstring&)>& isExistingFile,
                      const std::function<std::optional<std::wstring>(const std::wstring&)>& findProgram);

// The file the system's search finds for a program name or path (with ".exe"
// added when it has no extension); nothing when there is none.
std::optional<std::wstring> FindProgram(const std::wstring& program);

// The folder the program is started in: the folder of `program` when it has one,
// else the folder where the system's search finds it; empty when unknown.
std::wstring ProgramFolder(const std::wstring& program);

// What the user is told when CreateProcessW failed with this error, in Japanese
// for the usual causes and in the system's words for the others.
std::string LaunchFailureReason(DWORD error);

}  // namespace platform::win32
