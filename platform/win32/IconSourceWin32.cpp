#include <windows.h>
// The headers below need windows.h first.
#include <shellapi.h>

#include <vector>

#include "RegularFile.h"
#include "win32/Handles.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

// The bitmap's pixels as top-down 32-bit rows.
std::vector<std::uint32_t> ReadPixels(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == 0) {
        pixels.clear();
    }
    return pixels;
}

// The icon as an image: its own alpha when it has one, else the AND mask
// (black = drawn) gives full or no alpha.
std::shared_ptr<const image::Image> ToImage(HICON icon)
{
    ICONINFO parts{};
    if (!::GetIconInfo(icon, &parts)) {
        return nullptr;
    }
    const UniqueBitmap colour(parts.hbmColor);
    const UniqueBitmap mask(parts.hbmMask);
    if (!colour) {
        return nullptr;  // a monochrome icon: not worth showing
    }
    BITMAP size{};
    ::GetObjectW(colour.Get(), sizeof size, &size);
    const int width = size.bmWidth;
    const int height = size.bmHeight;
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const WindowDc screen(nullptr);
    std::vector<std::uint32_t> pixels = ReadPixels(screen.Get(), colour.Get(), width, height);
    if (pixels.empty()) {
        return nullptr;
    }
    bool hasAlpha = false;
    for (std::uint32_t p : pixels) {
        hasAlpha = hasAlpha || (p >> 24) != 0;
    }
    if (!hasAlpha) {
        const std::vector<std::uint32_t> andMask =
            mask ? ReadPixels(screen.Get(), mask.Get(), width, height) : std::vector<std::uint32_t>();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const bool drawn = andMask.empty() || (andMask[i] & 0x00FFFFFFu) == 0;
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | (drawn ? 0xFF000000u : 0u);
        }
    }
    auto image = std::make_shared<image::Image>();
    image->width = width;
    image->height = height;
    image->argb = std::move(pixels);
    return image;
}

class ShellIconSource final : public IconSource {
public:
    std::shared_ptr<const image::Image> FirstIcon(const std::string& path) override
    {
        if (path.empty()) {
            return nullptr;
        }
        if (ReadRegularFileRange(path, 0, 0).fault == ReadFault::NotAFile) {
            return nullptr;  // a device (CON, NUL, a pipe) or a folder: nothing the shell should open
        }
        const std::wstring wide = Widen(path);
        // At the design size of 32 pixels, whatever the screen's scale (ExtractIconW
        // gives the system's icon size, 48 at 144 dpi): the picture boxes enlarge it.
        HICON first = nullptr;
        UINT id = 0;
        if (::PrivateExtractIconsW(wide.c_str(), 0, 32, 32, &first, &id, 1, 0) != 1 || first == nullptr) {
            first = ::ExtractIconW(::GetModuleHandleW(nullptr), wide.c_str(), 0);
        }
        const UniqueIcon icon(first);
        if (!icon) {
            return nullptr;
        }
        return ToImage(icon.Get());
    }
};

}  // namespace

std::unique_ptr<IconSource> MakeShellIconSource() { return std::make_unique<ShellIconSource>(); }

}  // namespace platform::win32
