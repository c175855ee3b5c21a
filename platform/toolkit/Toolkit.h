// The toolkit itself: creating forms, the event pump and the end of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Form.h"

namespace platform {

// A system object the event loop can watch besides its windows: on Linux a file
// descriptor, ready when it has bytes to read; on Windows a waitable handle,
// ready when signalled. It is never a window.
using SystemWaitable = std::intptr_t;

// Keeps a watch of the event loop; the watch ends when it is destroyed.
class ReadyWatch {
public:
    virtual ~ReadyWatch() = default;
};

// WaitForEvents with no time limit: it returns only when something arrives.
inline constexpr std::uint32_t kWaitWithoutTimeout = 0xFFFFFFFFu;

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // A new hidden form with the design's caption, client size, border and colours.
    virtual std::unique_ptr<Form> CreateForm(const FormDesign& design) = 0;

    // Handles every pending window event and posted task, then returns. Handlers
    // run inside this call.
    virtual void ProcessEvents() = 0;
    // Blocks until an event or posted task is pending or `ms` milliseconds have
    // passed, whichever is first, without spinning; with kWaitWithoutTimeout,
    // until something arrives. A watched object that is ready counts as an
    // event. It may handle the events that woke it; callers follow it with
    // ProcessEvents.
    virtual void WaitForEvents(std::uint32_t ms) = 0;
    // Watches the object while the returned watch lives: WaitForEvents returns
    // when it is ready, and ProcessEvents (or the wait) runs `ready`, which must
    // take what made it ready (read the bytes, re-arm the handle) or it runs
    // again at once. The watch must end before the toolkit does.
    [[nodiscard]] virtual std::unique_ptr<ReadyWatch> WatchReady(SystemWaitable object, std::function<void()> ready) = 0;
    // Runs the task inside a later ProcessEvents, after the handler now running
    // has returned (for example to destroy the form whose button was clicked).
    virtual void Post(std::function<void()> task) = 0;

    // The screens' work areas (each screen without its panels and task bars), in
    // the pixels of Form::Left and Top; empty where the system does not tell.
    [[nodiscard]] virtual std::vector<PixelRect> ScreenAreas() const = 0;
    // Runs the handler inside ProcessEvents after a screen was added or removed
    // or changed its size or work area. One handler; a new one replaces it.
    virtual void OnScreensChanged(std::function<void()> handler) = 0;

    // Ends the program at once with the status: every window goes, no further
    // handler runs. Ended() then holds, and the main loop returns ExitStatus().
    virtual void EndProgram(int status) = 0;
    [[nodiscard]] virtual bool Ended() const = 0;
    [[nodiscard]] virtual int ExitStatus() const = 0;

    // A message that does not block the program: it stays on screen for a few
    // seconds or until dismissed, while the main loop keeps running.
    virtual void Notify(const std::string& title, const std::string& message) = 0;
    // Reports an error that stops the program: printed on stderr and shown in a
    // box that the user closes. Returns when it is closed.
    virtual void ReportFatal(const std::string& message) = 0;
};

// The toolkit of this system (one definition per backend, chosen by the build),
// started with the program's arguments; null, after saying why on stderr, when
// there is no display to show windows on.
std::unique_ptr<Toolkit> CreateToolkit(int& argc, char** argv);

}  // namespace platform
