// The toolkit over native windows: forms, controls, picture boxes, the pump.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "ChildWindows.h"
#include "Utf8.h"
#include "toolkit/Toolkit.h"
#include "win32/Win32Form.h"
#include "win32/WideText.h"

namespace {

using namespace platform;

class Win32ToolkitTest : public ::testing::Test {
protected:
    int argc = 0;
    std::unique_ptr<Toolkit> toolkit = CreateToolkit(argc, nullptr);

    std::unique_ptr<Form> MakeForm(const FormDesign& design = {"試験", 320, 111, BorderStyle::FixedSingle})
    {
        return toolkit->CreateForm(design);
    }
    static HWND Hwnd(Form& form) { return dynamic_cast<win32::Win32Form&>(form).HostWindow(); }
};

TEST_F(Win32ToolkitTest, AlwaysOnTopSwitchesTheTopmostStyleBeforeAndAfterShowing)
{
    const auto form = MakeForm();
    const auto topmost = [&] { return (::GetWindowLongPtrW(Hwnd(*form), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_FALSE(topmost());
    form->SetAlwaysOnTop(true);
    EXPECT_TRUE(topmost()) << "set while hidden";
    form->Show();
    toolkit->ProcessEvents();
    EXPECT_TRUE(topmost());
    form->SetAlwaysOnTop(false);
    EXPECT_FALSE(topmost());
    form->SetAlwaysOnTop(true);
    EXPECT_TRUE(topmost()) << "set while shown";
}

TEST_F(Win32ToolkitTest, FormsGetExactlyTheirClientSizeWhateverTheirFrame)
{
    const FormDesign designs[] = {
        {"Form1", 227, 205, BorderStyle::FixedSingle, false, false},
        {"ファイルの追加", 371, 89, BorderStyle::Sizable, true, true},
        {"設定", 320, 111, BorderStyle::FixedSingle, false, false},
    };
    for (const FormDesign& design : designs) {
        const auto form = MakeForm(design);
        EXPECT_EQ(form->ClientWidth(), design.clientWidth) << design.caption;
        EXPECT_EQ(form->ClientHeight(), design.clientHeight) << design.caption;
        const LONG_PTR style = ::GetWindowLongPtrW(Hwnd(*form), GWL_STYLE);
        EXPECT_EQ((style & WS_THICKFRAME) != 0, design.border == BorderStyle::Sizable);
        EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, design.maxButton);
        EXPECT_FALSE(form->Shown()) << "forms start hidden";
    }
}

TEST_F(Win32ToolkitTest, AFormWithAnIconHasItInBothSizesOnceShown)
{
    image::Image icon;
    icon.width = 16;
    icon.height = 16;
    icon.argb.assign(16 * 16, 0xFF2080C0u);
    FormDesign design{"試験", 320, 111, BorderStyle::FixedSingle};
    design.icon = &icon;
    const auto form = MakeForm(design);
    form->Show();
    const auto hasIcon = [&] { return ::SendMessageW(Hwnd(*form), WM_GETICON, ICON_SMALL, 0) != 0; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!hasIcon() && std::chrono::steady_clock::now() < deadline) {
        toolkit->WaitForEvents(100);
        toolkit->ProcessEvents();
    }
    for (const WPARAM size : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}}) {
        EXPECT_NE(::SendMessageW(Hwnd(*form), WM_GETICON, size, 0), 0) << (size == ICON_BIG ? "big" : "small");
    }
}

TEST_F(Win32ToolkitTest, MovingPlacesTheClientAreaAtThePosition)
{
    const auto form = MakeForm();
    form->Move(100, 120);
    EXPECT_EQ(form->Left(), 100);
    EXPECT_EQ(form->Top(), 120);
    form->Move(form->Left() + 3, form->Top() - 2);
    EXPECT_EQ(form->Left(), 103);
    EXPECT_EQ(form->Top(), 118);
}

TEST_F(Win32ToolkitTest, ColourKeyAndRegionCutTheWindowToItsClientRectangle)
{
    const auto form = MakeForm({"Form1", 227, 205, BorderStyle::FixedSingle});
    form->SetTransparentColour(image::kTransparentGreen);
    form->KeepOnlyClientRect({0, 0, 217, 201});

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(Hwnd(*form), &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(0, 255, 0));
    EXPECT_EQ(flags & LWA_COLORKEY, static_cast<DWORD>(LWA_COLORKEY));
    EXPECT_EQ(flags & LWA_ALPHA, 0u) << "no overall translucency";

    RECT outer;
    ::GetWindowRect(Hwnd(*form), &outer);
    POINT client{0, 0};
    ::ClientToScreen(Hwnd(*form), &client);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(Hwnd(*form), region), ERROR);
    RECT box;
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    EXPECT_EQ(box.left, client.x - outer.left);
    EXPECT_EQ(box.top, client.y - outer.top);
    EXPECT_EQ(box.right - box.left, 217);
    EXPECT_EQ(box.bottom - box.top, 201);
}

