// The Windows channel between starts of the program: a named mutex in the
// user's session tells whether one runs, and a message-only window of the
// running one takes the commands of later starts.
#include <deque>

#include "InstanceChannel.h"
#include "win32/Handles.h"

namespace platform {
namespace win32 {
namespace {

constexpr wchar_t kMutexName[] = L"Local\\mascot-instance";
constexpr wchar_t kChannelClass[] = L"MascotInstanceChannel";
// wParam: the command; the window answers kTaken.
constexpr UINT kCommandMessage = WM_APP + 0x51;
constexpr LRESULT kTaken = 0x6f6b;
// A later start waits this long for the running one to take its command.
constexpr DWORD kHandOverMs = 5000;

class WindowInbox final : public InstanceInbox {
public:
    explicit WindowInbox(KernelHandle mutex) : mutex_(std::move(mutex))
    {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &WindowInbox::Procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kChannelClass;
        ::RegisterClassExW(&windowClass);  // fails harmlessly when registered already
        window_ = ::CreateWindowExW(0, kChannelClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
        if (window_ != nullptr) {
            ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
    }
    ~WindowInbox() override
    {
        if (window_ != nullptr) {
            ::DestroyWindow(window_);
        }
    }
    WindowInbox(const WindowInbox&) = delete;
    WindowInbox& operator=(const WindowInbox&) = delete;

    [[nodiscard]] bool Listening() const { return window_ != nullptr; }

    std::vector<InstanceCommand> TakeCommands() override
    {
        std::vector<InstanceCommand> taken(received_.begin(), received_.end());
        received_.clear();
        return taken;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kCommandMessage) {
            auto* self = reinterpret_cast<WindowInbox*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            const auto command = static_cast<InstanceCommand>(wParam);
            const bool known = command == InstanceCommand::ShowBalloon || command == InstanceCommand::ToggleBalloon ||
                               command == InstanceCommand::Quit;
            if (self == nullptr || !known) {
                return 0;
            }
            self->received_.push_back(command);
            return kTaken;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    KernelHandle mutex_;  // held for the life of the program
    HWND window_ = nullptr;
    std::deque<InstanceCommand> received_;
};

}  // namespace
}  // namespace win32

InstanceClaim ClaimInstance(InstanceCommand command, bool startIfNone)
{
    InstanceClaim claim;
    const ULONGLONG deadline = ::GetTickCount64() + win32::kHandOverMs;
    for (;;) {
        // The mutex goes with the last process holding it, so a crash leaves
        // nothing that stops the next start.
        win32::KernelHandle mutex(::CreateMutexW(nullptr, FALSE, win32::kMutexName));
        const DWORD created = ::GetLastError();
        if (!mutex) {
            claim.error = "起動の確認に使うミューテックスを作れません";
            return claim;
        }
        if (created != ERROR_ALREADY_EXISTS) {
            if (!startIfNone) {
                claim.outcome = InstanceClaim::Outcome::NoneRuns;
                return claim;
            }
            auto inbox = std::make_unique<win32::WindowInbox>(std::move(mutex));
            if (!inbox->Listening()) {
                claim.error = "他の起動からの指示を受け取れません (メッセージ用のウィンドウを作れません)";
            }
            claim.outcome = InstanceClaim::Outcome::ThisOneRuns;
            claim.inbox = std::move(inbox);
            return claim;
        }
        const HWND running = ::FindWindowExW(HWND_MESSAGE, nullptr, win32::kChannelClass, nullptr);
        const ULONGLONG now = ::GetTickCount64();
        if (running != nullptr) {
            DWORD_PTR answer = 0;
            const UINT wait = static_cast<UINT>(now < deadline ? deadline - now : 1);
            const LRESULT sent = ::SendMessageTimeoutW(running, win32::kCommandMessage, static_cast<WPARAM>(command), 0,
                                                       SMTO_ABORTIFHUNG, wait, &answer);
            if (sent != 0 && answer == static_cast<DWORD_PTR>(win32::kTaken)) {
                claim.outcome = InstanceClaim::Outcome::HandedOver;
            } else {
                claim.error = "起動しているメイドが応答しません";
            }
            return claim;
        }
        if (now >= deadline) {
            claim.error = "起動しているメイドが応答しません";
            return claim;
        }
        // The running one holds the mutex but has no window yet (it is starting),
        // or is ending and about to let the mutex go.
        ::Sleep(10);
    }
}

}  // namespace platform
