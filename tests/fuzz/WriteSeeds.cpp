// Writes the starting inputs of one fuzz target into a folder: small valid files
// of the kind the target reads, made by the same writers as the tests use.
//   write_fuzz_seeds shell_link|desktop_entry|shortcut_file|icon|bmp|list_file|xsettings FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "IconFiles.h"
#include "ShellLinkWriter.h"
#include "XSettingsWriter.h"

namespace {

using Seeds = std::vector<std::string>;

// Builds four links that differ in where the target is found: an item list with link info, link
// info alone, a network share, and narrow strings with an item list. Each finished file is kept as
// a string of raw bytes.
Seeds ShellLinkSeeds()
{
    using namespace linktest;
    Seeds seeds;
    LinkParts local;
    local.items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("PROGRA~1", "Program Files"),
                                     FileEntry("APP~1.EXE", "アプリ.exe", false)};
    local.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Program Files\\App.exe")};
    local.workingDirectory = "C:\\Program Files";
    local.arguments = "--start";
    local.extraBlocks = {EnvironmentBlock("%ProgramFiles%\\App.exe", "%ProgramFiles%\\アプリ.exe"),
                         OtherBlock(0xA0000003, 88)};
    seeds.push_back(WriteLink(local).bytes);

    // With no item list, the path can come only from the link info. The Unicode halves join to
    // C:\ユーザー\メモ.txt and the narrow ones to C:\x, so the two readings stay distinguishable.
    LinkParts unicodeInfo;
    unicodeInfo.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\"),
                                        .commonPathSuffix = Bytes("x"),
                                        .localBasePathUnicode = Wide("C:\\ユーザー\\"),
                                        .commonPathSuffixUnicode = Wide("メモ.txt")};
    seeds.push_back(WriteLink(unicodeInfo).bytes);

    LinkParts network;
    network.items = std::vector<Bytes>{NetworkPlace("\\\\server\\share"), FileEntry("DOCS", "Docs")};
    // No local base path is set here; the share name and the suffix Docs are what the link info
    // offers.
    network.linkInfo = LinkInfoParts{.commonPathSuffix = Bytes("Docs"),
                                    .netName = Bytes("\\\\server\\share"),
                                    .deviceName = Bytes("Z:"),
                                    .netNameUnicode = Wide("\\\\server\\share")};
    seeds.push_back(WriteLink(network).bytes);

    LinkParts ansi;
    ansi.unicodeStrings = false;
    ansi.items = std::vector<Bytes>{UsersRoot(), FileEntry("DESKTOP", "", true, 3)};
    // These bytes are not valid UTF-8, so the text must go through the reader's narrow decoder.
    ansi.name = Bytes("\x83\x81\x83\x82", 4);
    ansi.iconLocation = Bytes("C:\\Windows\\notepad.exe");
    ansi.extraBlocks = {EnvironmentBlock("%windir%\\notepad.exe", "")};
    seeds.push_back(WriteLink(ansi).bytes);
    return seeds;
}

// The second entry combines CRLF line ends, a comment before the first group, escaped quotes in
// Exec and a later group with its own Exec. The doubled backslashes leave single ones in the file,
// so \s and \n in the third Name reach the reader as escapes.
Seeds DesktopEntrySeeds()
{
    return {
        "[Desktop Entry]\nType=Application\nName=Editor\nName[ja]=エディタ\nExec=gedit %U\nIcon=gedit\n",
        "# comment\r\n[Desktop Entry]\r\nExec=\"/opt/my app/run\" --flag \"a \\\"b\\\"\" %f %%\r\n"
        "[Desktop Action New]\r\nExec=other\r\n",
        "[Desktop Entry]\nType=Link\nURL=https://example.org/\nName=Site\\sname\\n\n",
    };
}

// Either kind of shortcut file the Linux reader takes, narrow link text in Shift_JIS.
Seeds ShortcutFileSeeds()
{
    Seeds seeds = DesktopEntrySeeds();
    linktest::LinkParts narrow;
    narrow.unicodeStrings = false;
    narrow.linkInfo = linktest::LinkInfoParts{.localBasePath = linktest::Bytes("C:\\\x83\x81\x83\x82\\\x92\xA0.exe")};
    narrow.arguments = linktest::Bytes("\x83\x81");
    seeds.push_back(linktest::WriteLink(narrow).bytes);
    return seeds;
}

