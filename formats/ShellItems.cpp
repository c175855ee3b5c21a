#include "ShellItems.h"

#include <array>
#include <utility>
#include <vector>

#include "Utf8.h"

namespace formats::shelllink {
namespace {

constexpr const char* kItemDamage = "ショートカットのリンク先の項目が壊れています";

// Roots of the shell's namespace below the Desktop, as stored: the computer and
// the network, which lead to drives and shares.
constexpr FolderId kComputerId = GuidBytes("20D04FE0-3AEA-1069-A2D8-08002B30309D");
constexpr FolderId kNetworkId = GuidBytes("208D2C60-3AEA-1069-A2D7-08002B30309D");

// Roots and folders of the computer that stand for a known folder of the user.
struct FolderItem {
    FolderId item;
    FolderId folder;
};
constexpr FolderItem kRootFolders[] = {
    {GuidBytes("59031A47-3F72-44A7-89C5-5595FE6B30EE"), kProfileFolder},    // the user's files
    {GuidBytes("00021400-0000-0000-C000-000000000046"), kDesktopFolder},    // the Desktop itself
    {kDesktopFolder, kDesktopFolder},
    {GuidBytes("450D8FBA-AD25-11D0-98A8-0800361B1103"), kDocumentsFolder},  // My Documents
};
// The folders the computer shows beside its drives; older systems store the
// known folder's own id there, which is taken as it stands.
constexpr FolderItem kComputerFolders[] = {
    {GuidBytes("D3162B92-9365-467A-956B-92703ACA08AF"), kDocumentsFolder},
    {GuidBytes("088E3905-0323-4B02-9826-5D99428E115E"), GuidBytes("374DE290-123F-4565-9164-39C4925E467B")},  // Downloads
    {GuidBytes("3DFDF296-DBEC-4FB4-81D1-6A3438BCF4DE"), GuidBytes("4BD8D571-6D19-48D3-BE97-422220080E43")},  // Music
    {GuidBytes("24AD3AD4-A569-4530-98E1-AB02F9417AA8"), GuidBytes("33E28130-4E1E-4676-835A-98395C3BC3BB")},  // Pictures
    {GuidBytes("F86FA3AB-70D2-4FC7-9C99-FCBF05467F3A"), GuidBytes("18989B1D-99B5-455B-841C-AB7C74E4DDFC")},  // Videos
};

constexpr std::uint32_t kFileEntryExtension = 0xBEEF0004;

// The class id of a root or computer folder item (after size, type and one byte).
std::optional<FolderId> ItemId(const ByteReader& item)
{
    FolderId id{};
    if (item.Size() < 4 + id.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        id[i] = item.U8(4 + i);
    }
    return id;
}

// The known folder an item stands for, by the table; nothing when it is not in it.
template <std::size_t N>
std::optional<FolderId> FolderOf(const FolderId& item, const FolderItem (&table)[N])
{
    for (const FolderItem& entry : table) {
        if (entry.item == item) {
            return entry.folder;
        }
    }
    return std::nullopt;
}

// True when the text can be a file name on Windows: not empty, no control
// characters and none of < > : " / \ | ? *.
bool IsFileName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// The UTF-16 name at `at` of an extension block; nothing when it is empty or
// not ended inside the block.
std::optional<std::u16string> NameInBlock(const ByteReader& block, std::size_t at)
{
    try {
        std::u16string name = block.WideZ(at);
        if (!name.empty()) {
            return name;
        }
    } catch (const FormatError&) {
    }
    return std::nullopt;
}

// The long name in the extension block Wine writes: the same place at the end
// of the item, but without version and signature (size, six zero bytes, four
// dates, four more bytes, the UTF-16 name, and the block's offset in the
// item as the item's last two bytes).
std::optional<std::u16string> WineLongName(const ByteReader& item, std::size_t searchFrom)
{
    constexpr std::size_t kNameAt = 0x14;
    if (item.Size() < searchFrom + kNameAt + 4) {
        return std::nullopt;
    }
    const std::size_t blockAt = item.U16(item.Size() - 2);
    if (blockAt < searchFrom || blockAt + kNameAt + 4 > item.Size() || item.U16(blockAt) != item.Size() - blockAt) {
        return std::nullopt;
    }
    for (std::size_t i = 2; i < 8; ++i) {
        if (item.U8(blockAt + i) != 0) {
            return std::nullopt;
        }
    }
    return NameInBlock(item.Sub(blockAt, item.Size() - blockAt - 2, kItemDamage), kNameAt);
}

// The long name in the first 0xBEEF0004 extension block of a file entry item
// (or of a delegate item holding one). Its place depends on the block's version.
std::optional<std::u16string> LongName(const ByteReader& item, std::size_t searchFrom)
{
    for (std::size_t at = searchFrom; at + 8 <= item.Size(); ++at) {
        if (item.U32(at + 4) != kFileEntryExtension) {
            continue;
        }
        const std::size_t blockSize = item.U16(at);
        if (blockSize < 0x14 || blockSize > item.Size() - at) {
            continue;
        }
        const ByteReader block = item.Sub(at, blockSize, kItemDamage);
        const std::uint16_t version = block.U16(2);
        const std::size_t nameAt = version >= 9 ? 0x2E : version >= 8 ? 0x2A : version >= 7 ? 0x26 : 0x14;
        return NameInBlock(block, nameAt);
    }
    return WineLongName(item, searchFrom);
}

// The name of a file entry item: its long name, else its primary name.
std::optional<LinkText> FileEntryName(const ByteReader& item, const AnsiDecoder& decodeAnsi)
{
    constexpr std::size_t kPrimaryNameAt = 14;
    const bool unicodePrimary = (item.U8(2) & 0x04) != 0;
    std::size_t afterPrimary = kPrimaryNameAt;
    LinkText primary;
    if (unicodePrimary) {
        const std::u16string name = item.WideZ(kPrimaryNameAt);
        afterPrimary += 2 * (name.size() + 1);
        primary = {utf8::FromUtf16(name), false};
    } else {
        const std::string_view name = item.NarrowZ(kPrimaryNameAt);
        afterPrimary += name.size() + 1;
        primary = {decodeAnsi(name), !utf8::IsAscii(name)};
    }
    if (auto longName = LongName(item, afterPrimary)) {
        return LinkText{utf8::FromUtf16(*longName), false};
    }
    // A short name is a valid name too, but only plain ASCII ones are known to
    // decode right; narrow ones are marked.
    primary.fromAnsi = primary.fromAnsi || !unicodePrimary;
    return primary;
}

// The name of a delegate item ("CFSF") wrapping a file entry item.
std::optional<LinkText> DelegateName(const ByteReader& item, const AnsiDecoder& decodeAnsi)
{
    constexpr std::size_t kInnerAt = 10;
    if (item.Size() < kInnerAt + 2 || item.Narrow(6, 4) != "CFSF") {
        return std::nullopt;
    }
    const std::size_t innerSize = item.U16(kInnerAt);
    const ByteReader inner = item.Sub(kInnerAt, innerSize, kItemDamage);
    if (inner.Size() < 3 || (inner.U8(2) & 0x70) != 0x30) {
        return std::nullopt;
    }
    if (auto longName = LongName(item, kInnerAt + innerSize)) {
        return LinkText{utf8::FromUtf16(*longName), false};
    }
    return FileEntryName(inner, decodeAnsi);
}

// Where the walk over the items stands.
struct PathSoFar {
    bool started = false;     // a drive, share or known folder has been seen
    bool broken = false;      // an item that cannot be part of a file path
    bool inComputer = false;  // the list started at the computer
    LinkText path;
};

// Starts the path at a known folder of the user, where the locator knows one.
void StartAt(PathSoFar& walk, const FolderId& folder, const FolderLocator& locateFolder)
{
    std::optional<std::string> path = locateFolder ? locateFolder(folder) : std::nullopt;
    if (!path || path->empty()) {
        walk.broken = true;
        return;
    }
    walk.started = true;
    walk.path = {std::move(*path), false};
}

void AppendName(PathSoFar& walk, const LinkText& name)
{
    std::string& path = walk.path.text;
    if (!path.empty() && path.back() != '\\') {
        path += '\\';
    }
    path += name.text;
    walk.path.fromAnsi = walk.path.fromAnsi || name.fromAnsi;
}

// Takes one item into the walk. Reads outside the item throw FormatError. The
// list is relative to the Desktop: its first item is a root folder (the
// computer, the network, the user's files) or a file or folder on the Desktop.
void TakeItem(PathSoFar& walk, const ByteReader& item, std::size_t index, const AnsiDecoder& decodeAnsi,
              const FolderLocator& locateFolder)
{
    const std::uint8_t type = item.U8(2);
    const unsigned kind = type & 0x70;
    if (type == 0x1F) {
        // A root folder: the computer and the network lead to drives and shares,
        // the user's files and the Desktop are folders of their own.
        const std::optional<FolderId> id = ItemId(item);
        const std::optional<FolderId> folder = id ? FolderOf(*id, kRootFolders) : std::nullopt;
        if (index != 0 || !id) {
            walk.broken = true;
        } else if (folder) {
            StartAt(walk, *folder, locateFolder);
        } else if (*id == kComputerId) {
            walk.inComputer = true;
        } else if (*id != kNetworkId) {
            walk.broken = true;
        }
        return;
    }
    if (type == 0x2E && walk.inComputer && index == 1) {
        // A folder the computer shows beside its drives (Desktop, Downloads, ...).
        const std::optional<FolderId> id = ItemId(item);
        if (!id) {
            walk.broken = true;
            return;
        }
        StartAt(walk, FolderOf(*id, kComputerFolders).value_or(*id), locateFolder);
        return;
    }
    if (index == 0 && (kind == 0x30 || type == 0x74)) {
        StartAt(walk, kDesktopFolder, locateFolder);  // a file or folder on the Desktop
        if (walk.broken) {
            return;
        }
    }
    if (kind == 0x20 && !walk.started) {
        // A drive, "C:\" in narrow text, when the item has its name.
        if ((type & 0x01) == 0) {
            walk.broken = true;
            return;
        }
        const std::string_view drive = item.NarrowZ(3);
        const bool letter = drive.size() >= 2 && ((drive[0] >= 'A' && drive[0] <= 'Z') || (drive[0] >= 'a' && drive[0] <= 'z'));
        if (!letter || drive[1] != ':') {
            walk.broken = true;
            return;
        }
        walk.started = true;
        walk.path = {std::string(drive.substr(0, 2)) + "\\", false};
        return;
    }
    if (kind == 0x40) {
        // A network place: the server or share, spelled in full ("\\server\share").
        const std::string_view location = item.NarrowZ(5);
        if (location.size() > 2 && location.substr(0, 2) == "\\\\") {
            walk.started = true;
            walk.path = {decodeAnsi(location), !utf8::IsAscii(location)};
        } else if (walk.started) {
            walk.broken = true;
        }
        return;
    }
    if (!walk.started) {
        walk.broken = true;
        return;
    }
    std::optional<LinkText> name;
    if (kind == 0x30) {
        name = FileEntryName(item, decodeAnsi);
    } else if (type == 0x74) {
        name = DelegateName(item, decodeAnsi);
    }
    if (!name || !IsFileName(name->text)) {
        walk.broken = true;
        return;
    }
    AppendName(walk, *name);
}

}  // namespace

std::optional<LinkText> ShellItemsPath(const ByteReader& list, const AnsiDecoder& decodeAnsi,
                                       const FolderLocator& locateFolder)
{
    // First the framing, which must be whole: item sizes that add up inside the
    // list and a terminal item of size 0.
    std::vector<ByteReader> items;
    std::size_t at = 0;
    for (;;) {
        const std::size_t size = list.U16(at);
        if (size == 0) {
            break;
        }
        if (size < 3) {
            throw FormatError(std::string(list.Damage()));
        }
        items.push_back(list.Sub(at, size, list.Damage()));
        at += size;
    }

    PathSoFar walk;
    for (std::size_t i = 0; i < items.size() && !walk.broken; ++i) {
        try {
            TakeItem(walk, ByteReader(items[i]), i, decodeAnsi, locateFolder);
        } catch (const FormatError&) {
            walk.broken = true;
        }
    }
    if (walk.broken || !walk.started) {
        return std::nullopt;
    }
    return walk.path;
}

}  // namespace formats::shelllink
