/*
 * Runs the program's single GUI thread. ProcessEvents goes round window messages, posted tasks and
 * ready handles until a round finds nothing, and WaitForEvents sleeps until one of them may have
 * work. The toolkit also owns the shared fonts and the open notices, and keeps plain pointers to
 * the forms, which must report their creation and end. EndProgram sets ended_, after which the
 * loops stop, Post drops tasks and RunHandler calls nothing.
 */
#include "win32/Win32Toolkit.h"

#include <algorithm>
#include <cstdio>

#include "win32/AboveOwner.h"
#include "win32/GuiFont.h"
#include "win32/WideText.h"
#include "win32/Win32Form.h"
#include "win32/Win32Notice.h"
#include "win32/Win32Window.h"

namespace platform::win32 {
namespace {

// Wakes WaitForEvents when a task is posted; carries nothing itself.
constexpr UINT kTaskPosted = WM_APP + 1;

bool IsToolkitTopLevel(HWND window)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    return std::wstring_view(name) == kFormClass || std::wstring_view(name) == kNoticeClass;
}

}  // namespace

Win32Toolkit::Win32Toolkit()
    : instance_(::GetModuleHandleW(nullptr)),
      thread_(::GetCurrentThreadId()),
      scale_(StartDpiAwareness())  // before any font or window, which take the scale from it
{
    RegisterWindowClasses(instance_);
    // Post relies on this queue: PostThreadMessageW fails for a thread that has none.
    MSG ignored;
    ::PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's message queue now
}

// Cleared in the body, while every member still lives: destroying a notice's window can send
// messages to its Handle, which has a reference to this toolkit.
Win32Toolkit::~Win32Toolkit() { notices_.clear(); }

const LOGFONTW& Win32Toolkit::MessageFont() const
{
    if (!messageFont_) {
        messageFont_ = MessageFontDesign();
    }
    return *messageFont_;
}

HFONT Win32Toolkit::GuiFont() const
{
    if (!guiFont_) {
        guiFont_ = CreateMessageFontForDpi(MessageFont(), scale_.Dpi());
    }
    return guiFont_.Get();
}

// The toolkit owns the returned font; callers must not delete it. With a start scale of 96 dots
// per inch, a window at 96 shares guiFont_, while the first one at 144 adds an entry that later
// calls at 144 find.
HFONT Win32Toolkit::GuiFont(const Scale& scale)
{
    if (scale.Dpi() == scale_.Dpi()) {
        return GuiFont();
    }
    for (const auto& [dpi, font] : scaledFonts_) {
        if (dpi == scale.Dpi()) {
            return font.Get();
        }
    }
    scaledFonts_.emplace_back(scale.Dpi(), CreateMessageFontForDpi(MessageFont(), scale.Dpi()));
    return scaledFonts_.back().second.Get();
}

std::unique_ptr<Form> Win32Toolkit::CreateForm(const FormDesign& design)
{
    return std::make_unique<Win32Form>(*this, design);
}

void Win32Toolkit::FormCreated(Win32Form* form, bool mainWindow)
{
    forms_.push_back(form);
    if (mainWindow) {
        mainForm_ = form;
    }
}

void Win32Toolkit::FormDestroyed(Win32Form* form)
{
    std::erase(forms_, form);
    if (mainForm_ == form) {
        mainForm_ = nullptr;
    }
}

// With nullptr it gives the main window whenever that is visible, which is how notices and the
// fatal message box use it.
HWND Win32Toolkit::OwnerFor(HWND window) const
{
    HWND main = mainForm_ != nullptr ? mainForm_->HostWindow() : nullptr;
    return main != nullptr && main != window && ::IsWindowVisible(main) ? main : nullptr;
}