TEST_F(Win32ToolkitTest, AButtonInAFrameReachesItsHandlerUntilTheProgramEnds)
{
    const auto form = MakeForm();
    const auto frame = form->AddFrame({{8, 8, 300, 70}, "Formの設定", 0});
    const auto button = frame->AddButton({{200, 40, 89, 17}, "設定", 2});
    int clicks = 0;
    button->OnClick([&] { ++clicks; });
    HWND native = FindDescendant(Hwnd(*form), L"Button", L"設定");
    ASSERT_NE(native, nullptr);

    ::SendMessageW(native, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);

    toolkit->EndProgram(7);
    EXPECT_TRUE(toolkit->Ended());
    EXPECT_EQ(toolkit->ExitStatus(), 7);
    EXPECT_FALSE(::IsWindow(native)) << "every window goes at the end";
    // The control objects outlive their windows and stay safe to use and destroy.
    button->SetVisible(false);
    EXPECT_FALSE(button->Visible());
}

TEST_F(Win32ToolkitTest, TextListAndCheckBoxesKeepWhatTheyAreGiven)
{
    const auto form = MakeForm();
    const auto text = form->AddTextBox({{80, 8, 233, 18}, 2});
    text->SetText("C:\\ツール\\表示.exe");
    EXPECT_EQ(text->Text(), "C:\\ツール\\表示.exe");

    const auto check = form->AddCheckBox({{8, 30, 257, 17}, "メイドさんを常に前面に表示する", true, 1});
    EXPECT_TRUE(check->Checked());
    ::SendMessageW(FindDescendant(Hwnd(*form), L"Button"), BM_SETCHECK, BST_UNCHECKED, 0);  // the user unticks it
    EXPECT_FALSE(check->Checked());

    const auto list = form->AddListBox({{8, 50, 273, 76}, 6});
    for (const char* name : {"a.exe", "ノート.exe", "c.exe"}) {
        list->AddItem(name);
    }
    HWND nativeList = FindDescendant(Hwnd(*form), L"ListBox");
    for (LPARAM row : {0, 1}) {  // the user selects two rows
        ::SendMessageW(nativeList, LB_SETSEL, TRUE, row);
    }
    EXPECT_TRUE(list->Selected(0));
    EXPECT_TRUE(list->Selected(1)) << "several items may be selected";
    EXPECT_FALSE(list->Selected(2));
    list->RemoveItem(1);
    list->RemoveItem(0);
    ASSERT_EQ(list->ItemCount(), 1);
    wchar_t left[32] = {};
    ::SendMessageW(nativeList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(left));
    EXPECT_STREQ(left, L"c.exe");

    const auto label = form->AddLabel({{8, 8, 10, 12}, "ファイル場所", true});
    const int shortWidth = label->Rect().width;
    EXPECT_GT(shortWidth, 10) << "an auto-sized label takes the width of its text";
    label->SetCaption("リストから削除するファイルを選択してください");
    EXPECT_GT(label->Rect().width, shortWidth);
}

TEST_F(Win32ToolkitTest, PictureBoxesReportButtonsAndPointerInTheirOwnPixels)
{
    const auto form = MakeForm({"Form1", 227, 205});
    const auto box = form->AddPictureBox({{144, 64, 66, 128}, {0, 255, 0}, false, false, true});
    std::vector<std::vector<int>> events;
    box->OnMouseDown([&](int b, double x, double y) { events.push_back({0, b, int(x), int(y)}); });
    box->OnMouseMove([&](int b, double x, double y) { events.push_back({1, b, int(x), int(y)}); });
    HWND native = FindDescendant(Hwnd(*form), L"MascotPictureBox");
    ASSERT_NE(native, nullptr);

    ::PostMessageW(native, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 7));
    ::PostMessageW(native, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(9, 11));
    ::PostMessageW(native, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-4), 2));
    toolkit->ProcessEvents();

    const std::vector<std::vector<int>> expected = {{0, kRightButton, 5, 7}, {1, kLeftButton | kRightButton, 9, 11},
                                                    {1, 0, -4, 2}};
    EXPECT_EQ(events, expected);
}

