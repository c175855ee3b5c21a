#include "win32/GuiFont.h"

#include <cmath>

namespace platform::win32 {

LOGFONTW MessageFontDesign()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

UniqueFont CreateMessageFont()
{
    const LOGFONTW design = MessageFontDesign();
    return UniqueFont(::CreateFontIndirectW(&design));
}

UniqueFont CreateMessageFont(double points)
{
    LOGFONTW design = MessageFontDesign();
    const WindowDc screen(nullptr);
    const int dpi = screen.Get() != nullptr ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    design.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    design.lfWidth = 0;
    return UniqueFont(::CreateFontIndirectW(&design));
}

}  // namespace platform::win32
