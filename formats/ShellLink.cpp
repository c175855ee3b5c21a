/*
 * Reads a link file in one forward pass: header, item ID list, LinkInfo, counted strings, extra
 * data blocks. ReadLink drives the pass and fills a single ShellLink; the header's flags say which
 * of the optional parts are there, and each part is found only by adding up the sizes of those
 * before it, so a part must be stepped over even when its contents are not wanted. The helpers
 * report damage by throwing FormatError, which ParseShellLink turns into a status and a message.
 * ReadShellLink works on that result: it expands variables, then has the target chosen and adds
 * the arguments.
 */
#include "ShellLink.h"

#include "ByteReader.h"
#include "ShellItems.h"
#include "Utf8.h"

namespace formats {
namespace {


// The text of a FormatError ends up in ShellLinkParse::error, so these are worded for the user,
// one for each part of the file.
constexpr const char* kHeaderDamage = "ショートカットの先頭部分が途中で切れています";
constexpr const char* kIdListDamage = "ショートカットのリンク先の項目リストが壊れています";
constexpr const char* kLinkInfoDamage = "ショートカットのリンク情報が壊れています";
constexpr const char* kStringDamage = "ショートカットの文字列データが壊れています";
constexpr const char* kExtraDamage = "ショートカットの追加データが壊れています";

// Both the value the file's first field must hold and the offset at which the optional parts
// begin.
constexpr std::size_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} as stored.
constexpr std::array<std::uint8_t, 16> kLinkClassId = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                       0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags.
constexpr std::uint32_t kHasTargetIdList = 0x00000001;
constexpr std::uint32_t kHasLinkInfo = 0x00000002;
constexpr std::uint32_t kHasName = 0x00000004;
constexpr std::uint32_t kHasRelativePath = 0x00000008;
constexpr std::uint32_t kHasWorkingDir = 0x00000010;
constexpr std::uint32_t kHasArguments = 0x00000020;
constexpr std::uint32_t kHasIconLocation = 0x00000040;
constexpr std::uint32_t kIsUnicode = 0x00000080;
// The LinkInfo structure is still in the file when this is set; it is measured and stepped over,
// but nothing is taken from it.
constexpr std::uint32_t kForceNoLinkInfo = 0x00000100;
constexpr std::uint32_t kHasDarwinId = 0x00001000;

// LinkInfoFlags and CommonNetworkRelativeLink flags.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr std::uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x2;
constexpr std::uint32_t kValidDevice = 0x1;

// Extra data block signatures.
constexpr std::uint32_t kEnvironmentBlock = 0xA0000001;
constexpr std::uint32_t kSpecialFolderBlock = 0xA0000005;
constexpr std::uint32_t kKnownFolderBlock = 0xA000000B;

// ASCII is copied without asking the decoder but is still marked as narrow. Code that needs to
// know whether the text is exact has to test it for ASCII itself.
LinkText FromNarrow(std::string_view bytes, const AnsiDecoder& decodeAnsi)
{
    return {utf8::IsAscii(bytes) ? std::string(bytes) : decodeAnsi(bytes), true};
}

LinkText FromWide(const std::u16string& text) { return {utf8::FromUtf16(text), false}; }

// The text at an offset of a LinkInfo-like structure: Unicode when its Unicode
// offset is given, else narrow. An offset of 0 means the field is absent.
std::optional<LinkText> OffsetText(const ByteReader& structure, std::uint32_t narrowAt, std::uint32_t wideAt,
                                   const AnsiDecoder& decodeAnsi)
{
    if (wideAt != 0) {
        return FromWide(structure.WideZ(wideAt));
    }
    if (narrowAt != 0) {
        return FromNarrow(structure.NarrowZ(narrowAt), decodeAnsi);
    }
    return std::nullopt;
}

void ReadNetworkLink(const ByteReader& info, std::uint32_t at, ShellLink& link, const AnsiDecoder& decodeAnsi)
{
    const std::uint32_t size = info.U32(at);
    // 0x14 bytes hold the five 32-bit fields that are present in every such structure.
    if (size < 0x14) {
        throw FormatError(std::string(kLinkInfoDamage));
    }
    // The offsets in this structure count from its own start, not from that of LinkInfo, hence a
    // view of its own.
    const ByteReader net = info.Sub(at, size, kLinkInfoDamage);
    const std::uint32_t flags = net.U32(4);
    const std::uint32_t netNameAt = net.U32(8);
    const std::uint32_t deviceNameAt = net.U32(12);
    std::uint32_t netNameWideAt = 0;
    std::uint32_t deviceNameWideAt = 0;
    // The fixed fields end at 0x14. A share name that starts right there leaves no room for the
    // two Unicode offsets, and the bytes at 0x14 are already its text; only a name that starts
    // later has them before it.
    if (netNameAt > 0x14) {
        netNameWideAt = net.U32(0x14);
        deviceNameWideAt = net.U32(0x18);
    }
    link.netName = OffsetText(net, netNameAt, netNameWideAt, decodeAnsi);
    // The device name's offset counts only with this flag, while the share name is read
    // regardless.
    if ((flags & kValidDevice) != 0) {
        link.deviceName = OffsetText(net, deviceNameAt, deviceNameWideAt, decodeAnsi);
    }
}

// LinkInfo at `at`; returns its size.
std::size_t ReadLinkInfo(const ByteReader& file, std::size_t at, ShellLink& link, const AnsiDecoder& decodeAnsi)
{
    const std::uint32_t size = file.Sub(at, 4, kLinkInfoDamage).U32(0);
    const ByteReader info = file.Sub(at, size, kLinkInfoDamage);
    const std::uint32_t headerSize = info.U32(4);
    // 0x1C covers the seven 32-bit fields up to the suffix offset at 24.
    if (size < 0x1C || headerSize < 0x1C || headerSize > size) {
        throw FormatError(std::string(kLinkInfoDamage));
    }
    const std::uint32_t flags = info.U32(8);
    const std::uint32_t volumeIdAt = info.U32(12);
    const std::uint32_t localBasePathAt = info.U32(16);
    const std::uint32_t networkLinkAt = info.U32(20);
    const std::uint32_t suffixAt = info.U32(24);
    std::uint32_t localBasePathWideAt = 0;
    std::uint32_t suffixWideAt = 0;
    // The Unicode offsets at 28 and 32 end at 36, which is 0x24. With a shorter header those bytes
    // belong to the data behind it and must not be taken for offsets.
    if (headerSize >= 0x24) {
        localBasePathWideAt = info.U32(28);
        suffixWideAt = info.U32(32);
    }
    // The size is returned even so, because the strings start right after this structure.
    if ((link.linkFlags & kForceNoLinkInfo) != 0) {
        return size;
    }
    if ((flags & kVolumeIdAndLocalBasePath) != 0) {
        const std::uint32_t volumeIdSize = info.U32(volumeIdAt);
        if (volumeIdSize < 0x10) {
            throw FormatError(std::string(kLinkInfoDamage));
        }
        // Called for its bounds check alone; nothing of the volume ID is kept.
        static_cast<void>(info.Sub(volumeIdAt, volumeIdSize, kLinkInfoDamage));
        link.localBasePath = OffsetText(info, localBasePathAt, localBasePathWideAt, decodeAnsi);
    }
    if ((flags & kCommonNetworkRelativeLinkAndPathSuffix) != 0) {
        ReadNetworkLink(info, networkLinkAt, link, decodeAnsi);
    }
    // Read whatever the flags say, since the suffix completes a local path as well as a share.
    link.commonPathSuffix = OffsetText(info, suffixAt, suffixWideAt, decodeAnsi);
    return size;
}

// One StringData string at `at`; returns the offset after it. The text ends at
// its count or at a NUL, which Wine's shell counts in.
std::size_t ReadString(const ByteReader& file, std::size_t at, bool unicode, std::optional<LinkText>& into,
                       const AnsiDecoder& decodeAnsi)
{
    const ByteReader rest = file.From(at, file.Damage());
    // Counts characters, not bytes, and leaves out the two bytes of the count itself.
    const std::size_t count = rest.U16(0);
    if (unicode) {
        const std::u16string text = rest.Wide(2, count);
        into = FromWide(text.substr(0, text.find(u'\0')));
        // Advances by the stored count, not by the length of the trimmed text. A Unicode string
        // with count 5 holding four letters and a NUL takes 2 + 2 * 5 = 12 bytes; going by the
        // four letters would start the next string two bytes early.
        return at + 2 + 2 * count;
    }
    const std::string_view text = rest.Narrow(2, count);
    into = FromNarrow(text.substr(0, text.find('\0')), decodeAnsi);
    return at + 2 + count;
}

// A fixed-size text field of an extra data block, up to its first NUL.
std::string_view NarrowField(const ByteReader& block, std::size_t at, std::size_t bytes)
{
    const std::string_view field = block.Narrow(at, bytes);
    // A field filled to its end has no NUL; find then gives npos and substr keeps the whole field.
    return field.substr(0, field.find('\0'));
}
std::u16string WideField(const ByteReader& block, std::size_t at, std::size_t units)
{
    const std::u16string field = block.Wide(at, units);
    return field.substr(0, field.find(u'\0'));
}

// Needs a block of at least 8 bytes, which ReadExtraData ensures. A block of another kind, or one
// too short for its kind, is passed over without an error. When a kind occurs twice, the later
// value replaces the earlier one.
void ReadExtraBlock(const ByteReader& block, ShellLink& link, const AnsiDecoder& decodeAnsi)
{
    const std::uint32_t signature = block.U32(4);
    // 0x314 is 8 bytes of size and signature, 260 narrow characters and 260 UTF-16 units: 8 + 260
    // + 520 = 788.
    if (signature == kEnvironmentBlock && block.Size() >= 0x314) {
        const std::string_view ansi = NarrowField(block, 8, 260);
        const std::u16string wide = WideField(block, 268, 260);
        // An empty field leaves the target unset. An empty text would pass for a path that lost
        // nothing and could be chosen as the link's target.
        if (!ansi.empty()) {
            link.environmentTargetAnsi = FromNarrow(ansi, decodeAnsi);
        }
        if (!wide.empty()) {
            link.environmentTargetUnicode = FromWide(wide);
        }
    } else if (signature == kKnownFolderBlock && block.Size() >= 0x1C) {
        // Kept in stored byte order, which is also what GuidBytes yields, so the two can be
        // compared directly.
        FolderId id{};
        for (std::size_t i = 0; i < id.size(); ++i) {
            id[i] = block.U8(8 + i);
        }
        link.knownFolderId = id;
    } else if (signature == kSpecialFolderBlock && block.Size() >= 0x10) {
        link.specialFolderId = block.U32(8);
    }
}

// The extra data blocks from `at` up to the terminal block. A file that ends
// right after the last block, without the terminal block, is accepted.
void ReadExtraData(const ByteReader& file, std::size_t at, ShellLink& link, const AnsiDecoder& decodeAnsi)
{
    const ByteReader extra = file.From(at, kExtraDamage);
    std::size_t offset = 0;
    while (offset < extra.Size()) {
        const std::uint32_t size = extra.U32(offset);
        if (size < 4) {
            return;  // the terminal block
        }
        // Sizes 4 to 7 do not end the list, yet leave no room for the signature at offset 4.
        if (size < 8) {
            throw FormatError(std::string(kExtraDamage));
        }
        ReadExtraBlock(extra.Sub(offset, size, kExtraDamage), link, decodeAnsi);
        offset += size;
    }
}

ShellLink ReadLink(const ByteReader& file, const AnsiDecoder& decodeAnsi, const FolderLocator& locateFolder)
{
    // The signature check has seen only the first 20 bytes. Asking for the whole header here makes
    // a cut one fail with the header's message before the flags at 20 are read.
    static_cast<void>(file.Sub(0, kHeaderSize, kHeaderDamage));
    ShellLink link;
    link.linkFlags = file.U32(20);
    const std::uint32_t flags = link.linkFlags;
    std::size_t at = kHeaderSize;

    if ((flags & kHasTargetIdList) != 0) {
        // The list's size does not count its own two bytes. A list of 0x50 bytes at 0x4C therefore
        // ends at 0x4C + 2 + 0x50 = 0x9E.
        const std::size_t listSize = file.Sub(at, 2, kIdListDamage).U16(0);
        const ByteReader list = file.Sub(at + 2, listSize, kIdListDamage);
        link.idListPath = shelllink::ShellItemsPath(list, decodeAnsi, locateFolder);
        at += 2 + listSize;
    }
    if ((flags & kHasLinkInfo) != 0) {
        // Unlike the ID list's, this size includes its own field, so nothing is added.
        at += ReadLinkInfo(file, at, link, decodeAnsi);
    }
    const bool unicode = (flags & kIsUnicode) != 0;
    const ByteReader strings = file.From(at, kStringDamage);
    std::size_t stringsAt = 0;
    // The rows stand in file order. The strings carry no tag of their own, so swapping two rows
    // would put texts into the wrong fields.
    const std::pair<std::uint32_t, std::optional<LinkText>*> stringFields[] = {
        {kHasName, &link.name},
        {kHasRelativePath, &link.relativePath},
        {kHasWorkingDir, &link.workingDirectory},
        {kHasArguments, &link.arguments},
        {kHasIconLocation, &link.iconLocation},
    };
    for (const auto& [flag, field] : stringFields) {
        if ((flags & flag) != 0) {
            stringsAt = ReadString(strings, stringsAt, unicode, *field, decodeAnsi);
        }
    }
    // stringsAt counts from the start of the strings, not of the file.
    ReadExtraData(file, at + stringsAt, link, decodeAnsi);
    return link;
}

}  // namespace