Seeds IconSeeds()
{
    // The value changes at x = 16: a 32-pixel row holds both values, while a 16-pixel row (x from
    // 0 to 15) holds just the first.
    const auto half = [](int x, int) { return x < 16 ? 0xFFFF0000u : 0x800000FFu; };
    const iconfiles::Bytes icon32 = iconfiles::Bitmap(32, 32, 32, half);
    const iconfiles::Bytes icon16 = iconfiles::Bitmap(16, 16, 4, half);
    // Type 3 is a single icon image and type 14 an icon group. The group refers to its images by
    // ID, so 1 and 2 there must match the IDs of the two type 3 resources.
    std::vector<iconfiles::Resource> resources{{3, 1, {}, icon32}, {3, 2, {}, icon16},
                                               {14, 1, {}, iconfiles::IconGroup({{1, icon32}, {2, icon16}})}};
    return {iconfiles::IcoFile({icon16, icon32}), iconfiles::WritePe(resources).bytes,
            iconfiles::WritePe(resources, true).bytes};
}

Seeds BmpSeeds()
{
    Seeds seeds;
    for (int bits : {1, 4, 8, 24, 32}) {
        picturetest::BmpLayout layout;
        layout.bitsPerPixel = bits;
        // BMP rows are padded to four bytes, and a width of 5 exercises that: 8 bits give 5 bytes
        // padded to 8, 24 bits give 15 padded to 16, and 32 bits give 20 with no padding.
        layout.width = 5;
        layout.height = 3;
        // Just the 8-bit picture is stored top-down, so the set covers both row orders.
        layout.topDown = bits == 8;
        const std::vector<std::uint8_t> bytes = picturetest::Build(layout);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

Seeds ListFileSeeds()
{
    // The byte-order mark is a separate literal because a hex escape takes every hex digit after
    // it, and the C of C: would be one. In the last list 0x5C is also the second byte of two
    // characters, so a byte-wise search for backslashes would split them.
    return {"C:\\Windows\\notepad.exe\r\n/usr/bin/xterm\r\n\"/opt/my app/run\" -x\r\n",
            "/usr/bin/xclock\n\xe3\x83\xa1\xe3\x83\xa2\nlast line without end", "\r\n\r\n\n\r",
            // Notepad's UTF-8 with its byte-order mark (C:\ツ\a.exe); a list from Japanese Windows
            // (C:\ソ\表示.exe).
            "\xEF\xBB\xBF" "C:\\\xe3\x83\x84\\a.exe\r\n", "C:\\\x83\x5C\\\x95\x5C\x8E\xA6.exe\r\nb.exe"};
}

// A desktop's settings in both byte orders, every type and padding among them.
Seeds XSettingsSeeds()
{
    Seeds seeds;
    for (const bool bigEndian : {false, true}) {
        xsettingstest::Writer writer(bigEndian);
        // The lengths vary the padding to four bytes: the 19-byte first name needs 1 byte,
        // Gtk/Color (9) needs 3 and Xft/RGBA (8) none. Net/IconThemeName is the setting the fuzz
        // target looks up.
        writer.Integer("Net/DoubleClickTime", 400)
            .Colour("Gtk/Color", 0xFFFF, 0x8000, 0, 0xFFFF)
            .Text("Xft/RGBA", "rgb")
            .Text("Net/IconThemeName", "Papirus-Dark");
        seeds.push_back(writer.Bytes());
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    // The map holds functions, not seeds, so only the chosen kind is built. Its keys must stay in
    // step with the usage text.
    const std::map<std::string, std::function<Seeds()>> kinds = {
        {"shell_link", ShellLinkSeeds}, {"desktop_entry", DesktopEntrySeeds}, {"shortcut_file", ShortcutFileSeeds},
        {"icon", IconSeeds},            {"bmp", BmpSeeds},                    {"list_file", ListFileSeeds},
        {"xsettings", XSettingsSeeds},
    };
    // The count is tested first, so argv[1] is not looked up when it is absent.
    if (argc != 3 || !kinds.contains(argv[1])) {
        std::fprintf(stderr, "usage: %s shell_link|desktop_entry|shortcut_file|icon|bmp|list_file|xsettings FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    int n = 0;
    // Files are numbered from seed-0 in list order, so a rerun overwrites the same names but
    // leaves any higher-numbered file in place.
    for (const std::string& seed : kinds.at(argv[1])()) {
        std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
        // Writing by size in binary mode keeps zero bytes and line ends exactly as built.
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
