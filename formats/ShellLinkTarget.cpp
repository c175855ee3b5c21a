// Choosing the target path of a parsed shell link among the places that hold it.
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

}  // namespace

std::optional<std::string> ShellLinkTargetPath(const ShellLink& link)
{
    const std::optional<LinkText> linkInfo = LinkInfoPath(link);
    const std::optional<LinkText>& items = link.idListPath;
    const std::optional<LinkText>& environment = link.environmentTargetUnicode;
    const auto hasVariables = [](const LinkText& text) { return text.text.find('%') != std::string::npos; };

    if (linkInfo && !linkInfo->fromAnsi) {
        return linkInfo->text;
    }
    if (items && !items->fromAnsi) {
        return items->text;
    }
    if (environment && !hasVariables(*environment)) {
        return environment->text;
    }
    if (linkInfo) {
        return linkInfo->text;
    }
    if (items) {
        return items->text;
    }
    if (environment) {
        return environment->text;
    }
    if (link.environmentTargetAnsi) {
        return link.environmentTargetAnsi->text;
    }
    return std::nullopt;
}

}  // namespace formats
