// The keys seen through the low-level keyboard hook: no press is lost to another
// program polling the same key, a held key is one press, and every key still
// reaches the focused window.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "win32/Win32Services.h"

namespace {

using platform::VirtualKey;
using platform::kKeyDownNow;
using platform::kKeyPressedSince;

// Injects real key events with SendInput and checks what the hooked key state, a second process
// and a focused window each see of them. Input arrives some time after it is sent, so the tests
// wait through WaitUntil, which keeps dispatching this thread's messages while it tests a
// condition. HookedKeys holds the key state under test, and Poller runs the competing program and
// talks to it through named events and a semaphore. The keys go to the whole desktop session, so
// the tests need one that accepts input.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(3))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The limit is checked after the condition, so the condition is tried at least once.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// An ASSERT needs a function that returns void, and when it fails it leaves only this function,
// not the calling test.
void Send(WORD vk, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(::SendInput(1, &input, sizeof input), 1u);
}

class HookedKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        keys_ = platform::win32::MakeHookedKeyState(nullptr);
        ASSERT_TRUE(keys_);
        // Without the hook the later checks would say nothing about it, so the test stops here.
        ASSERT_TRUE(keys_->WakesTheLoop()) << "the hook could not be set";
    }
    // The first answer that has the bits, or the last one after a while.
    std::int16_t QueryUntil(VirtualKey key, std::int16_t bits)
    {
        std::int16_t state = 0;
        // A query uses up the "pressed since" bit, so the answer that matched is kept in state;
        // asking again after the wait would lose the press. All the requested bits must be set in
        // one answer.
        WaitUntil([&] { return ((state = keys_->GetAsyncKeyState(key)) & bits) == bits; });
        return state;
    }
    std::unique_ptr<platform::KeyState> keys_;
};

// The other program, started and stopped through two events; it tells every
// press it sees through a semaphore.
class Poller {
public:
    Poller()
    {
        // The process id keeps the names of two test runs on one machine apart.
        const std::string id = std::to_string(::GetCurrentProcessId());
        const std::string readyName = "mascot-poller-ready-" + id;
        const std::string stopName = "mascot-poller-stop-" + id;
        const std::string pressName = "mascot-poller-press-" + id;
        // Both events are manual-reset: once set they stay set, so a signal is not lost if the
        // other side waits later.
        ready_ = ::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        stop_ = ::CreateEventA(nullptr, TRUE, FALSE, stopName.c_str());
        // Starts at zero; each press the other program sees adds one, and SeesAPress takes one
        // away.
        pressed_ = ::CreateSemaphoreA(nullptr, 0, 1000, pressName.c_str());
        // Not const, because CreateProcessA takes the command line as a writable buffer.
        std::string line = std::string(MASCOT_KEY_POLLER) + " " + readyName + " " + stopName + " " + pressName;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // Started means that the process exists and has signalled that it polls; a key sent before
        // that could be missed. If creation fails, the wait is skipped.
        started_ = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &process_) != FALSE &&
                   ::WaitForSingleObject(ready_, 10'000) == WAIT_OBJECT_0;
    }
    ~Poller()
    {
        // The handle is null when the process could not be created. After Stop it is still open,
        // so this also closes it then; setting the stop event twice changes nothing.
        if (process_.hProcess != nullptr) {
            ::SetEvent(stop_);
            ::WaitForSingleObject(process_.hProcess, 10'000);
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
        ::CloseHandle(ready_);
        ::CloseHandle(stop_);
        ::CloseHandle(pressed_);
    }
    // A copy would close the same handles a second time.
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    [[nodiscard]] bool Started() const { return started_; }
    // Whether it sees a press within a few seconds.
    bool SeesAPress() { return ::WaitForSingleObject(pressed_, 3000) == WAIT_OBJECT_0; }
    // Stops it; the number of presses it saw.
    DWORD Stop()
    {
        ::SetEvent(stop_);
        ::WaitForSingleObject(process_.hProcess, 10'000);
        // The poller returns its count of presses as its exit code.
        DWORD code = 0;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    HANDLE ready_ = nullptr;
    HANDLE stop_ = nullptr;
    HANDLE pressed_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

TEST_F(HookedKeys, NoPressIsLostToAnotherProgramPollingTheSameKey)
{
    Poller poller;
    ASSERT_TRUE(poller.Started());
    constexpr int kTaps = 6;
    int ours = 0;
    int theirs = 0;
    for (int i = 0; i < kTaps; ++i) {
        // The key is down and up again before either side is asked, so only the "pressed since"
        // bit can show the tap.
        Send(VK_F12, true);
        Send(VK_F12, false);
        // Both programs see the press, whichever looks first.
        if (poller.SeesAPress()) {
            ++theirs;
        }
        if ((QueryUntil(VirtualKey::F12, kKeyPressedSince) & kKeyPressedSince) != 0) {
            ++ours;
        }
    }
    EXPECT_EQ(ours, kTaps);
    EXPECT_EQ(theirs, kTaps) << "the other program still gets every press from GetAsyncKeyState";
    // The loop counts at most one press per tap, so the exact total is what would reveal a press
    // counted twice.
    EXPECT_EQ(poller.Stop(), static_cast<DWORD>(kTaps));
}

TEST_F(HookedKeys, AHeldKeyIsOnePressAndItsReleaseIsSeen)
{
    Send(VK_DOWN, true);
    EXPECT_EQ(QueryUntil(VirtualKey::Down, kKeyDownNow | kKeyPressedSince), kKeyDownNow | kKeyPressedSince);
    // A second key-down without a key-up between them is what a held key produces.
    Send(VK_DOWN, true);  // the system's auto-repeat
    EXPECT_EQ(QueryUntil(VirtualKey::Down, kKeyDownNow), kKeyDownNow);
    // Compared for equality, so a "pressed since" bit set by the repeat would fail here.
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::Down), kKeyDownNow) << "a repeat is no new press";
    Send(VK_DOWN, false);
    EXPECT_TRUE(WaitUntil([&] { return keys_->GetAsyncKeyState(VirtualKey::Down) == 0; }));
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::Up), 0) << "another key";
}

// A plain window that keeps the last key it was sent.
LRESULT CALLBACK RecordKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The key is kept in the window's own user data, where the test reads it back.
    if (message == WM_KEYDOWN) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(HookedKeys, TheFocusedWindowStillGetsEveryKey)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordKey;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KeyHookTestTarget";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, L"KeyHookTestTarget", L"key target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    // Key messages go to the window with the focus, so no key is sent before this one has it.
    ASSERT_TRUE(WaitUntil([&] { return ::GetFocus() == window; }));

    // A letter's virtual key is the code of its capital, hence 'A'. The stored key is set to zero
    // before each round, so that the key before cannot pass for this one.
    for (WORD vk : {WORD{VK_F12}, WORD{VK_RETURN}, WORD{'A'}}) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        Send(vk, true);
        Send(vk, false);
        // RecordKey runs from the dispatching inside WaitUntil; without that loop the posted key
        // would stay in the queue.
        EXPECT_TRUE(WaitUntil([&] { return ::GetWindowLongPtrW(window, GWLP_USERDATA) == vk; })) << vk;
    }
    ::DestroyWindow(window);
}

}  // namespace
