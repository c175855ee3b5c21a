#include "linux/IconTheme.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "linux/FileBytes.h"
#include "linux/PngDecoderLibpng.h"
#include "ImageScaling.h"
#include "IconReader.h"
#include "XpmImage.h"

namespace platform {
namespace {

constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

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

std::optional<image::Image> LoadPicture(const std::string& path)
{
    const auto bytes = ReadFileBytes(path, kMaxPictureBytes);
    if (!bytes) {
        return std::nullopt;
    }
    auto image = DecodePictureFile(*bytes);
    if (!image) {
        return std::nullopt;
    }
    return ToIconSize(std::move(*image));
}

// The side of a theme size folder: "48x48" and "48x48@2" give 48; others nothing.
std::optional<int> FolderSide(std::string_view name)
{
    int width = 0;
    int height = 0;
    const char* end = name.data() + name.size();
    auto [afterWidth, e1] = std::from_chars(name.data(), end, width);
    if (e1 != std::errc() || afterWidth == end || *afterWidth != 'x') {
        return std::nullopt;
    }
    auto [afterHeight, e2] = std::from_chars(afterWidth + 1, end, height);
    if (e2 != std::errc() || width != height || width <= 0 || (afterHeight != end && *afterHeight != '@')) {
        return std::nullopt;
    }
    return width;
}

// The size folders of the hicolor themes other than 32x32, best first.
std::vector<std::string> OtherSizeFolders(const IconSearchFolders& folders)
{
    struct SizeFolder {
        int side;
        std::size_t order;
        std::string path;
    };
    std::vector<SizeFolder> found;
    for (const std::string& themes : folders.iconThemes) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(themes) / "hicolor", error)) {
            const auto side = FolderSide(entry.path().filename().string());
            if (side && *side != formats::kIconSide) {
                found.push_back({*side, found.size(), entry.path().string()});
            }
        }
    }
    const auto rank = [](int side) { return side > formats::kIconSide ? std::pair{0, side} : std::pair{1, -side}; };
    std::stable_sort(found.begin(), found.end(), [&](const SizeFolder& a, const SizeFolder& b) { return rank(a.side) < rank(b.side); });
    std::vector<std::string> paths;
    for (SizeFolder& folder : found) {
        paths.push_back(std::move(folder.path));
    }
    return paths;
}

std::string WithoutImageExtension(const std::string& name)
{
    for (std::string_view extension : {".png", ".xpm", ".svg"}) {
        if (name.size() > extension.size() && name.ends_with(extension)) {
            return name.substr(0, name.size() - extension.size());
        }
    }
    return name;
}

std::optional<image::Image> FirstPicture(const std::string& folder, const std::string& name)
{
    for (const char* extension : {".png", ".xpm"}) {
        if (auto image = LoadPicture(folder + "/" + name + extension)) {
            return image;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<image::Image> DecodePictureFile(std::span<const std::uint8_t> bytes)
{
    if (StartsWith(bytes, kPngSignature)) {
        return DecodePngWithLibpng(bytes);
    }
    if (StartsWith(bytes, "/* XPM */")) {
        return formats::DecodeXpm(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    if (formats::DetectIconFile(bytes) != formats::IconFileKind::None) {
        return formats::ReadFirstIcon(bytes, [](std::span<const std::uint8_t> png) { return DecodePngWithLibpng(png); });
    }
    return std::nullopt;
}

std::optional<image::Image> FindIconImage(const std::string& icon, const IconSearchFolders& folders)
{
    if (icon.empty()) {
        return std::nullopt;
    }
    if (icon.front() == '/') {
        return LoadPicture(icon);
    }
    if (icon.find('/') != std::string::npos) {
        return std::nullopt;  // relative paths are not names of a theme
    }
    const std::string name = WithoutImageExtension(icon);
    for (const std::string& themes : folders.iconThemes) {
        if (auto image = FirstPicture(themes + "/hicolor/32x32/apps", name)) {
            return image;
        }
    }
    for (const std::string& sizeFolder : OtherSizeFolders(folders)) {
        if (auto image = FirstPicture(sizeFolder + "/apps", name)) {
            return image;
        }
    }
    for (const std::string& pixmaps : folders.pixmaps) {
        if (name != icon) {  // the value named a file: that one first
            if (auto image = LoadPicture(pixmaps + "/" + icon)) {
                return image;
            }
        }
        // Loose icons often carry their size in the name, as in "tool_32x32.xpm".
        for (const char* size : {"", "_32x32", "_48x48", "_64x64", "_24x24", "_16x16"}) {
            if (auto image = FirstPicture(pixmaps, name + size)) {
                return image;
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform
