// Looking up the image file an Icon= value of a desktop entry names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "linux/IconSearch.h"
#include "IconReader.h"
#include "Image.h"

namespace platform {

// Decodes the bytes of a picture file (PNG, XPM, SVG drawn at 32 pixels, or
// whatever else it reads); nothing when it cannot. The Qt build reads them with
// Qt's image readers; without one, libpng and the program's XPM reader serve.
using PictureDecoder = std::function<std::optional<image::Image>(std::span<const std::uint8_t>)>;

// How the images stored as PNG inside Windows icons and programs are decoded:
// through `decode` once their chunks are checked, else with libpng.
formats::PngDecoder IconPngDecoder(const PictureDecoder& decode);

// The picture in the file bytes, recognised by content: a Windows icon or
// program by the program's own reader (its PNG images through `decode`), every
// other file through `decode`; without one, PNG and XPM only. Nothing for
// other formats or damage.
std::optional<image::Image> DecodePictureFile(std::span<const std::uint8_t> bytes, const PictureDecoder& decode = {});

// The icon for an Icon= value, 32x32: an absolute path is read as it is; a name
// (with or without .png / .xpm / .svg) is looked up as the desktop does: in the
// user's theme, the themes it inherits, then hicolor (ThemeChain), each in its
// folders for 32 pixels first, then larger ones nearest first, then smaller
// ones (ThemeFolders), scaled; then in the pixmap folders, as it is or with a
// size in its file name ("tool_32x32.xpm", then 48, 64, 24 and 16). In each
// folder a name.png, name.svg, then name.xpm is read through `decode`
// (DecodePictureFile). Nothing when no readable picture is found.
std::optional<image::Image> FindIconImage(const std::string& icon, const IconSearchFolders& folders, const PictureDecoder& decode = {});

}  // namespace platform
