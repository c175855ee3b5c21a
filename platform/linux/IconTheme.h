// Looking up the image file an Icon= value of a desktop entry names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "linux/IconSearch.h"
#include "Image.h"

namespace platform {

// The picture in the file bytes, recognised by content: PNG, XPM, or a Windows
// icon or program. Nothing for other formats (SVG among them) or damage.
std::optional<image::Image> DecodePictureFile(std::span<const std::uint8_t> bytes);

// The icon for an Icon= value, 32x32: an absolute path is read as it is; a name
// (with or without .png / .xpm / .svg) is looked up in the hicolor theme of each
// theme folder, apps at 32x32 first, then the other sizes (larger ones first,
// nearest first, then smaller ones, nearest first) scaled, then in the pixmap
// folders, as it is or with a size in its file name ("tool_32x32.xpm", then 48,
// 64, 24 and 16). Nothing when no readable picture is found.
std::optional<image::Image> FindIconImage(const std::string& icon, const IconSearchFolders& folders);

}  // namespace platform
