// A program for the Windows end-to-end test: draws what her balloon should
// show for a page of names, the way her balloon draws it (the balloon picture,
// the toolkit's interface font, black text at the rows' places), and writes it
// as a binary PPM picture of the balloon's size.
//
//   win32_balloon_text OUTPUT.ppm NAME...
//
// The names come in as wide text from the command line, so that they reach
// the drawing exactly as given whatever the system's code page.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Pictures.h"
#include "win32/DrawingSurface.h"
#include "win32/Win32Toolkit.h"

namespace {

constexpr int kNameLeft = 20;
constexpr int kFirstNameTop = 32;
constexpr int kRowHeight = 15;

}  // namespace

int main()
{
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || count < 2) {
        std::fputs("usage: win32_balloon_text OUTPUT.ppm NAME...\n", stderr);
        return 2;
    }
    const platform::win32::Win32Toolkit toolkit;
    const image::Image& balloon = assets::Balloon();
    platform::win32::DrawingSurface surface(balloon.width, balloon.height, image::Rgb{0, 255, 0});
    surface.SetPicture(balloon, balloon.width, balloon.height);
    for (int row = 0; row + 2 < count && row < 10; ++row) {
        surface.DrawText(kNameLeft, kFirstNameTop + kRowHeight * row, args[row + 2], toolkit.GuiFont(), RGB(0, 0, 0));
    }

    FILE* out = _wfopen(args[1], L"wb");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", surface.Width(), surface.Height());
    std::vector<unsigned char> rgb;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t p = surface.PixelAt(x, y);
            rgb.push_back(static_cast<unsigned char>(p >> 16));
            rgb.push_back(static_cast<unsigned char>(p >> 8));
            rgb.push_back(static_cast<unsigned char>(p));
        }
    }
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    ::LocalFree(args);
    return std::fclose(out) == 0 && written ? 0 : 1;
}
