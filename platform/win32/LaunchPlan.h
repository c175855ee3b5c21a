// How a launch-list line becomes the arguments of CreateProcessW.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

struct LaunchPlan {
    std::optional<std::wstring> application;  // lpApplicationName, or none to let the system split
    std::wstring commandLine;                 // lpCommandLine
    std::wstring program;                     // the program the line names (unquoted), for its folder
};

// When the whole text names an existing file, that file is the program and the
// command line is the text in quotes (so "C:\Program Files\x.exe" never starts
// C:\Program.exe). Otherwise the text is the command line as it stands and its
// first word (quoted or up to the first blank) names the program.
LaunchPlan PlanLaunch(std::wstring_view text, const std::function<bool(const std::wstring&)>& isExistingFile);

// The folder the program is started in: the folder of `program` when it has one,
// else the folder where the system's search finds it; empty when unknown.
std::wstring ProgramFolder(const std::wstring& program);

// What the user is told when CreateProcessW failed with this error, in Japanese
// for the usual causes and in the system's words for the others.
std::string LaunchFailureReason(DWORD error);

}  // namespace platform::win32
