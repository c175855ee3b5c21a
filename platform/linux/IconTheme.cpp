/*
 * Turns an icon name or path into a picture of icon size. FindIconImage walks the candidate places
 * in order of preference and hands candidate paths to LoadPicture, which reads the file, lets
 * DecodePictureFile choose a decoder by content, and scales the result. A candidate that cannot be
 * read or decoded yields nothing and the walk goes on, so the first picture that decodes ends it.
 * No result is kept between calls: a lookup by name reads the theme indexes again.
 */
#include "linux/IconTheme.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "linux/FileBytes.h"
#include "linux/IconThemeIndex.h"
#include "linux/PngDecoderLibpng.h"
#include "ImageScaling.h"
#include "IconReader.h"
#include "PngChunks.h"
#include "XpmImage.h"

namespace platform {
namespace {

constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Both sides are compared as unsigned bytes: where char is signed, the signature's 0x89 would be
// -119 and never equal the file's 137. The size test comes first because std::equal checks no
// bound on `bytes`.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

image::Image ToIconSize(image::Image image)
{
    if (image.width == formats::kIconSide && image.height == formats::kIconSide) {
        return image;
    }
    return formats::ScaleImage(image, formats::kIconSide, formats::kIconSide);
}

std::optional<image::Image> LoadPicture(const std::string& path, const PictureDecoder& decode)
{
    const auto bytes = ReadFileBytes(path, kMaxPictureBytes);
    if (!bytes) {
        return std::nullopt;
    }
    auto image = DecodePictureFile(*bytes, decode);
    if (!image) {
        return std::nullopt;
    }
    return ToIconSize(std::move(*image));
}

// Takes off one extension, case-sensitively: "tool.png" gives "tool", "tool.svg.png" gives
// "tool.svg", and a bare ".png" stays whole, so a non-empty name never becomes empty.
std::string WithoutImageExtension(const std::string& name)
{
    for (std::string_view extension : {".png", ".xpm", ".svg"}) {
        if (name.size() > extension.size() && name.ends_with(extension)) {
            return name.substr(0, name.size() - extension.size());
        }
    }
    return name;
}

std::optional<image::Image> FirstPicture(const std::string& folder, const std::string& name, const PictureDecoder& decode)
{
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        // A file that is there but does not decode does not end the search: without a `decode`,
        // SVG text in name.svg gives nothing and name.xpm is tried next.
        if (auto image = LoadPicture(folder + "/" + name + extension, decode)) {
            return image;
        }
    }
    return std::nullopt;
}

}  // namespace

formats::PngDecoder IconPngDecoder(const PictureDecoder& decode)
{
    // Captured by copy, so the returned decoder does not depend on the caller's `decode` staying
    // alive.
    return [decode](std::span<const std::uint8_t> png) -> std::optional<image::Image> {
        if (!decode) {
            return DecodePngWithLibpng(png);
        }
        // Only this branch checks the chunks, as DecodePngWithLibpng does so itself.
        return formats::PngChunksFit(png) ? decode(png) : std::nullopt;
    };
}

std::optional<image::Image> DecodePictureFile(std::span<const std::uint8_t> bytes, const PictureDecoder& decode)
{
    if (formats::DetectIconFile(bytes) != formats::IconFileKind::None) {
        return formats::ReadFirstIcon(bytes, IconPngDecoder(decode));
    }
    if (StartsWith(bytes, kPngSignature) && !formats::PngChunksFit(bytes)) {
        return std::nullopt;  // a length field claiming more than the file holds
    }
    if (decode) {
        return decode(bytes);
    }
    if (StartsWith(bytes, kPngSignature)) {
        return DecodePngWithLibpng(bytes);
    }
    if (StartsWith(bytes, "/* XPM */")) {
        return formats::DecodeXpm(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return std::nullopt;
}

std::optional<image::Image> FindIconImage(const std::string& icon, const IconSearchFolders& folders, const PictureDecoder& decode)
{
    if (icon.empty()) {
        return std::nullopt;
    }
    if (icon.front() == '/') {
        return LoadPicture(icon, decode);
    }
    if (icon.find('/') != std::string::npos) {
        return std::nullopt;  // relative paths are not names of a theme
    }
    const std::string name = WithoutImageExtension(icon);
    for (const std::string& theme : ThemeChain(folders.userTheme, folders.iconThemes)) {
        // The theme outranks the size: a 16-pixel icon in the user's theme, scaled up, wins over
        // an exact 32-pixel one in an inherited theme.
        for (const ThemeFolder& folder : ThemeFolders(theme, folders.iconThemes)) {
            if (auto image = FirstPicture(folder.path, name, decode)) {
                return image;
            }
        }
    }
    for (const std::string& pixmaps : folders.pixmaps) {
        if (name != icon) {  // the value named a file: that one first
            if (auto image = LoadPicture(pixmaps + "/" + icon, decode)) {
                return image;
            }
        }
        // Loose icons often carry their size in the name, as in "tool_32x32.xpm".
        for (const char* size : {"", "_32x32", "_48x48", "_64x64", "_24x24", "_16x16"}) {
            // With the empty suffix first, "tool" tries tool.png, tool.svg and tool.xpm before
            // tool_32x32.png. One folder goes through all its suffixes before the next folder is
            // looked at.
            if (auto image = FirstPicture(pixmaps, name + size, decode)) {
                return image;
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform
