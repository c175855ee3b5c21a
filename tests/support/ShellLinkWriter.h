// Writes shell link (.lnk) files byte by byte for the tests and fuzz seeds:
// header, shell items, LinkInfo, StringData and extra data blocks, with the
// offsets where each structure starts so that tests can cut a link there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ShellLink.h"
#include "Utf8.h"

namespace linktest {

using Bytes = std::string;

inline void Put16(Bytes& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void PutWide(Bytes& out, const std::u16string& text)
{
    for (char16_t unit : text) {
        Put16(out, unit);
    }
}
inline void Set16(Bytes& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Set32(Bytes& out, std::size_t at, std::uint32_t v)
{
    Set16(out, at, v & 0xFFFF);
    Set16(out, at + 2, v >> 16);
}
inline std::u16string Wide(const std::string& utf8) { return formats::utf8::ToUtf16(utf8); }

// Link flags.
inline constexpr std::uint32_t kHasTargetIdList = 0x1;
inline constexpr std::uint32_t kHasLinkInfo = 0x2;
inline constexpr std::uint32_t kIsUnicode = 0x80;

// --- Shell items -----------------------------------------------------------

// An item: its size, then the bytes.
inline Bytes Item(const Bytes& body)
{
    Bytes out;
    Put16(out, static_cast<std::uint32_t>(body.size() + 2));
    return out + body;
}

// The computer root folder {20D04FE0-3AEA-1069-A2D8-08002B30309D}.
inline Bytes ComputerRoot()
{
    return Item(Bytes("\x1F\x50", 2) + Bytes("\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 16));
}
// Another root folder (the user's files), which gives no drive.
inline Bytes UsersRoot()
{
    return Item(Bytes("\x1F\x44", 2) + Bytes("\x47\x1A\x03\x59\x72\x3F\xA7\x44\x89\xC5\x55\x95\xFE\x6B\x30\xEE", 16));
}
// A root folder item of the class id (sort index, then the id).
inline Bytes RootFolder(std::uint8_t sortIndex, const formats::FolderId& id)
{
    Bytes body("\x1F", 1);
    body += static_cast<char>(sortIndex);
    body.append(reinterpret_cast<const char*>(id.data()), id.size());
    return Item(body);
}
// A folder the computer shows beside its drives (Desktop, Downloads): type 0x2E,
// the folder's class id, and the 0xBEEF0026 block Windows adds.
inline Bytes ComputerFolder(const formats::FolderId& id)
{
    Bytes body("\x2E\x80", 2);
    body.append(reinterpret_cast<const char*>(id.data()), id.size());
    Put16(body, 0x26);
    Put16(body, 1);
    Put32(body, 0xBEEF0026);
    body += Bytes(0x1E, '\x11');
    Put16(body, 0x14);
    return Item(body);
}
// A drive item such as "C:\".
inline Bytes Drive(const std::string& name)
{
    Bytes body("\x2F", 1);
    body += name;
    body.resize(23, '\0');
    return Item(body);
}
// A network place such as "\\server\share".
inline Bytes NetworkPlace(const std::string& location)
{
    Bytes body("\xC3\x01\x81", 3);
    body += location;
    body += '\0';
    body += "Microsoft Network";
    body += '\0';
    body += '\0';
    return Item(body);
}
// A file or folder item with the narrow short name and, unless `longName` is
// empty, a 0xBEEF0004 extension block of the version (3, 7, 8 or 9) with the
// long name (UTF-8 here, UTF-16 in the file).
inline Bytes FileEntry(const std::string& shortName, const std::string& longName, bool folder = true,
                       std::uint16_t version = 9)
{
    Bytes body;
    body += static_cast<char>(folder ? 0x31 : 0x32);
    body += '\0';
    Put32(body, 0);           // file size
    Put32(body, 0x5A385B7A);  // modification time
    Put16(body, folder ? 0x10 : 0x20);
    body += shortName;
    body += '\0';
    if (body.size() % 2 != 0) {
        body += '\0';
    }
    if (!longName.empty()) {
        const std::size_t blockAt = body.size() + 2;  // offset inside the item
        Bytes block;
        Put16(block, 0);  // size, set below
        Put16(block, version);
        Put32(block, 0xBEEF0004);
        Put32(block, 0x5A385B7A);
        Put32(block, 0x5A385B7A);
        const std::size_t nameAt = version >= 9 ? 0x2E : version >= 8 ? 0x2A : version >= 7 ? 0x26 : 0x14;
        Put16(block, static_cast<std::uint32_t>(nameAt));
        block.resize(nameAt, '\0');
        PutWide(block, Wide(longName));
        Put16(block, 0);
        Put16(block, static_cast<std::uint32_t>(blockAt));
        Set16(block, 0, static_cast<std::uint32_t>(block.size()));
        body += block;
    }
    return Item(body);
}

// A delegate item ("CFSF") wrapping the file entry, as the items under the
// user's files root are written: the wrapped item with its short name, the
// delegate's two class ids, then the 0xBEEF0004 block with the long name.
inline Bytes DelegateEntry(const std::string& shortName, const std::string& longName)
{
    const Bytes inner = FileEntry(shortName, "");
    const Bytes block = FileEntry(shortName, longName).substr(inner.size());
    Bytes body("\x74\x00", 2);
    Put16(body, static_cast<std::uint32_t>(inner.size() + 6));
    body += "CFSF";
    body += inner;
    body += Bytes(2, '\0');
    const formats::FolderId delegateClass = formats::GuidBytes("5E591A74-DF96-48D3-8D67-1733BCEE28BA");
    const formats::FolderId delegateFolder = formats::GuidBytes("DFFACDC5-679F-4156-8947-C5C76BC0B67F");
    body.append(reinterpret_cast<const char*>(delegateClass.data()), delegateClass.size());
    body.append(reinterpret_cast<const char*>(delegateFolder.data()), delegateFolder.size());
    return Item(body + block);
}

// --- LinkInfo ----------------------------------------------------------------

struct LinkInfoParts {
    // Local target: narrow base path and suffix; Unicode forms make a 0x24 header.
    std::optional<Bytes> localBasePath{};
    Bytes commonPathSuffix{};
    std::optional<std::u16string> localBasePathUnicode{};
    std::optional<std::u16string> commonPathSuffixUnicode{};
    // Network target.
    std::optional<Bytes> netName{};
    std::optional<Bytes> deviceName{};
    std::optional<std::u16string> netNameUnicode{};
};

inline Bytes LinkInfo(const LinkInfoParts& parts)
{
    const bool unicode = parts.localBasePathUnicode || parts.commonPathSuffixUnicode;
    const std::uint32_t headerSize = unicode ? 0x24 : 0x1C;
    Bytes body(headerSize, '\0');
    std::uint32_t flags = 0;
    auto here = [&] { return static_cast<std::uint32_t>(body.size()); };
    if (parts.localBasePath) {
        flags |= 1;
        Set32(body, 12, here());
        Put32(body, 0x11);  // VolumeID: size, drive type, serial, label offset, empty label
        Put32(body, 3);
        Put32(body, 0x12345678);
        Put32(body, 0x10);
        body += '\0';
        Set32(body, 16, here());
        body += *parts.localBasePath;
        body += '\0';
    }
    if (parts.netName) {
        flags |= 2;
        Set32(body, 20, here());
        const std::uint32_t fixed = parts.netNameUnicode ? 0x1C : 0x14;
        Bytes net(fixed, '\0');
        Set32(net, 4, parts.deviceName ? 3 : 2);
        Set32(net, 16, 0x00020000);
        Set32(net, 8, static_cast<std::uint32_t>(net.size()));
        net += *parts.netName;
        net += '\0';
        if (parts.deviceName) {
            Set32(net, 12, static_cast<std::uint32_t>(net.size()));
            net += *parts.deviceName;
            net += '\0';
        }
        if (parts.netNameUnicode) {
            Set32(net, 0x14, static_cast<std::uint32_t>(net.size()));
            PutWide(net, *parts.netNameUnicode);
            Put16(net, 0);
        }
        Set32(net, 0, static_cast<std::uint32_t>(net.size()));
        body += net;
    }
    Set32(body, 24, here());
    body += parts.commonPathSuffix;
    body += '\0';
    if (unicode) {
        if (parts.localBasePathUnicode) {
            Set32(body, 28, here());
            PutWide(body, *parts.localBasePathUnicode);
            Put16(body, 0);
        }
        Set32(body, 32, here());
        PutWide(body, parts.commonPathSuffixUnicode.value_or(u""));
        Put16(body, 0);
    }
    Set32(body, 0, here());
    Set32(body, 4, headerSize);
    Set32(body, 8, flags);
    return body;
}

// --- Extra data blocks -------------------------------------------------------

// An EnvironmentVariablesDataBlock with the narrow and Unicode targets.
inline Bytes EnvironmentBlock(const Bytes& ansi, const std::string& unicodeUtf8)
{
    Bytes block;
    Put32(block, 0x314);
    Put32(block, 0xA0000001);
    Bytes narrow = ansi;
    narrow.resize(260, '\0');
    block += narrow;
    Bytes wide;
    PutWide(wide, Wide(unicodeUtf8));
    wide.resize(520, '\0');
    block += wide;
    return block;
}
// A block of an unknown kind, skipped by its size.
inline Bytes OtherBlock(std::uint32_t signature, std::size_t dataBytes)
{
    Bytes block;
    Put32(block, static_cast<std::uint32_t>(8 + dataBytes));
    Put32(block, signature);
    block += Bytes(dataBytes, '\x5A');
    return block;
}

// --- The whole link ------------------------------------------------------------

struct LinkParts {
    std::optional<std::vector<Bytes>> items{};  // the target's shell items, without the terminal
    std::optional<LinkInfoParts> linkInfo{};
    bool unicodeStrings = true;
    // StringData in order; UTF-8 when unicodeStrings, else narrow bytes.
    std::optional<std::string> name{};
    std::optional<std::string> relativePath{};
    std::optional<std::string> workingDirectory{};
    std::optional<std::string> arguments{};
    std::optional<std::string> iconLocation{};
    std::vector<Bytes> extraBlocks{};
};

struct WrittenLink {
    Bytes bytes;
    std::vector<std::size_t> boundaries;  // where each structure (and each item and string) starts
};

inline WrittenLink WriteLink(const LinkParts& parts)
{
    WrittenLink link;
    Bytes& out = link.bytes;
    std::uint32_t flags = parts.unicodeStrings ? kIsUnicode : 0;
    out.assign(0x4C, '\0');
    Set32(out, 0, 0x4C);
    const Bytes classId("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
    out.replace(4, 16, classId);
    Set32(out, 60, 1);  // SW_SHOWNORMAL
    if (parts.items) {
        flags |= kHasTargetIdList;
        link.boundaries.push_back(out.size());
        Bytes list;
        for (const Bytes& item : *parts.items) {
            list += item;
        }
        Put16(out, static_cast<std::uint32_t>(list.size() + 2));
        for (const Bytes& item : *parts.items) {
            link.boundaries.push_back(out.size());
            out += item;
        }
        link.boundaries.push_back(out.size());
        Put16(out, 0);
    }
    if (parts.linkInfo) {
        flags |= kHasLinkInfo;
        link.boundaries.push_back(out.size());
        out += LinkInfo(*parts.linkInfo);
    }
    const std::pair<std::uint32_t, const std::optional<std::string>*> strings[] = {
        {0x04, &parts.name},     {0x08, &parts.relativePath}, {0x10, &parts.workingDirectory},
        {0x20, &parts.arguments}, {0x40, &parts.iconLocation},
    };
    for (const auto& [flag, text] : strings) {
        if (!*text) {
            continue;
        }
        flags |= flag;
        link.boundaries.push_back(out.size());
        if (parts.unicodeStrings) {
            const std::u16string wide = Wide(**text);
            Put16(out, static_cast<std::uint32_t>(wide.size()));
            PutWide(out, wide);
        } else {
            Put16(out, static_cast<std::uint32_t>((*text)->size()));
            out += **text;
        }
    }
    for (const Bytes& block : parts.extraBlocks) {
        link.boundaries.push_back(out.size());
        out += block;
    }
    link.boundaries.push_back(out.size());
    Put32(out, 0);  // terminal block
    Set32(out, 20, flags);
    return link;
}

}  // namespace linktest
