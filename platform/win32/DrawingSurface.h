// The persistent drawing of a picture box: a 32-bit memory bitmap holding the
// back colour, the picture over it and what was drawn since the last clear.
#pragma once

#include <windows.h>

#include <string>

#include "Image.h"
#include "win32/Handles.h"

namespace platform::win32 {

class DrawingSurface {
public:
    DrawingSurface(int width, int height, image::Rgb back);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

    // A new picture (drawn at the top-left) and, when the size changes, a new size.
    // What was drawn since the last clear stays where it was.
    void SetPicture(const image::Image& picture, int width, int height);
    // Back colour and picture only.
    void Clear();
    // Text in the font and colour with its top-left at (x, y), background left as is.
    void DrawText(int x, int y, const std::wstring& text, HFONT font, COLORREF colour);
    // The image blended over what is there by its alpha.
    void DrawImage(int x, int y, const image::Image& image);

    // Copies the area of `dest` that needs painting.
    void PaintTo(HDC dest, const RECT& area) const;

    // The pixel at (x, y) as 0x00RRGGBB, for tests.
    [[nodiscard]] std::uint32_t PixelAt(int x, int y) const;

private:
    void Allocate(int width, int height);
    void FillBase(std::uint32_t* pixels) const;

    int width_ = 0;
    int height_ = 0;
    image::Rgb back_;
    image::Image picture_;
    MemoryDc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ original_ = nullptr;
    std::uint32_t* pixels_ = nullptr;  // top-down 0x00RRGGBB, owned by bitmap_
    bool drawn_ = false;               // something was drawn since the last clear
};

}  // namespace platform::win32