std::string DecodeWindows1252(std::string_view bytes)
{
    // 0x80..0x9F; 0 marks the five bytes without a character.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside this range the byte's value is the code point: 0xE9 becomes U+00E9. Within it
        // the table decides: 0x80 becomes U+20AC, three bytes in UTF-8.
        if (b >= 0x80 && b < 0xA0) {
            utf8::Append(out, kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : 0xFFFD);
        } else {
            utf8::Append(out, b);
        }
    }
    return out;
}

bool HasShellLinkSignature(std::span<const std::uint8_t> bytes)
{
    // Comes before the read because ParseShellLink calls this outside its try block; input this
    // short counts as no link, not as a damaged one.
    if (bytes.size() < 4 + kLinkClassId.size()) {
        return false;
    }
    const ByteReader file(bytes, kHeaderDamage);
    if (file.U32(0) != kHeaderSize) {
        return false;
    }
    for (std::size_t i = 0; i < kLinkClassId.size(); ++i) {
        if (bytes[4 + i] != kLinkClassId[i]) {
            return false;
        }
    }
    return true;
}

ShellLinkParse ParseShellLink(std::span<const std::uint8_t> bytes, const AnsiDecoder& decodeAnsi,
                              const FolderLocator& locateFolder)
{
    ShellLinkParse result;
    if (!HasShellLinkSignature(bytes)) {
        result.status = ShellLinkParse::Status::NotLink;
        return result;
    }
    try {
        // When ReadLink throws, this assignment does not happen, so a damaged result carries an
        // empty link and no half-read fields.
        result.link = ReadLink(ByteReader(bytes, kHeaderDamage), decodeAnsi, locateFolder);
        result.status = ShellLinkParse::Status::Link;
    } catch (const FormatError& damage) {
        result.status = ShellLinkParse::Status::Damaged;
        result.error = damage.what();
    }
    return result;
}

