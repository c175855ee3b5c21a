/*
 * Checks how Linux finds an icon for a path: from the contents of a Windows program or icon file,
 * or through the desktop entry whose Exec names the program, then the icon themes and pixmap
 * folders. The LinuxIcons fixture builds a small desktop in a temporary folder, and each of its
 * tests writes entries and one-colour pictures there before asking for icons. The colour that
 * comes back tells which file was chosen. Further tests cover the user's theme, the search folders
 * taken from environment variables, and the picture decoders given damaged or false data.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "IconFiles.h"
#include "TempDir.h"
#include "linux/IconSearch.h"
#include "linux/IconTheme.h"
#include "linux/IconThemeIndex.h"
#include "linux/PngDecoderLibpng.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFile;

// Pixels are 0xAARRGGBB. The alpha byte is FF in each of these, so the colours are opaque and can
// be compared exactly.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kYellow = 0xFFFFFF00;

// A PNG of one colour, written by libpng.
std::string SolidPng(int side, std::uint32_t argb)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < side * side; ++i) {
        // The packed colour is split into the R, G, B, A byte order that PNG_FORMAT_RGBA expects:
        // 0xFFFF0000 becomes FF 00 00 FF. Each cast keeps the low 8 bits.
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                 static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(side);
    png.height = static_cast<png_uint_32>(side);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and reports the size needed, and the second call
    // fills a buffer of that size. EXPECT is used because ASSERT cannot return from a function
    // that yields a value.
    EXPECT_NE(png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr), 0);
    std::string out(size, '\0');
    EXPECT_NE(png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr), 0);
    // The second call stores the number of bytes it wrote in size, so any surplus is cut off here.
    out.resize(size);
    return out;
}

std::uint32_t CentreOf(const std::shared_ptr<const image::Image>& icon)
{
    // A missing icon, or one that is not 32x32, gives a value unlike the four test colours.
    // Comparing the colour therefore checks presence and size as well.
    return icon && icon->width == 32 && icon->height == 32 ? icon->At(16, 16) : 0x12345678u;
}

// A small desktop: a data folder with applications, a hicolor theme and pixmaps,
// a user data folder in front of it, and a folder of programs.
class LinuxIcons : public testing::Test {
protected:
    LinuxIcons()
    {
        // The order is the priority: what stands in the user folder wins over the data folder.
        folders_.applications = {Str("user/applications"), Str("data/applications")};
        folders_.iconThemes = {Str("user/icons"), Str("data/icons")};
        folders_.pixmaps = {Str("data/pixmaps")};
        // The first folder on the search path does not exist, so finding a program also shows that
        // such a folder is passed over.
        folders_.searchPath = Str("missing-bin") + ":" + Str("bin");
        fs::create_directories(dir_.Path() / "user/applications");
        // Made up front because a test reads this folder's modification time before any entry has
        // been written into it.
        fs::create_directories(dir_.Path() / "data/applications");
    }

    [[nodiscard]] std::string Str(const std::string& relative) const { return (dir_.Path() / relative).string(); }

    std::string Program(const std::string& name)
    {
        const fs::path path = dir_.Path() / "bin" / name;
        // A script holds no icon, so whatever is found for it must come from a desktop entry.
        WriteFile(path, "#!/bin/sh\n");
        fs::permissions(path, fs::perms(0755));
        return path.string();
    }

    void Entry(const std::string& file, const std::string& exec, const std::string& icon, const std::string& extra = "")
    {
        // The values go in unescaped, so a caller that needs quotes in Exec writes them itself.
        // The extra text follows the Icon line and must consist of whole lines with their line
        // ends.
        WriteFile(dir_.Path() / file, "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\nIcon=" + icon + "\n" + extra);
    }

    testsupport::TempDir dir_;
    platform::IconSearchFolders folders_;
};

TEST_F(LinuxIcons, WindowsProgramsAndIconFilesAreKnownByContent)
{
    // The group resource (type 14) refers to the image resource (type 3) by its number, so the 1
    // in IconGroup must match the 1 of the image.
    WriteFile(dir_.Path() / "tool.exe",
              iconfiles::WritePe({{3, 1, {}, iconfiles::SolidBitmap(32, 8, kRed)},
                                  {14, 1, {}, iconfiles::IconGroup({{1, iconfiles::SolidBitmap(32, 8, kRed)}})}})
                  .bytes);
    WriteFile(dir_.Path() / "no extension", iconfiles::IcoFile({iconfiles::SolidBitmap(16, 24, kBlue), SolidPng(48, kGreen)}));
    WriteFile(dir_.Path() / "bare.exe", iconfiles::WritePe({}).bytes);
    // The MZ mark alone is not enough: the headers that should follow are absent, and the answer
    // must be no icon.
    WriteFile(dir_.Path() / "text.exe", "MZ but nothing more");
    auto icons = platform::MakeLinuxIconSource(folders_);
    EXPECT_EQ(CentreOf(icons->FirstIcon(Str("tool.exe"))), kRed);
    EXPECT_EQ(CentreOf(icons->FirstIcon(Str("no extension"))), kGreen);  // the PNG image, decoded and scaled
    EXPECT_EQ(icons->FirstIcon(Str("bare.exe")), nullptr);
    EXPECT_EQ(icons->FirstIcon(Str("text.exe")), nullptr);
    EXPECT_EQ(icons->FirstIcon(Str("missing.exe")), nullptr);
    // An empty path and a folder are answered with null, just as a missing file is.
    EXPECT_EQ(icons->FirstIcon(""), nullptr);
    EXPECT_EQ(icons->FirstIcon(dir_.Str()), nullptr);
}

TEST_F(LinuxIcons, LinuxProgramsTakeTheIconOfTheirDesktopEntry)
{
    const std::string editor = Program("editor");
    const std::string viewer = Program("viewer");
    const std::string player = Program("player");
    const std::string painter = Program("painter");
    const std::string plain = Program("plain");
    const std::string terminal = Program("terminal");
    Entry("data/applications/editor.desktop", "editor %F", "editor");
    // This entry differs from the first in three ways: it lies in a subfolder, its Exec is a
    // quoted full path with arguments, and its Icon carries a file extension.
    Entry("data/applications/sub/viewer.desktop", "\"" + viewer + "\" --new %U", "viewer.png");
    Entry("data/applications/player.desktop", "player", "player");
    Entry("data/applications/painter.desktop", "painter", Str("art/painter-icon.png"));
    // The dot belongs to the icon's name, so ".terminal" must not be dropped as if it were an
    // extension.
    Entry("data/applications/terminal.desktop", "terminal", "mini.terminal");
    // This entry and the next name an icon that does exist. A null result for "plain" therefore
    // means the entries were turned down, not that the picture was missing.
    Entry("data/applications/hidden.desktop", "plain", "editor", "Hidden=true\n");
    WriteFile(dir_.Path() / "data/applications/link.desktop", "[Desktop Entry]\nType=Link\nExec=plain\nIcon=editor\n");
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/editor.png", SolidPng(32, kRed));
    // Wanted is 32: 16 is too small, and of 48 and 64 the nearer one wins, so blue is expected.
    WriteFile(dir_.Path() / "data/icons/hicolor/16x16/apps/viewer.png", SolidPng(16, kYellow));
    WriteFile(dir_.Path() / "data/icons/hicolor/64x64/apps/viewer.png", SolidPng(64, kGreen));
    WriteFile(dir_.Path() / "data/icons/hicolor/48x48/apps/viewer.png", SolidPng(48, kBlue));
    WriteFile(dir_.Path() / "data/icons/hicolor/scalable/apps/player.svg", "<svg/>");
    // The XPM header says 2 wide, 1 high, 1 colour, 1 character per pixel. CentreOf accepts only
    // 32x32, so the picture must also be scaled up.
    WriteFile(dir_.Path() / "data/pixmaps/player.xpm",
              "/* XPM */\nstatic char *p[] = {\"2 1 1 1\", \". c #FFFF00\", \"..\"};\n");
    WriteFile(dir_.Path() / "art/painter-icon.png", SolidPng(32, kBlue));
    WriteFile(dir_.Path() / "data/pixmaps/mini.terminal_48x48.png", SolidPng(48, kGreen));
    WriteFile(dir_.Path() / "data/pixmaps/mini.terminal_32x32.png", SolidPng(32, kRed));

    auto icons = platform::MakeLinuxIconSource(folders_);
    EXPECT_EQ(CentreOf(icons->FirstIcon(editor)), kRed);  // bare Exec name found on the search path
    EXPECT_EQ(CentreOf(icons->FirstIcon("editor")), kRed);
    // The path is spelled in a roundabout way and must still match the same program.
    EXPECT_EQ(CentreOf(icons->FirstIcon(Str("bin/../bin/editor"))), kRed);
    EXPECT_EQ(CentreOf(icons->FirstIcon(viewer)), kBlue);   // nearest larger size, scaled
    EXPECT_EQ(CentreOf(icons->FirstIcon(player)), kYellow);  // SVG passed over, XPM from the pixmaps
    EXPECT_EQ(CentreOf(icons->FirstIcon(painter)), kBlue);   // an absolute Icon path
    EXPECT_EQ(CentreOf(icons->FirstIcon(terminal)), kRed);   // a pixmap with its size in the name
    EXPECT_EQ(icons->FirstIcon(plain), nullptr);             // only hidden and non-application entries
    EXPECT_EQ(icons->FirstIcon(Str("bin/unknown")), nullptr);
}

