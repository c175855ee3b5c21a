/*
 * Holds an off-screen 32-bit bitmap that GDI draws text into and that the code also reads and
 * writes directly as an array of pixels. Its base is the back colour with the picture over it at
 * the top left; text and icons go straight on top, with no layer of their own. SetPicture()
 * therefore finds the drawing by comparing with the old base, while Clear() goes back to the base
 * alone. GDI may queue its work, so GdiFlush() comes before direct access to the pixels.
 */
#include "win32/DrawingSurface.h"

#include <algorithm>
#include <vector>

namespace platform::win32 {

namespace {
// Gives 0x00RRGGBB, the layout of the bitmap's pixels: {255, 128, 0} becomes 0xFF8000. A COLORREF
// has red in the lowest byte instead.
std::uint32_t Pack(image::Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

// Where pixel (x, y) is in a top-down buffer rows `width` pixels wide; all three are not negative.
std::size_t PixelIndex(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The index just past the last row: 4 by 3 pixels give 3 * 4 + 0 = 12.
std::size_t PixelCount(int width, int height) { return PixelIndex(0, height, width); }
}  // namespace

DrawingSurface::DrawingSurface(int width, int height, image::Rgb back) : back_(back), dc_(::CreateCompatibleDC(nullptr))
{
    Allocate(width, height);
    Clear();
}

DrawingSurface::~DrawingSurface()
{
    if (original_ != nullptr) {
        ::SelectObject(dc_.Get(), original_);  // the bitmap can be deleted only when no DC holds it
    }
}

void DrawingSurface::Allocate(int width, int height)
{
    // A bitmap cannot have a side of zero, so an empty box still gets one pixel.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) {
        return;  // out of GDI memory: the box keeps its old surface
    }
    // The old bitmap has to leave the DC before bitmap_ lets go of it below. This also makes the
    // next SelectObject() return the DC's first bitmap again, which the destructor puts back.
    if (original_ != nullptr) {
        ::SelectObject(dc_.Get(), original_);
    }
    original_ = ::SelectObject(dc_.Get(), bitmap.Get());
    bitmap_ = std::move(bitmap);
    pixels_ = static_cast<std::uint32_t*>(bits);
}

void DrawingSurface::FillBase(std::uint32_t* pixels) const
{
    std::fill(pixels, pixels + PixelCount(width_, height_), Pack(back_));
    // A larger picture is cut off at the surface's edge; a smaller one leaves the back colour
    // around it. Its alpha is dropped, not blended.
    const int w = std::min(width_, picture_.width);
    const int h = std::min(height_, picture_.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels[PixelIndex(x, y, width_)] = picture_.At(x, y) & 0x00FFFFFFu;
        }
    }
}

void DrawingSurface::SetPicture(const image::Image& picture, int width, int height)
{
    // The drawing is what differs from the old back colour and picture.
    std::vector<std::uint32_t> drawing;
    std::vector<std::uint32_t> oldBase;
    const int oldWidth = width_;
    const int oldHeight = height_;
    // Both copies must be made before picture_ changes and Allocate() replaces the buffer. With
    // nothing drawn they stay empty and the loop at the end does not run.
    if (drawn_ && pixels_ != nullptr) {
        drawing.assign(pixels_, pixels_ + PixelCount(width_, height_));
        oldBase.resize(drawing.size());
        FillBase(oldBase.data());
    }
    picture_ = picture;
    if (width != width_ || height != height_) {
        ::GdiFlush();
        Allocate(width, height);
    }
    if (pixels_ == nullptr) {
        return;
    }
    ::GdiFlush();
    FillBase(pixels_);
    for (int y = 0; y < std::min(oldHeight, height_) && !drawing.empty(); ++y) {
        for (int x = 0; x < std::min(oldWidth, width_); ++x) {
            const std::size_t from = PixelIndex(x, y, oldWidth);
            // Only pixels that differ from the old base are carried over. A drawn pixel of the
            // very same colour counts as base and takes the new one.
            if (drawing[from] != oldBase[from]) {
                pixels_[PixelIndex(x, y, width_)] = drawing[from];
            }
        }
    }
}

void DrawingSurface::Clear()
{
    if (pixels_ == nullptr) {
        return;
    }
    ::GdiFlush();
    FillBase(pixels_);
    drawn_ = false;
}

void DrawingSurface::DrawText(int x, int y, const std::wstring& text, HFONT font, COLORREF colour)
{
    if (!bitmap_) {
        return;
    }
    const SelectedObject selected(dc_.Get(), font);
    ::SetBkMode(dc_.Get(), TRANSPARENT);
    ::SetTextColor(dc_.Get(), colour);
    ::SetTextAlign(dc_.Get(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
    ::TextOutW(dc_.Get(), x, y, text.c_str(), static_cast<int>(text.size()));
    ::GdiFlush();
    drawn_ = true;
}

void DrawingSurface::DrawImage(int x, int y, const image::Image& image)
{
    if (pixels_ == nullptr) {
        return;
    }
    ::GdiFlush();
    for (int row = 0; row < image.height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height_) {
            continue;
        }
        for (int col = 0; col < image.width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= width_) {
                continue;
            }
            const std::uint32_t src = image.At(col, row);
            const std::uint32_t alpha = src >> 24;
            std::uint32_t& dst = pixels_[PixelIndex(tx, ty, width_)];
            if (alpha == 255) {
                dst = src & 0x00FFFFFFu;
            } else if (alpha != 0) {
                std::uint32_t out = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t s = (src >> shift) & 0xFF;
                    const std::uint32_t d = (dst >> shift) & 0xFF;
                    // Adding 127 rounds to the nearest value. With s = 200, alpha = 128 and d =
                    // 100 this is (25600 + 12700 + 127) / 255 = 150.
                    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
                }
                dst = out;
            }
        }
    }
    drawn_ = true;
}

void DrawingSurface::PaintTo(HDC dest, const RECT& area) const
{
    // The area has the same coordinates in the surface and in dest, so a repaint can copy just the
    // part it needs.
    if (!bitmap_) {
        return;
    }
    ::BitBlt(dest, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_.Get(), area.left, area.top,
             SRCCOPY);
}

std::uint32_t DrawingSurface::PixelAt(int x, int y) const
{
    if (pixels_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    ::GdiFlush();
    return pixels_[PixelIndex(x, y, width_)] & 0x00FFFFFFu;
}

}  // namespace platform::win32
