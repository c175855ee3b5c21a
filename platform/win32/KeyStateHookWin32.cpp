// System-wide keys on Windows from a low-level keyboard hook: every press and
// release of the launcher's keys is recorded as it happens, so no other
// program's GetAsyncKeyState can take a press away ("pressed since the last
// query" is shared by every program that polls it). The hook passes every key
// on unchanged: the focused program still gets it.
//
// The hook lives on a thread of its own that does nothing but wait for
// messages, so its callback never waits behind the program's own work (the
// system drops a hook that answers too slowly).
#include <array>
#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

constexpr std::array<VirtualKey, 4> kWatched{VirtualKey::Return, VirtualKey::Up, VirtualKey::Down, VirtualKey::F12};

class HookedKeyState final : public KeyState {
public:
    // Starts the hook thread and goes on without waiting for it: whether the
    // hook could be set is taken at the first query, and when it could not,
    // `fallback` answers every query.
    explicit HookedKeyState(std::unique_ptr<KeyState> fallback)
        : wakeThread_(::GetCurrentThreadId()), fallback_(std::move(fallback))
    {
        std::promise<bool> hooked;
        hookSet_ = hooked.get_future();
        thread_ = std::thread([this, hooked = std::move(hooked)]() mutable { HookThread(hooked); });
    }

    ~HookedKeyState() override
    {
        if (Hooked()) {
            ::PostThreadMessageW(hookThreadId_, WM_QUIT, 0, 0);
        }
        thread_.join();
    }

    HookedKeyState(const HookedKeyState&) = delete;
    HookedKeyState& operator=(const HookedKeyState&) = delete;

    std::int16_t GetAsyncKeyState(VirtualKey key) override
    {
        if (!Hooked()) {
            return fallback_ ? fallback_->GetAsyncKeyState(key) : std::int16_t{0};
        }
        Seen* seen = Find(static_cast<DWORD>(key));
        if (seen == nullptr) {
            return 0;
        }
        const bool pressed = seen->pressedSince.exchange(false);
        return static_cast<std::int16_t>((seen->down.load() ? kKeyDownNow : 0) | (pressed ? kKeyPressedSince : 0));
    }

    // Every change of a watched key posts a message to the thread that made
    // this object, which wakes its toolkit's wait for events.
    // Without the hook, the fallback's answer (none: false).
    [[nodiscard]] bool WakesTheLoop() const override { return Hooked() || (fallback_ && fallback_->WakesTheLoop()); }

private:
    // Whether the hook is set; waits for the hook thread the first time.
    bool Hooked() const
    {
        if (!hooked_) {
            hooked_ = hookSet_.get();
            if (!*hooked_) {
                std::fprintf(stderr, "キーボードフックを設定できないため、キーは GetAsyncKeyState で読みます (%lu)\n",
                             static_cast<unsigned long>(hookError_));
            }
        }
        return *hooked_;
    }

    struct Seen {
        std::atomic<bool> down{false};
        std::atomic<bool> pressedSince{false};
    };

    Seen* Find(DWORD vk)
    {
        for (std::size_t i = 0; i < kWatched.size(); ++i) {
            if (static_cast<DWORD>(kWatched[i]) == vk) {
                return &seen_[i];
            }
        }
        return nullptr;
    }

    void HookThread(std::promise<bool>& hooked)
    {
        MSG message;
        ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue exists from here
        current_ = this;
        HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, &HookedKeyState::KeyboardProc, ::GetModuleHandleW(nullptr), 0);
        if (hook == nullptr) {
            hookError_ = ::GetLastError();
            hooked.set_value(false);
            return;
        }
        hookThreadId_ = ::GetCurrentThreadId();
        hooked.set_value(true);
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::DispatchMessageW(&message);
        }
        ::UnhookWindowsHookEx(hook);
    }

    void Record(WPARAM message, const KBDLLHOOKSTRUCT& key)
    {
        Seen* seen = Find(key.vkCode);
        if (seen == nullptr) {
            return;
        }
        const bool pressed = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool wasDown = seen->down.exchange(pressed);
        if (pressed && !wasDown) {
            seen->pressedSince.store(true);  // a held key's repeats are no new press
        }
        if (pressed != wasDown) {
            ::PostThreadMessageW(wakeThread_, WM_NULL, 0, 0);
        }
    }

    // Called on the hook thread (the one that set the hook), for every key of
    // the system.
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data)
    {
        if (code == HC_ACTION && current_ != nullptr) {
            current_->Record(message, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data));
        }
        return ::CallNextHookEx(nullptr, code, message, data);
    }

    // The object whose hook runs on this thread: a hook callback gets no pointer of its own.
    static thread_local HookedKeyState* current_;

    const DWORD wakeThread_;
    std::array<Seen, kWatched.size()> seen_{};
    std::thread thread_;
    std::atomic<DWORD> hookThreadId_{0};
    std::unique_ptr<KeyState> fallback_;
    mutable std::future<bool> hookSet_;
    mutable std::optional<bool> hooked_;  // known from the first query on
    DWORD hookError_ = 0;                 // written by the hook thread before it tells
};

thread_local HookedKeyState* HookedKeyState::current_ = nullptr;

}  // namespace

std::unique_ptr<KeyState> MakeHookedKeyState(std::unique_ptr<KeyState> fallback)
{
    return std::make_unique<HookedKeyState>(std::move(fallback));
}

}  // namespace platform::win32