bool Win32Toolkit::DispatchPending()
{
    bool any = false;
    MSG message;
    // ended_ is tested before each message, so a handler that ends the program leaves the rest of
    // the queue unread.
    while (!ended_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        // A thread message has no window to be dispatched to; the task itself is in tasks_ and
        // runs in RunPostedTasks.
        if (message.hwnd == nullptr && message.message == kTaskPosted) {
            continue;
        }
        if (message.message == WM_QUIT) {
            EndProgram(static_cast<int>(message.wParam));
            break;
        }
        // Tab and the arrow keys move the focus between the controls of a form.
        HWND top = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (top != nullptr && IsToolkitTopLevel(top) && ::IsDialogMessageW(top, &message)) {
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return any;
}

bool Win32Toolkit::RunPostedTasks()
{
    if (tasks_.empty()) {
        return false;
    }
    // Tasks posted while these run go into the emptied tasks_ and wait for the next round, so a
    // task that keeps posting itself cannot hold up window messages.
    std::deque<std::function<void()>> now;
    now.swap(tasks_);
    while (!now.empty() && !ended_) {
        std::function<void()> task = std::move(now.front());
        now.pop_front();
        task();
    }
    return true;
}

bool Win32Toolkit::RunReadyWatches()
{
    bool any = false;
    // A copy: a handler may end a watch, or start one.
    const std::vector<Watched> watched = watched_;
    for (const Watched& watch : watched) {
        if (!ended_ && ::WaitForSingleObject(watch.handle, 0) == WAIT_OBJECT_0) {
            any = true;
            (*watch.ready)();
        }
    }
    return any;
}

// The returned object ends the watch when destroyed. It refers to the toolkit's own list, so it
// must not outlive the toolkit.
std::unique_ptr<ReadyWatch> Win32Toolkit::WatchReady(SystemWaitable object, std::function<void()> ready)
{
    class Watch final : public ReadyWatch {
    public:
        Watch(std::vector<Watched>& watched, HANDLE handle) : watched_(watched), handle_(handle) {}
        ~Watch() override
        {
            std::erase_if(watched_, [this](const Watched& w) { return w.handle == handle_; });
        }

    private:
        std::vector<Watched>& watched_;
        HANDLE handle_;
    };
    const auto handle = reinterpret_cast<HANDLE>(object);
    // Shared, so that the copy RunReadyWatches goes through keeps the function alive even when a
    // handler ends its own watch while running.
    watched_.push_back({handle, std::make_shared<std::function<void()>>(std::move(ready))});
    return std::make_unique<Watch>(watched_, handle);
}

void Win32Toolkit::ProcessEvents()
{
    // A task that posts another takes two rounds, and a third that finds nothing ends the loop.
    while (!ended_) {
        const bool dispatched = DispatchPending();
        const bool ran = RunPostedTasks();
        const bool watched = RunReadyWatches();
        if (!dispatched && !ran && !watched) {
            break;
        }
    }
    // Deleted here rather than on closing, when the notice's own Handle is still running.
    std::erase_if(notices_, [](const std::unique_ptr<Notice>& notice) { return !notice->Open(); });
}

void Win32Toolkit::WaitForEvents(std::uint32_t ms)
{
    // A waiting task must not be slept on: its wake-up message may already have been taken from
    // the queue.
    if (ended_ || !tasks_.empty()) {
        return;
    }
    std::vector<HANDLE> handles;
    for (const Watched& watch : watched_) {
        handles.push_back(watch.handle);
    }
    // INFINITE is kWaitWithoutTimeout.
    ::MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.empty() ? nullptr : handles.data(), ms,
                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // What a form shown since the last wait put off until it was on the screen.
    const std::vector<Win32Form*> forms = forms_;  // a copy: the work may make or end a form
    for (Win32Form* form : forms) {
        // An earlier form's work may have ended this one; the pointer is used only if it is still
        // in the live list.
        if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) {
            form->AfterShown();
        }
    }
}

void Win32Toolkit::Post(std::function<void()> task)
{
    if (ended_) {
        return;
    }
    tasks_.push_back(std::move(task));
    // Only a wake-up: a modal loop (a menu, a message box) may drop it, the queue keeps the task.
    ::PostThreadMessageW(thread_, kTaskPosted, 0, 0);
}

std::vector<PixelRect> Win32Toolkit::ScreenAreas() const
{
    struct Found {
        Scale scale;
        std::vector<PixelRect> areas;
    } found{mainForm_ != nullptr ? mainForm_->Scaling() : scale_, {}};
    // Width and height come from the rounded edges, so neighbouring areas still meet. At 150%, a
    // work area from 1920 to 3840 gets left 1280 and width 1280, starting just where one from 0 to
    // 1920 ends.
    const auto add = [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (::GetMonitorInfoW(monitor, &info)) {
            auto& f = *reinterpret_cast<Found*>(data);
            const RECT& r = info.rcWork;
            const int left = f.scale.ToDesignRounded(r.left);
            const int top = f.scale.ToDesignRounded(r.top);
            f.areas.push_back({left, top, f.scale.ToDesignRounded(r.right) - left, f.scale.ToDesignRounded(r.bottom) - top});
        }
        return TRUE;
    };
    ::EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&found));
    return found.areas;
}

void Win32Toolkit::ScreensChanged()
{
    // Every top-level window hears of it: the handler runs once for them all.
    if (screensChangePosted_ || !screensChanged_) {
        return;
    }
    screensChangePosted_ = true;
    Post([this] {
        // Cleared before the handler runs, so a change that arrives during it posts a new call.
        screensChangePosted_ = false;
        RunHandler(screensChanged_);
    });
}

void Win32Toolkit::EndProgram(int status)
{
    if (ended_) {
        return;
    }
    // Set before the windows are destroyed: handlers set off by their destruction do not run, and
    // a nested EndProgram returns at once.
    ended_ = true;
    exitStatus_ = status;
    tasks_.clear();
    // A copy, since a form that goes away takes itself out of forms_ through FormDestroyed.
    const std::vector<Win32Form*> forms = forms_;
    for (Win32Form* form : forms) {
        form->DestroyWindowNow();
    }
    notices_.clear();
}

void Win32Toolkit::Notify(const std::string& title, const std::string& message)
{
    if (ended_) {
        return;
    }
    auto notice = std::make_unique<Notice>(*this, title, message, OwnerFor(nullptr));
    if (notice->Open()) {
        notices_.push_back(std::move(notice));
    }
}

void Win32Toolkit::ReportFatal(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    // The box is not owned by her (under Wine a window owned by her layered,
    // cut-out window may not show): as it first activates, it is put above her,
    // topmost, centred on her.
    static thread_local HWND above = nullptr;
    // Static because a hook procedure cannot capture locals; thread_local because the hook covers
    // only this thread.
    static thread_local HHOOK hook = nullptr;
    above = OwnerFor(nullptr);
    hook = ::SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HCBT_ACTIVATE) {
                HWND box = reinterpret_cast<HWND>(wParam);
                ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                if (above != nullptr) {
                    CentreOnOwner(box, above);
                }
                ::UnhookWindowsHookEx(hook);
                // The hook serves one activation only; null tells the code after the box that it
                // is already removed.
                hook = nullptr;
                return 0;
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    ::MessageBoxW(nullptr, Widen(message).c_str(), L"エラー", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    // Still set when no window was activated, for example because the box could not be made.
    if (hook != nullptr) {
        ::UnhookWindowsHookEx(hook);
        hook = nullptr;
    }
}

}  // namespace platform::win32

namespace platform {

std::unique_ptr<Toolkit> CreateToolkit(int&, char**) { return std::make_unique<win32::Win32Toolkit>(); }

}  // namespace platform
