#include "win32/GuiFont.h"

#include <cmath>
#include <string>

namespace platform::win32 {

namespace {

// The face of the first installed font with Japanese characters, or nothing.
std::wstring JapaneseFace()
{
    const WindowDc screen(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    std::wstring face;
    ::EnumFontFamiliesExW(
        screen.Get(), &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            if (font->lfFaceName[0] == L'@') {
                return 1;  // the vertical-writing variant
            }
            *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
            return 0;
        },
        reinterpret_cast<LPARAM>(&face), 0);
    return face;
}

// The dots per inch the system's metrics are given in.
int SystemDpi()
{
    const WindowDc screen(nullptr);
    const int dpi = screen.Get() != nullptr ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

}  // namespace

LOGFONTW MessageFontDesign()
{
    LOGFONTW font{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    }
    // Everything the program shows is Japanese: a message font without Japanese
    // characters (a system set up for another language) gives way to one that has them.
    if (font.lfCharSet != SHIFTJIS_CHARSET) {
        const std::wstring face = JapaneseFace();
        if (!face.empty() && face.size() < LF_FACESIZE) {
            face.copy(font.lfFaceName, face.size());
            font.lfFaceName[face.size()] = L'\0';
            font.lfCharSet = SHIFTJIS_CHARSET;
        }
    }
    return font;
}

UniqueFont CreateMessageFontForDpi(const LOGFONTW& design, int dpi)
{
    LOGFONTW font = design;
    const int systemDpi = SystemDpi();
    font.lfHeight = ::MulDiv(font.lfHeight, dpi, systemDpi);
    font.lfWidth = ::MulDiv(font.lfWidth, dpi, systemDpi);
    return UniqueFont(::CreateFontIndirectW(&font));
}

UniqueFont CreateMessageFont(const LOGFONTW& design, double points, int dpi)
{
    LOGFONTW font = design;
    font.lfHeight = -static_cast<LONG>(std::lround(points * (dpi > 0 ? dpi : SystemDpi()) / 72.0));
    font.lfWidth = 0;
    return UniqueFont(::CreateFontIndirectW(&font));
}

}  // namespace platform::win32