TEST_F(LinuxIcons, TheUserFolderComesFirstAndDamagedIconsGiveNone)
{
    const std::string editor = Program("editor");
    const std::string broken = Program("broken");
    // Both folders have an entry for the same program but with different icons, so the colour
    // shows which entry was used.
    Entry("user/applications/editor.desktop", editor, "user-editor");
    Entry("data/applications/editor.desktop", editor, "editor");
    Entry("data/applications/broken.desktop", broken, "broken");
    WriteFile(dir_.Path() / "user/icons/hicolor/32x32/apps/user-editor.png", SolidPng(32, kGreen));
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/editor.png", SolidPng(32, kRed));
    std::string damaged = SolidPng(32, kRed);
    // Half the file keeps a valid signature and header, so the damage shows only while the picture
    // is being decoded.
    damaged.resize(damaged.size() / 2);
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/broken.png", damaged);
    auto icons = platform::MakeLinuxIconSource(folders_);
    EXPECT_EQ(CentreOf(icons->FirstIcon(editor)), kGreen);
    EXPECT_EQ(icons->FirstIcon(broken), nullptr);
}

// Icons as the desktop shows them: the user's theme first, at any of its sizes,
// then the themes it inherits, then hicolor; a theme's folders come from its
// index.theme, and an inheritance loop ends.
TEST_F(LinuxIcons, TheUsersThemeAndWhatItInheritsComeBeforeHicolor)
{
    WriteFile(dir_.Path() / "data/icons/Leafy/index.theme",
              "[Icon Theme]\nName=Leafy\nInherits=Bark,hicolor\nDirectories=apps/48,apps/32,apps/scalable\n\n"
              "[apps/48]\nSize=48\n\n[apps/32]\nSize=32\n\n[apps/scalable]\nSize=64\nType=Scalable\nMinSize=16\nMaxSize=256\n");
    // Bark inherits Leafy, which inherits Bark: this is the loop that must end. Bark also lies in
    // the other theme folder, so a parent theme has to be looked for in each of them.
    WriteFile(dir_.Path() / "user/icons/Bark/index.theme",
              "[Icon Theme]\nName=Bark\nInherits=Leafy\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\n");
    WriteFile(dir_.Path() / "data/icons/Leafy/apps/32/editor.png", SolidPng(32, kRed));
    // No index.theme is written for hicolor here, so its usual size folders must be found without
    // one.
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/editor.png", SolidPng(32, kBlue));
    WriteFile(dir_.Path() / "data/icons/Leafy/apps/48/painter.png", SolidPng(48, kYellow));
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/painter.png", SolidPng(32, kBlue));
    WriteFile(dir_.Path() / "user/icons/Bark/48x48/apps/viewer.png", SolidPng(48, kGreen));
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/viewer.png", SolidPng(32, kBlue));
    WriteFile(dir_.Path() / "data/icons/hicolor/48x48/apps/terminal.png", SolidPng(48, kBlue));
    folders_.userTheme = "Leafy";
    const struct {
        const char* icon;
        std::uint32_t colour;
    } cases[] = {
        {"editor", kRed},       // the user's theme before hicolor
        {"painter", kYellow},   // the user's theme at another size before hicolor at 32
        {"viewer", kGreen},     // an inherited theme, from another theme folder
        {"terminal", kBlue},    // hicolor last
    };
    for (const auto& c : cases) {
        // Asks the theme search directly, without desktop entries or a source that keeps results.
        const auto icon = platform::FindIconImage(c.icon, folders_);
        ASSERT_TRUE(icon.has_value()) << c.icon;
        EXPECT_EQ(icon->At(16, 16), c.colour) << c.icon;
    }
    // Leafy leads to Bark, and Bark's way back to Leafy is dropped as already visited. Leafy names
    // hicolor as well, yet it appears once, at the end.
    EXPECT_EQ(platform::ThemeChain(std::string("Leafy"), folders_.iconThemes), (std::vector<std::string>{"Leafy", "Bark", "hicolor"}));
    EXPECT_EQ(platform::ThemeChain(std::nullopt, folders_.iconThemes), std::vector<std::string>{"hicolor"});
}

