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

// The parts of a link that say where it points, as read from the file.
struct ShellLink {
    std::uint32_t linkFlags = 0;

    // The path spelled by the target's shell items, when they start at a drive
    // ("C:\") or a network share; `fromAnsi` when some item gave only its short
    // (narrow) name.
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
    std::optional<std::array<std::uint8_t, 16>> knownFolderId;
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
// read past the end. Bytes without the link signature give NotLink. Never throws.
ShellLinkParse ParseShellLink(std::span<const std::uint8_t> bytes, const AnsiDecoder& decodeAnsi = DecodeWindows1252);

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
// paths all lost characters). A link with arguments gives its target in double
// quotes followed by the arguments, the command line the link starts. With an
// expander, the environment block's targets are expanded before the target is
// chosen, so that a target written with variables reads as the system shows it;
// without one they stay as written. Never throws.
ShellLinkTarget ReadShellLink(std::span<const std::uint8_t> bytes, const AnsiDecoder& decodeAnsi = DecodeWindows1252,
                              const VariableExpander& expandVariables = {});

}  // namespace formats