// A drop of these files as the shell would deliver it.
HGLOBAL DropOf(const std::vector<std::wstring>& files)
{
    std::wstring list;
    for (const std::wstring& file : files) {
        list += file;
        list += L'\0';
    }
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return memory;
}

TEST_F(Win32ToolkitTest, DroppedFilesArriveInOrderAsUtf8)
{
    const auto form = MakeForm({"Form1", 227, 205});
    const auto balloon = form->AddPictureBox({{0, 0, 144, 192}, {0, 255, 0}, false, false, true});
    std::vector<DropData> drops;
    balloon->OnDrop([&](const DropData& d) { drops.push_back(d); });
    HWND native = FindDescendant(Hwnd(*form), L"MascotPictureBox");
    ASSERT_NE(native, nullptr);
    EXPECT_NE(::GetWindowLongPtrW(native, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0) << "drops are accepted";

    ::PostMessageW(native, WM_DROPFILES,
                   reinterpret_cast<WPARAM>(DropOf({L"C:\\デスクトップ\\メモ帳.lnk", L"C:\\b.lnk"})), 0);
    toolkit->ProcessEvents();

    ASSERT_EQ(drops.size(), 1u);
    EXPECT_TRUE(drops[0].hasFiles);
    EXPECT_EQ(drops[0].files, (std::vector<std::string>{"C:\\デスクトップ\\メモ帳.lnk", "C:\\b.lnk"}));

    // A name with an unpaired surrogate (NTFS allows them) is not turned into
    // another file's name: it keeps a form that is not UTF-8, so the list
    // refuses it, and that form spells the file again.
    const std::wstring unpaired = std::wstring(L"C:\\a") + wchar_t{0xD800} + L"b.exe";
    ::PostMessageW(native, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({unpaired})), 0);
    toolkit->ProcessEvents();
    ASSERT_EQ(drops.size(), 2u);
    ASSERT_EQ(drops[1].files.size(), 1u);
    EXPECT_EQ(drops[1].files[0], "C:\\a\xED\xA0\x80" "b.exe");
    EXPECT_EQ(platform::win32::Widen(drops[1].files[0]), unpaired);
    EXPECT_FALSE(formats::utf8::IsValid(drops[1].files[0]));
}

TEST_F(Win32ToolkitTest, PostedTasksRunAfterTheHandlerAndWakeTheWait)
{
    std::vector<std::string> order;
    toolkit->Post([&] {
        order.push_back("first");
        toolkit->Post([&] { order.push_back("posted by first"); });
        order.push_back("first done");
    });
    const auto start = std::chrono::steady_clock::now();
    toolkit->WaitForEvents(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "a pending task ends the wait";
    toolkit->ProcessEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first done", "posted by first"}));
}

RECT WorkArea()
{
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Whether the rectangle lies inside the work area of the primary monitor.
bool InWorkArea(const RECT& r)
{
    const RECT work = WorkArea();
    return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
}

}  // namespace

// Another form and every message box open above her always-on-top main window:
// topmost as she is, inside her monitor's work area, with the focus.
//
// Under an X window manager all of this settles in its own time: it frames a
// new window (Wine reports a passing place meanwhile) and focuses it, which
// raises it, some milliseconds after it was shown, and it does so for her too
// when a dialog opens right after her. So the tests wait, up to a deadline,
// for what they check, and then check each part of it.
class AboveHer : public Win32ToolkitTest {
protected:
    void SetUp() override
    {
        main_ = toolkit->CreateForm({.caption = "Form1", .clientWidth = 227, .clientHeight = 205, .mainWindow = true});
        main_->Move(WorkArea().right - 230, WorkArea().bottom - 210);  // her usual place, the bottom-right corner
        main_->SetAlwaysOnTop(true);
        main_->Show();
        ::GetWindowRect(Hwnd(*main_), &place_);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == Hwnd(*main_); })) << "she has the focus";
    }

    // Pumps the toolkit's events until `done` holds (true) or 3 seconds have passed (false).
    bool WaitUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            toolkit->WaitForEvents(10);
            toolkit->ProcessEvents();
        }
        return true;
    }

    // Whether her window is where SetUp put it.
    bool HerInPlace() const
    {
        RECT now{};
        ::GetWindowRect(Hwnd(*main_), &now);
        return ::EqualRect(&now, &place_) != FALSE;
    }

    // A dialog opens on something the user did: a click on her, here through the
    // input queue, as the mouse would.
    void UserClicksHer()
    {
        RECT her{};
        ::GetWindowRect(Hwnd(*main_), &her);
        ::SetCursorPos((her.left + her.right) / 2, (her.top + her.bottom) / 2);
        INPUT clicks[2]{};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, clicks, sizeof(INPUT));
        toolkit->ProcessEvents();
    }

    // Whether `upper` comes before `lower` in the z-order, topmost first.
    static bool StackedAbove(HWND upper, HWND lower)
    {
        for (HWND w = ::GetWindow(upper, GW_HWNDNEXT); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
            if (w == lower) {
                return true;
            }
        }
        return false;
    }

    void ExpectAboveHer(HWND window)
    {
        HWND her = Hwnd(*main_);
        // Set by the toolkit before the window shows: no waiting for it.
        EXPECT_NE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "in her topmost band";
        RECT r{};
        const auto settled = [&] {
            ::GetWindowRect(window, &r);
            return StackedAbove(window, her) && ::GetForegroundWindow() == window && InWorkArea(r);
        };
        if (WaitUntil(settled)) {
            return;
        }
        EXPECT_TRUE(StackedAbove(window, her)) << "above her";
        EXPECT_EQ(::GetForegroundWindow(), window) << "it has the focus";
        EXPECT_TRUE(InWorkArea(r)) << "inside the work area: " << r.left << "," << r.top << " " << r.right << ","
                                   << r.bottom;
    }

    // The toolkit's window of this thread with that caption, other than her.
    static HWND FindTopLevel(const wchar_t* caption)
    {
        struct Search {
            const wchar_t* caption;
            HWND found = nullptr;
        } search{caption};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM param) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(param);
                wchar_t text[64] = {};
                ::GetWindowTextW(window, text, 64);
                if (::IsWindowVisible(window) && std::wcscmp(text, s.caption) == 0) {
                    s.found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::unique_ptr<Form> main_;
    RECT place_{};  // her window's rectangle, once shown
};

