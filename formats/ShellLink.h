// Reading Windows shell links (.lnk files) from their bytes, on any system.
//
// A link holds its target in several places: the shell item IDs of the target,
// the LinkInfo structure (local or network path), and an environment-variables
// block. Some of these are Unicode, some are in the narrow code page of the
// system that wrote the link, which a reader on another system cannot know.
// The target is therefore taken from a Unicode source when there is one; narrow
// text is decoded by a caller-chosen code page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>


namespace formats {

// Turns narrow (ANSI) bytes of a link into UTF-8. Must map the ASCII range to
// itself and every other byte sequence to non-ASCII text (U+FFFD when it does
// not decode), and must not throw.
using AnsiDecoder = std::function<std::string(std::string_view)>;

// Windows-1252 to UTF-8; the five bytes it leaves undefined become U+FFFD.
std::string DecodeWindows1252(std::string_view bytes);

// A text of the link, in UTF-8, and whether it came from narrow bytes.
struct LinkText {
    std::string text;
    bool fromAnsi = false;
};

// A known folder's id as links store it: a GUID, its first three fields little-endian.
using FolderId = std::array<std::uint8_t, 16>;

// The stored form of a GUID written as text, "B4BFCC3A-DB2C-424C-B029-7FE99A87C641".
constexpr FolderId GuidBytes(std::string_view text)
{
    const auto nibble = [](char c) {
        return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    };
    const auto byteAt = [&](std::size_t at) { return static_cast<std::uint8_t>(nibble(text[at]) << 4 | nibble(text[at + 1])); };
    // Text offsets of the bytes in stored order: the first three fields reversed.
    constexpr std::size_t kAt[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
    FolderId id{};
    for (std::size_t i = 0; i < id.size(); ++i) {
        id[i] = byteAt(kAt[i]);
    }
    return id;
}

// The known folders of the user that item lists lead to.
inline constexpr FolderId kDesktopFolder = GuidBytes("B4BFCC3A-DB2C-424C-B029-7FE99A87C641");
inline constexpr FolderId kProfileFolder = GuidBytes("5E6C858F-0E22-4760-9AFE-EA3317B67173");
inline constexpr FolderId kDocumentsFolder = GuidBytes("FDD39AD0-238F-46AF-ADB4-6C85480369C7");

// Where a known folder of the user reading the link lies (UTF-8, "C:\Users\name\Desktop"),
// or nothing when the system has no such folder. Item lists that start at the
// Desktop or at a user folder are spelled from it. Must not throw.
using FolderLocator = std::function<std::optional<std::string>(const FolderId&)>;

// The parts of a link that say where it points, as read from the file.
struct ShellLink {
    std::uint32_t linkFlags = 0;

    // The path spelled by the target's shell items, when they start at a drive
    // ("C:\"), a network share or a folder the locator knows (the Desktop, the
    // user's profile, a folder of the computer such as Downloads); `fromAnsi`
    // when some item gave only its short (narrow) name.
    std::optional<LinkText> idListPath;

    // LinkInfo: the local base path and common path suffix, and for network
    // targets the share name ("\\server\share") and the mapped device ("Z:").
    std::optional<LinkText> localBasePath;
    std::optional<LinkText> commonPathSuffix;
    std::optional<LinkText> netName;
    std::optional<LinkText> deviceName;

    // StringData.
    std::optional<LinkText> name;
    std::optional<LinkText> relativePath;
    std::optional<LinkText> workingDirectory;
    std::optional<LinkText> arguments;
    std::optional<LinkText> iconLocation;

    // EnvironmentVariablesDataBlock: the target with %VARIABLES% unexpanded.
    std::optional<LinkText> environmentTargetUnicode;
    std::optional<LinkText> environmentTargetAnsi;

    // KnownFolderDataBlock and SpecialFolderDataBlock: the folder the target lies in.
    std::optional<FolderId> knownFolderId;
    std::optional<std::uint32_t> specialFolderId;
};

// The outcome of parsing: a link, or why the bytes are not a readable link.
struct ShellLinkParse {
    enum class Status { Link, NotLink, Damaged };
    Status status = Status::NotLink;
    ShellLink link;
    std::string error;  // Japanese, for the user, when Damaged
};

// True when the bytes begin with the header size 0x4C and the shell link class
// id, that is when they are meant to be a shell link (whole or cut short).
bool HasShellLinkSignature(std::span<const std::uint8_t> bytes);

// Parses a whole link file. Every size and offset is checked against the
// bytes: a structure that reaches past its container gives Damaged, never a
// read past the end. Bytes without the link signature give NotLink. Without a
// locator, item lists that start at a user's folder spell no path. Never throws.
ShellLinkParse ParseShellLink(std::span<const std::uint8_t> bytes, const AnsiDecoder& decodeAnsi = DecodeWindows1252,
                              const FolderLocator& locateFolder = {});

// The target path of a parsed link, from the best source it has, in this order:
// the shell items when all gave their long Unicode names; the LinkInfo path
// when it is Unicode or plain ASCII (so exact whatever the code page); the
// Unicode environment target when it has no %VARIABLE%; the relative path when
// it names its drive or share (others depend on where the link lies); the LinkInfo path with
// decoded narrow text; the shell items with short names; the environment
// targets as they stand, their %VARIABLES% left unexpanded. A path that lost
// characters (IsLossyPath) is never taken. Arguments and working directory are
// never part of it. Nothing when the link has no path at all (a control panel
// item) or only lossy ones.
std::optional<std::string> ShellLinkTargetPath(const ShellLink& link);

// Whether a path read from a link lost characters: a "?" (which no Windows path
// holds but in the "\\?\" prefix) where a narrow field had no form for a
// character, or U+FFFD where narrow bytes did not decode.
bool IsLossyPath(std::string_view path);

// True when the link spells paths but every one of them is lossy.
bool ShellLinkHasOnlyLossyPaths(const ShellLink& link);

// Where a link points, as far as its bytes tell.
struct ShellLinkTarget {
    enum class Kind {
        Target,   // `target` holds the path
        NotLink,  // the bytes are not a shell link
        Damaged,  // a link that cannot be read, or that points at no file; `error` says why
    };
    Kind kind = Kind::NotLink;
    std::string target;  // UTF-8
    std::string error;   // Japanese, for the user
};

// Expands the %VARIABLES% of a path the way the system the link was made for
// does (UTF-8 in and out), leaving the ones it does not know as written. Must
// not throw.
using VariableExpander = std::function<std::string(std::string_view)>;

// Parses the bytes and picks the target: Target, NotLink for bytes that are
// not a link, Damaged with a Japanese message otherwise (among them a link whose
// paths all lost characters, and an installer's advertised shortcut, whose
// program only the installer knows). A link with arguments gives its target in double
// quotes followed by the arguments, the command line the link starts. With an
// expander, the environment block's targets are expanded before the target is
// chosen, so that a target written with variables reads as the system shows it;
// without one they stay as written. The locator is as for ParseShellLink.
// Never throws.
ShellLinkTarget ReadShellLink(std::span<const std::uint8_t> bytes, const AnsiDecoder& decodeAnsi = DecodeWindows1252,
                              const VariableExpander& expandVariables = {}, const FolderLocator& locateFolder = {});

}  // namespace formats
