// A window moved to a screen of another scale (WM_DPICHANGED, sent here as the
// system sends it): her cut-out window and a dialog take their design sizes on
// the new scale at the place the system suggests, pictures are enlarged from
// the design pixel by pixel, text is set anew in a font of the new size, and
// positions stay in design pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ChildWindows.h"
#include "toolkit/Toolkit.h"
#include "win32/Scale.h"
#include "win32/Win32Form.h"
#include "win32/Win32Toolkit.h"

namespace {

using namespace platform;
using platform::win32::Scale;

constexpr image::Rgb kGreen{0, 255, 0};
constexpr std::uint32_t kPeach = 0xFFCA88;
constexpr std::uint32_t kBrown = 0x8D3E15;

HWND Hwnd(Form& form) { return dynamic_cast<win32::Win32Form&>(form).HostWindow(); }

// A child's rectangle in its parent's client pixels.
RECT PlaceInParent(HWND child)
{
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void ExpectRect(const RECT& actual, const RECT& expected, const char* what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// What a picture box shows, read through WM_PRINTCLIENT, as 0x00RRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    [[nodiscard]] std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
    [[nodiscard]] int Count(std::uint32_t colour) const
    {
        int n = 0;
        for (std::uint32_t p : rgb) {
            n += p == colour ? 1 : 0;
        }
        return n;
    }
    // The rows from the first to the last that hold a pixel darker than mid-grey.
    [[nodiscard]] int InkHeight() const
    {
        int first = -1;
        int last = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = At(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }
};

Pixels Shown(HWND box)
{
    RECT client{};
    ::GetClientRect(box, &client);
    Pixels pixels{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < pixels.width * pixels.height; ++i) {
        pixels.rgb.push_back(p[i] & 0xFFFFFF);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return pixels;
}

// Her character: peach with a brown edge around a green hole, one design pixel
// of each at the borders, where a blended scale would make a fringe.
image::Image Character()
{
    image::Image picture;
    picture.width = 66;
    picture.height = 128;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool hole = x >= 20 && x < 40 && y >= 30 && y < 60;
            const bool edge = x >= 19 && x < 41 && y >= 29 && y < 61;
            picture.argb.push_back(0xFF000000u | (hole ? 0x00FF00u : edge ? kBrown : kPeach));
        }
    }
    return picture;
}

LRESULT SendDpiChange(HWND window, int dpi, RECT suggested)
{
    return ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Sends the change of scale with a suggested place for the window; its client
// area takes the design size on that scale, its top-left corner the place.
void ExpectRescaledTo(HWND window, const Scale& scale, int designWidth, int designHeight, POINT suggested)
{
    const RECT rect{suggested.x, suggested.y, suggested.x + scale.ToScreen(designWidth + 10),
                    suggested.y + scale.ToScreen(designHeight + 30)};
    EXPECT_EQ(SendDpiChange(window, scale.Dpi(), rect), 0);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, scale.ToScreen(designWidth));
    EXPECT_EQ(client.bottom, scale.ToScreen(designHeight));
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, suggested.x);
    EXPECT_EQ(outer.top, suggested.y);
}

LONG FontHeight(HWND control)
{
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

class ScaleChange : public ::testing::Test {
protected:
    int argc = 0;
    std::unique_ptr<Toolkit> toolkit = CreateToolkit(argc, nullptr);
    int startDpi = dynamic_cast<win32::Win32Toolkit&>(*toolkit).Scaling().Dpi();
};

TEST_F(ScaleChange, HerCutOutWindowPicturesAndTextFollowTheScaleToTheSuggestedPlace)
{
    const image::Image character = Character();
    const auto her = toolkit->CreateForm({.caption = "Form1", .clientWidth = 227, .clientHeight = 205, .backColor = kGreen,
                                          .mainWindow = true});
    const auto body = her->AddPictureBox({.rect = {144, 64, 66, 128}, .backColor = kGreen, .autoSize = true,
                                          .picture = &character});
    const auto balloon = her->AddPictureBox({.rect = {0, 0, 144, 192}, .backColor = {255, 202, 136}});
    const auto marker = balloon->AddShape({{56, 72, 8, 8}, {255, 128, 255}});
    her->SetTransparentColour(kGreen);
    her->KeepOnlyClientRect({0, 0, 217, 201});
    balloon->SetFontSize(10);
    balloon->PrintText(20, 32, "メモ帳");
    balloon->PrintText(20, 32, "メモ帳");  // printed at every pass: the same text once
    HWND window = Hwnd(*her);
    std::vector<HWND> boxes = Descendants(window, L"MascotPictureBox");
    ASSERT_EQ(boxes.size(), 2u);
    RECT first{};
    ::GetClientRect(boxes[0], &first);
    if (first.right > first.bottom) {
        std::swap(boxes[0], boxes[1]);  // the character first, the balloon second
    }
    const int inkAtStart = Shown(boxes[1]).InkHeight();
    ASSERT_GT(inkAtStart, 4) << "the text shows";

    struct Case {
        int dpi;
        RECT suggested;  // the system's place for the window on the new screen
    };
    for (const Case& c : {Case{144, {1200, 300, 1526, 602}}, Case{192, {2000, 90, 2434, 492}},
                          Case{startDpi, {40, 50, 257, 251}}}) {
        SCOPED_TRACE(c.dpi);
        const Scale scale(c.dpi);
        EXPECT_EQ(SendDpiChange(window, c.dpi, c.suggested), 0);

        RECT outer{};
        ::GetWindowRect(window, &outer);
        ExpectRect(outer, {c.suggested.left, c.suggested.top, c.suggested.left + scale.ToScreen(217),
                           c.suggested.top + scale.ToScreen(201)},
                   "her window, as big as her cut-out");
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(window, region), ERROR);
        RECT cut{};
        ::GetRgnBox(region, &cut);
        ::DeleteObject(region);
        ExpectRect(cut, {0, 0, scale.ToScreen(217), scale.ToScreen(201)}, "the cut-out");
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(::GetLayeredWindowAttributes(window, &key, &alpha, &flags));
        EXPECT_EQ(key, RGB(0, 255, 0)) << "the colour key stays";

        ExpectRect(PlaceInParent(boxes[0]), scale.ToScreen(PixelRect{144, 64, 66, 128}), "her character");
        ExpectRect(PlaceInParent(boxes[1]), scale.ToScreen(PixelRect{0, 0, 144, 192}), "the balloon");
        ExpectRect(PlaceInParent(FindDescendant(boxes[1], L"MascotShape")), scale.ToScreen(PixelRect{56, 72, 8, 8}),
                   "the marker");

        // The character enlarged pixel by pixel from the design: the green of the
        // hole exactly where the design puts it, no green outside it.
        const Pixels shown = Shown(boxes[0]);
        const image::Image expected = win32::ScaledNearest(character, scale);
        ASSERT_EQ(shown.width, expected.width);
        ASSERT_EQ(shown.height, expected.height);
        int differing = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                differing += shown.At(x, y) != (expected.At(x, y) & 0xFFFFFF) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(shown.Count(0x00FF00), scale.ToScreen(40 - 20) * scale.ToScreen(60 - 30));

        // The text set again at the new size (not lost, not left at the old size).
        const int ink = Shown(boxes[1]).InkHeight();
        EXPECT_NEAR(ink, inkAtStart * c.dpi / startDpi, 2 + inkAtStart * c.dpi / startDpi / 8);

        // Positions and sizes in design pixels: a drag of 3 moves her 3 design pixels.
        EXPECT_EQ(her->Left(), scale.ToDesignRounded(c.suggested.left));
        EXPECT_EQ(her->ClientWidth(), 217);
        EXPECT_EQ(balloon->Rect().width, 144);
        const int left = her->Left();
        her->Move(left + 3, her->Top());
        EXPECT_EQ(her->Left(), left + 3);
        marker->Move(56, 87);
        ExpectRect(PlaceInParent(FindDescendant(boxes[1], L"MascotShape")), scale.ToScreen(PixelRect{56, 87, 8, 8}),
                   "the marker moved a row");
        marker->Move(56, 72);
    }
}

TEST_F(ScaleChange, ADialogTakesItsDesignGeometryAndAFontOfTheNewSize)
{
    const auto dialog = toolkit->CreateForm({"設定", 320, 111, BorderStyle::FixedSingle});
    const auto frame = dialog->AddFrame({{8, 8, 300, 70}, "Formの設定", 0});
    const auto check = frame->AddCheckBox({{16, 20, 257, 17}, "メイドさんを常に前面に表示する", true, 1});
    const auto text = dialog->AddTextBox({{80, 84, 150, 20}, 2});
    const auto button = dialog->AddButton({{232, 84, 81, 25}, "決定", 3});
    const auto label = dialog->AddLabel({{8, 88, 10, 12}, "ファイル場所", true});
    HWND window = Hwnd(*dialog);
    HWND nativeButton = FindDescendant(window, L"Button", L"決定");
    HWND nativeLabel = FindDescendant(window, L"Static");
    HWND checkBox = FindDescendant(window, L"Button", L"メイドさんを常に前面に表示する");
    HWND groupBox = FindDescendant(window, L"Button", L"Formの設定");
    HWND nativeText = FindDescendant(window, L"Edit");
    ASSERT_TRUE(nativeButton && nativeLabel && checkBox && groupBox && nativeText);
    const LONG fontAtStart = FontHeight(nativeButton);
    const int labelWidthAtStart = label->Rect().width;
    ASSERT_GT(fontAtStart, 0);

    for (int dpi : {144, 192, startDpi}) {
        SCOPED_TRACE(dpi);
        const Scale scale(dpi);
        ExpectRescaledTo(window, scale, 320, 111, {300, 200});
        EXPECT_EQ(dialog->ClientWidth(), 320);

        ExpectRect(PlaceInParent(nativeButton), scale.ToScreen(PixelRect{232, 84, 81, 25}), "the button");
        ExpectRect(PlaceInParent(nativeText), scale.ToScreen(PixelRect{80, 84, 150, 20}),
                   "the text box");
        ExpectRect(PlaceInParent(FindDescendant(window, L"MascotFrame")), scale.ToScreen(PixelRect{8, 8, 300, 70}),
                   "the frame");
        ExpectRect(PlaceInParent(checkBox), scale.ToScreen(PixelRect{16, 20, 257, 17}), "the check box in the frame");
        ExpectRect(PlaceInParent(groupBox), scale.ToScreen(PixelRect{0, 0, 300, 70}), "the frame's outline");

        const LONG font = FontHeight(nativeButton);
        EXPECT_EQ(font, ::MulDiv(fontAtStart, dpi, startDpi));
        for (HWND control : {checkBox, groupBox, nativeLabel, nativeText}) {
            EXPECT_EQ(FontHeight(control), font) << "every control in the same font";
        }
        // An auto-sized label still fits its text, in design pixels much as before.
        EXPECT_NEAR(label->Rect().width, labelWidthAtStart, 1 + labelWidthAtStart / 10);
        EXPECT_TRUE(check->Checked());
    }
    (void)text;
    (void)button;
}

TEST_F(ScaleChange, ANoticeLaysItsTextAndButtonOutAgain)
{
    toolkit->Notify("起動できませんでした", "C:\\ツール\\表示.exe\nファイルが見つかりません");
    HWND notice = ::FindWindowW(L"MascotNotice", L"起動できませんでした");
    ASSERT_NE(notice, nullptr);
    HWND ok = FindDescendant(notice, L"Button", L"OK");
    ASSERT_NE(ok, nullptr);
    const LONG fontAtStart = FontHeight(ok);
    for (int dpi : {144, 192, startDpi}) {
        SCOPED_TRACE(dpi);
        const Scale scale(dpi);
        ExpectRescaledTo(notice, scale, 320, 104, {100, 120});
        ExpectRect(PlaceInParent(ok), {scale.ToScreen(228), scale.ToScreen(68), scale.ToScreen(308), scale.ToScreen(94)},
                   "the OK button");
        EXPECT_EQ(FontHeight(ok), ::MulDiv(fontAtStart, dpi, startDpi));
        EXPECT_EQ(FontHeight(FindDescendant(notice, L"Static")), FontHeight(ok));
    }
}

}  // namespace
