/*
 * Works out the command that toggles the running program and shows it in a toolkit notice until a
 * marker file exists. ShowToggleHintOnce takes the marker's path from its caller, and builds the
 * command from /proc/self/exe and the search path through ToggleCommand. ToggleHintMarker computes
 * a path for that marker, and an empty path means that nothing is remembered.
 */
#include "linux/ToggleHint.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "linux/ExecutableSearch.h"
#include "toolkit/Toolkit.h"

namespace platform {
namespace {

constexpr const char* kProgramName = "mascot";

std::filesystem::path RunningProgram()
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // With this fallback both branches of ToggleCommand give `mascot --toggle`.
    return error ? std::filesystem::path(kProgramName) : self;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // Compares the files themselves, not the spelling of the paths, so a symbolic link on PATH to
    // the running program matches.
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::string ToggleCommand(const std::filesystem::path& program, const std::string& searchPath)
{
    const std::string found = FindOnSearchPath(kProgramName, searchPath);
    if (!found.empty() && SameFile(found, program)) {
        return std::string(kProgramName) + " --toggle";
    }
    return program.string() + " --toggle";
}

std::filesystem::path ToggleHintMarker()
{
    std::filesystem::path state;
    // A relative XDG_STATE_HOME is passed over, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return state / kProgramName / "toggle-hint-shown";
}

void ShowToggleHintOnce(Toolkit& toolkit, const std::filesystem::path& marker, const std::string& why)
{
    // Written before the marker is looked at, so the reason reaches stderr on every call.
    std::fprintf(stderr, "mascot: デスクトップのショートカットは使えません (%s)\n", why.c_str());
    std::error_code error;
    if (!marker.empty() && std::filesystem::exists(marker, error)) {
        return;
    }
    const std::string command = ToggleCommand(RunningProgram(), SearchPathFromEnvironment());
    toolkit.Notify("F12 で吹き出しを出すには",
                   "この Wayland のデスクトップでは、ほかのウィンドウで押した F12 が届きません。\n"
                   "デスクトップのキーボード設定で、F12 に次のコマンドを割り当ててください:\n\n    " +
                       command +
                       "\n\n割り当てたキーで、どのウィンドウからでも吹き出しを出し入れできます。"
                       "吹き出しが出ている間は ↑ ↓ Enter がそのまま使え、Esc でしまえます。");
    if (marker.empty()) {
        return;
    }
    // Failures are ignored: without a marker the hint simply appears again next time.
    std::filesystem::create_directories(marker.parent_path(), error);
    std::ofstream(marker) << command << '\n';
}

}  // namespace platform