ShellLinkTarget ReadShellLink(std::span<const std::uint8_t> bytes, const AnsiDecoder& decodeAnsi,
                              const VariableExpander& expandVariables, const FolderLocator& locateFolder)
{
    ShellLinkTarget result;
    ShellLinkParse parse = ParseShellLink(bytes, decodeAnsi, locateFolder);
    // Must precede the choice of target: a Unicode environment path still holding a "%" ranks near
    // the end, an expanded one ahead of the relative path. Unless parsing succeeded both fields
    // are empty and nothing is expanded.
    if (expandVariables) {
        for (std::optional<LinkText>* target : {&parse.link.environmentTargetUnicode, &parse.link.environmentTargetAnsi}) {
            if (*target) {
                (*target)->text = expandVariables((*target)->text);
            }
        }
    }
    switch (parse.status) {
    case ShellLinkParse::Status::NotLink:
        result.kind = ShellLinkTarget::Kind::NotLink;
        break;
    case ShellLinkParse::Status::Damaged:
        result.kind = ShellLinkTarget::Kind::Damaged;
        result.error = parse.error;
        break;
    case ShellLinkParse::Status::Link:
        if ((parse.link.linkFlags & kHasDarwinId) != 0) {
            // An installer's shortcut: the installer finds the program when it is
            // started; the paths in the file lead to its icon, not to the program.
            result.kind = ShellLinkTarget::Kind::Damaged;
            result.error = "このショートカットは Windows インストーラーが管理するもので、起動するプログラムの場所が書かれていません";
        } else if (auto target = ShellLinkTargetPath(parse.link)) {
            result.kind = ShellLinkTarget::Kind::Target;
            result.target = std::move(*target);
            // Without arguments the path stays unquoted, even when it has spaces in it.
            if (parse.link.arguments && !parse.link.arguments->text.empty()) {
                result.target = "\"" + result.target + "\" " + parse.link.arguments->text;
            }
        } else if (ShellLinkHasOnlyLossyPaths(parse.link)) {
            // No usable path was found by now; this only tells paths that lost characters from no
            // path at all, to give the fitting message.
            result.kind = ShellLinkTarget::Kind::Damaged;
            result.error = "ショートカットのリンク先の名前を正しく読み取れません (一部の文字が失われています)";
        } else {
            result.kind = ShellLinkTarget::Kind::Damaged;
            result.error = "ショートカットのリンク先がファイルやフォルダーではありません";
        }
        break;
    }
    return result;
}

}  // namespace formats
