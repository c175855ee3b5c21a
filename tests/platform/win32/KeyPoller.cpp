// Another program that polls F12 with GetAsyncKeyState, as many hotkey tools
// do, and so takes the shared "pressed since the last query" bit. Started as
//   win32_key_poller <ready event> <stop event> <press semaphore>
// it signals the event once it polls, then polls every millisecond until the
// stop event is signalled, releasing the semaphore once for every press it
// sees, and exits with the number of presses.
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        return -1;
    }
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE stop = ::OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
    HANDLE pressed = ::OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, argv[3]);
    if (ready == nullptr || stop == nullptr || pressed == nullptr) {
        return -1;
    }
    int presses = 0;
    ::GetAsyncKeyState(VK_F12);
    ::SetEvent(ready);
    while (::WaitForSingleObject(stop, 1) == WAIT_TIMEOUT) {
        if ((::GetAsyncKeyState(VK_F12) & 1) != 0) {
            ++presses;
            ::ReleaseSemaphore(pressed, 1, nullptr);
        }
    }
    return presses;
}
