// Choosing the target path of a parsed shell link among the places that hold it.
#include <algorithm>
#include <cctype>
#include <vector>

#include "ShellLink.h"
#include "Utf8.h"

namespace formats {
namespace {

// A text is exact when it is Unicode or narrow but plain ASCII, which every
// code page spells the same.
bool IsExact(const LinkText& text) { return !text.fromAnsi || utf8::IsAscii(text.text); }

// A LinkInfo path: the local base path and the common path suffix joined as they
// stand, or the share name and the suffix joined by a backslash.
std::optional<LinkText> LinkInfoPath(const ShellLink& link)
{
    const LinkText noSuffix;
    const LinkText& suffix = link.commonPathSuffix ? *link.commonPathSuffix : noSuffix;
    std::optional<LinkText> path;
    if (link.localBasePath && !link.localBasePath->text.empty()) {
        path = LinkText{link.localBasePath->text + suffix.text, !IsExact(*link.localBasePath)};
    } else if (link.netName && !link.netName->text.empty()) {
        std::string joined = link.netName->text;
        if (!suffix.text.empty() && joined.back() != '\\') {
            joined += '\\';
        }
        path = LinkText{joined + suffix.text, !IsExact(*link.netName)};
    } else {
        return std::nullopt;
    }
    path->fromAnsi = path->fromAnsi || !IsExact(suffix);
    return path;
}

// A path that names its drive or share ("C:\\x", "\\\\server\\share"): the only
// relative paths that can be taken without knowing where the link lies.
bool IsFullPath(std::string_view path)
{
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':' &&
                       path[2] == '\\';
    return drive || (path.size() > 2 && path.starts_with("\\\\"));
}

}  // namespace

namespace {

// Every path the link spells, best first (see ShellLinkTargetPath).
std::vector<std::string> PathsOf(const ShellLink& link)
{
    const std::optional<LinkText> linkInfo = LinkInfoPath(link);
    const std::optional<LinkText>& items = link.idListPath;
    const std::optional<LinkText>& environment = link.environmentTargetUnicode;
    const auto hasVariables = [](const LinkText& text) { return text.text.find('%') != std::string::npos; };

    const std::optional<LinkText>& relative = link.relativePath;

    std::vector<std::string> paths;
    if (items && !items->fromAnsi) {
        paths.push_back(items->text);
    }
    if (linkInfo && !linkInfo->fromAnsi) {
        paths.push_back(linkInfo->text);
    }
    if (environment && !hasVariables(*environment)) {
        paths.push_back(environment->text);
    }
    if (relative && IsExact(*relative) && IsFullPath(relative->text)) {
        paths.push_back(relative->text);
    }
    if (linkInfo) {
        paths.push_back(linkInfo->text);
    }
    if (items) {
        paths.push_back(items->text);
    }
    if (environment) {
        paths.push_back(environment->text);
    }
    if (link.environmentTargetAnsi) {
        paths.push_back(link.environmentTargetAnsi->text);
    }
    return paths;
}

}  // namespace

bool IsLossyPath(std::string_view path)
{
    if (path.starts_with("\\\\?\\")) {
        path.remove_prefix(4);
    }
    return path.find('?') != std::string_view::npos || path.find("\xEF\xBF\xBD") != std::string_view::npos;
}

std::optional<std::string> ShellLinkTargetPath(const ShellLink& link)
{
    for (std::string& path : PathsOf(link)) {
        if (!IsLossyPath(path)) {
            return std::move(path);
        }
    }
    return std::nullopt;
}

bool ShellLinkHasOnlyLossyPaths(const ShellLink& link)
{
    const std::vector<std::string> paths = PathsOf(link);
    return !paths.empty() && std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return IsLossyPath(path); });
}

}  // namespace formats