TEST(UserIconTheme, ComesFromTheDesktopsSettingsFiles)
{
    // The GTK 3 text puts a similar key, gtk-theme-name, first and has spaces around the equals
    // sign. The GTK 2 file has no group line and quotes its value. The Icons2 case shows that a
    // group name must match in full.
    const struct {
        const char* name;
        const char* file;
        const char* text;
        bool kde;
        std::optional<std::string> theme;
    } cases[] = {
        {"GTK 3", ".config/gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name = Leafy\n", false, "Leafy"},
        {"GTK 4", ".config/gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Leafy\n", false, "Leafy"},
        {"GTK 2", ".gtkrc-2.0", "gtk-icon-theme-name=\"Leafy\"\n", false, "Leafy"},
        {"KDE in a KDE session", ".config/kdeglobals", "[General]\nName=x\n\n[Icons]\nTheme=breeze\n", true, "breeze"},
        {"KDE's file elsewhere too", ".config/kdeglobals", "[Icons]\nTheme=breeze\n", false, "breeze"},
        {"a group of another name", ".config/kdeglobals", "[Icons2]\nTheme=breeze\n", true, std::nullopt},
        {"nothing", ".config/unrelated", "x=y\n", false, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new home for each case, so that no settings file of an earlier case can answer for a
        // later one.
        const testsupport::TempDir home;
        WriteFile(home.Path() / c.file, c.text);
        EXPECT_EQ(platform::UserIconTheme(home.Str() + "/.config", home.Str(), c.kde), c.theme) << c.name;
    }
}

TEST_F(LinuxIcons, ResultsAreKeptUntilTheApplicationFoldersChange)
{
    const std::string editor = Program("editor");
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/editor.png", SolidPng(32, kRed));
    auto icons = platform::MakeLinuxIconSource(folders_);
    // The picture is there but no entry leads to it. The second call repeats the question while
    // nothing has changed, so a kept "no icon" must give the same answer.
    EXPECT_EQ(icons->FirstIcon(editor), nullptr);
    EXPECT_EQ(icons->FirstIcon(editor), nullptr);

    // A new entry changes the folder's modification time (set ahead here, so a
    // coarse file system clock cannot hide the change).
    const fs::path applications = dir_.Path() / "data/applications";
    const auto before = fs::last_write_time(applications);
    Entry("data/applications/editor.desktop", "editor", "editor");
    // This must come after Entry, because creating the file sets the folder's time itself and
    // would overwrite the value.
    fs::last_write_time(applications, before + std::chrono::seconds(1));
    const auto first = icons->FirstIcon(editor);
    EXPECT_EQ(CentreOf(first), kRed);
    // This compares pointers, not pixels: equal means that the very same image object was handed
    // out again.
    EXPECT_EQ(icons->FirstIcon(editor), first);  // the same image, not read again

    // A replaced icon file is not noticed while the entries stay the same.
    WriteFile(dir_.Path() / "data/icons/hicolor/32x32/apps/editor.png", SolidPng(32, kBlue));
    EXPECT_EQ(icons->FirstIcon(editor), first);
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // The name is kept as a pointer and not copied, so it must outlive the object; the callers
    // here pass string literals.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied before the variable is changed, since setenv may make the text returned by
            // getenv invalid.
            old_ = old;
        }
        // Null removes the variable, while an empty string sets it to empty; the tests below need
        // both.
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable did not exist, so it is removed again instead of being
    // left empty. Objects in one scope are undone in reverse order.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(IconSearchFolders, ComeFromTheXdgVariables)
{
    using Folders = std::vector<std::string>;
    ScopedEnv home("HOME", "/h");
    ScopedEnv path("PATH", "/p1:/p2");
    {
        ScopedEnv dataHome("XDG_DATA_HOME", "/dh");
        // The empty part between the two colons must not become a folder: the lists below hold /d1
        // and /d2 and nothing between them.
        ScopedEnv dataDirs("XDG_DATA_DIRS", "/d1::/d2");
        const auto folders = platform::IconSearchFolders::FromEnvironment();
        EXPECT_EQ(folders.applications, (Folders{"/dh/applications", "/d1/applications", "/d2/applications"}));
        EXPECT_EQ(folders.iconThemes, (Folders{"/h/.icons", "/dh/icons", "/d1/icons", "/d2/icons"}));
        // The pixmaps come from the data folders alone; /dh adds nothing here.
        EXPECT_EQ(folders.pixmaps, (Folders{"/d1/pixmaps", "/d2/pixmaps"}));
        EXPECT_EQ(folders.searchPath, "/p1:/p2");
    }
    {
        ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
        // Empty counts as unset, so the defaults /usr/local/share and /usr/share apply. With
        // XDG_DATA_HOME removed, the user's folder falls back to .local/share under HOME.
        ScopedEnv dataDirs("XDG_DATA_DIRS", "");
        const auto folders = platform::IconSearchFolders::FromEnvironment();
        EXPECT_EQ(folders.applications,
                  (Folders{"/h/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}));
        EXPECT_EQ(folders.pixmaps, (Folders{"/usr/local/share/pixmaps", "/usr/share/pixmaps"}));
    }
}

TEST(IconSearchFolders, TheThemeTheDesktopPublishesComesBeforeTheSettingsFiles)
{
    const testsupport::TempDir home;
    WriteFile(home.Path() / ".config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Leafy\n");
    // The temporary string lasts until the end of this statement, which is enough because setenv
    // copies the value.
    ScopedEnv homeVariable("HOME", home.Str().c_str());
    // Cleared so that the settings are looked for in .config under the temporary home, whatever
    // the session running the tests has set. The desktop name is cleared for the same reason.
    ScopedEnv configHome("XDG_CONFIG_HOME", nullptr);
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    const struct {
        std::optional<std::string> published;
        std::optional<std::string> theme;
    } cases[] = {
        {"Published", "Published"},
        {"", "Leafy"},  // a manager that publishes an empty name names none
        {std::nullopt, "Leafy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IconSearchFolders::FromEnvironment(c.published).userTheme, c.theme) << c.published.value_or("(none)");
    }
}

TEST(PictureFiles, DecodesByContentAndPassesOverOthers)
{
    const std::string png = SolidPng(8, kRed);
    // The span points into the string and owns nothing. The temporaries made from literals below
    // live until the call has returned, so they may be passed this way.
    const auto asBytes = [](const std::string& s) { return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
    const auto image = platform::DecodePictureFile(asBytes(png));
    ASSERT_TRUE(image.has_value());
    // The picture keeps its own size of 8; the scaling to 32 seen in the other tests is not done
    // by this function.
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->At(7, 7), kRed);
    EXPECT_FALSE(platform::DecodePictureFile(asBytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")).has_value());
    // The signature and the IHDR chunk take 33 bytes, so 30 bytes end inside the header.
    EXPECT_FALSE(platform::DecodePictureFile(asBytes(png.substr(0, 30))).has_value());
    EXPECT_FALSE(platform::DecodePictureFile({}).has_value());
}

// A chunk inserted after the signature and IHDR: its length field as given,
// followed by `data`.
std::string WithChunk(std::string png, std::uint32_t length, const std::string& type, const std::string& data)
{
    std::string chunk;
    // PNG stores lengths with the highest byte first: 0x7FFFFFF0 is written as 7F FF FF F0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>((length >> shift) & 0xFFu);
    }
    // The checksum is four zero bytes and is not computed. libpng tolerates a wrong one in an
    // optional chunk such as tEXt, so the picture can still be decoded.
    chunk += type + data + std::string(4, '\0');
    // The signature is 8 bytes and IHDR 25: 4 for the length, 4 for the type, 13 of data and 4 for
    // the checksum. The new chunk therefore starts at offset 33.
    png.insert(8 + 25, chunk);
    return png;
}

// Length fields are checked against the bytes that remain before libpng reads
// the file, so none can make it allocate what the file does not hold.
TEST(PngDecoder, ChunksClaimingMoreThanTheFileHoldsAreRefused)
{
    const std::string good = SolidPng(8, kRed);
    // A tEXt chunk holds a keyword, a zero byte and the text, here 7 + 1 + 12 = 20 bytes. The zero
    // is added as a string of its own because inside a literal it would end the text.
    const std::string text = "Comment" + std::string(1, '\0') + "made by hand";
    // The same 20 bytes of text are refused or accepted by the length claimed for them. The file
    // without its end chunk loses the last 12 bytes: length, type and checksum, with no data. In
    // the last case GIF89a replaces the first 6 bytes of the signature.
    const struct {
        const char* name;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"as written", good, true},
        {"with a text chunk of its true length", WithChunk(good, static_cast<std::uint32_t>(text.size()), "tEXt", text), true},
        {"a text chunk claiming 2 GB", WithChunk(good, 0x7FFFFFF0u, "tEXt", text), false},
        {"a text chunk claiming past the format's limit", WithChunk(good, 0xFFFFFFF0u, "tEXt", text), false},
        {"a private chunk one byte longer than the file", WithChunk(good, static_cast<std::uint32_t>(good.size()), "prVt", ""), false},
        {"cut before its end chunk", good.substr(0, good.size() - 12), false},
        {"no signature", "GIF89a" + good.substr(6), false},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        const auto image = platform::DecodePngWithLibpng(bytes);
        EXPECT_EQ(image.has_value(), c.decodes) << c.name;
        if (image) {
            // An accepted extra chunk must leave the picture itself unchanged.
            EXPECT_EQ(image->At(3, 3), kRed) << c.name;
        }
    }
}

}  // namespace