TEST_F(AboveHer, ADialogOpensOverHerCentredOnHerMonitorAndFocused)
{
    const auto dialog = MakeForm({"ファイルの追加", 371, 89, BorderStyle::Sizable, true, true});
    UserClicksHer();
    // The dialog is centred on her place as Wine reports it, which may still be
    // a passing one while the window manager frames her.
    ASSERT_TRUE(WaitUntil([&] { return HerInPlace(); })) << "she is not back in her place";
    dialog->Show();
    ExpectAboveHer(Hwnd(*dialog));
}

TEST_F(AboveHer, ANoticeOpensOverHer)
{
    toolkit->Notify("起動できませんでした", "C:\\ツール\\表示.exe\nファイルが見つかりません");
    HWND notice = FindTopLevel(L"起動できませんでした");
    ASSERT_NE(notice, nullptr);
    ExpectAboveHer(notice);
}

// Looks at the box from inside its modal loop until it stands above her inside
// the work area, or for 3 seconds, then closes it.
HWND gFatalBox = nullptr;
HWND gFatalHer = nullptr;
bool gFatalAbove = false;
RECT gFatalRect{};
std::chrono::steady_clock::time_point gFatalDeadline;
void CALLBACK InspectFatalBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = ::FindWindowW(L"#32770", L"エラー");
    if (box == nullptr || !::IsWindowVisible(box)) {
        return;  // not on screen yet
    }
    if (gFatalBox == nullptr) {
        gFatalBox = box;
        gFatalDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    }
    gFatalAbove = false;
    for (HWND w = ::GetWindow(box, GW_HWNDNEXT); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
        gFatalAbove = gFatalAbove || w == gFatalHer;
    }
    ::GetWindowRect(box, &gFatalRect);
    if (!(gFatalAbove && InWorkArea(gFatalRect)) && std::chrono::steady_clock::now() < gFatalDeadline) {
        return;  // the window manager may not have placed it yet
    }
    ::KillTimer(nullptr, timer);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(AboveHer, TheFatalBoxOpensOverHer)
{
    gFatalBox = nullptr;
    gFatalHer = Hwnd(*main_);
    gFatalAbove = false;
    ::SetTimer(nullptr, 0, 20, InspectFatalBox);
    toolkit->ReportFatal("画像ファイルを読み込めません: C:\\Data\\T_1.bmp");
    ASSERT_NE(gFatalBox, nullptr);
    EXPECT_TRUE(gFatalAbove) << "above her topmost window";
    EXPECT_TRUE(InWorkArea(gFatalRect)) << "on her monitor";
}
