// The toolkit over native windows: forms, the message pump, posted tasks and
// the end of the program. One thread: everything runs inside ProcessEvents.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/Toolkit.h"
#include "win32/Handles.h"
#include "win32/Scale.h"

namespace platform::win32 {

class Win32Form;
class Notice;

class Win32Toolkit final : public Toolkit {
public:
    Win32Toolkit();
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<Form> CreateForm(const FormDesign& design) override;
    void ProcessEvents() override;
    void WaitForEvents(std::uint32_t ms) override;
    // A waitable handle, waited on with the message queue.
    std::unique_ptr<ReadyWatch> WatchReady(SystemWaitable object, std::function<void()> ready) override;
    void Post(std::function<void()> task) override;
    // Each monitor's work area.
    std::vector<PixelRect> ScreenAreas() const override;
    void OnScreensChanged(std::function<void()> handler) override { screensChanged_ = std::move(handler); }
    // For the windows of the toolkit: the display or the work area changed.
    void ScreensChanged();
    void EndProgram(int status) override;
    [[nodiscard]] bool Ended() const override { return ended_; }
    [[nodiscard]] int ExitStatus() const override { return exitStatus_; }
    void Notify(const std::string& title, const std::string& message) override;
    void ReportFatal(const std::string& message) override;

    // For the windows of the toolkit.
    [[nodiscard]] HINSTANCE Instance() const { return instance_; }
    [[nodiscard]] HFONT GuiFont() const { return guiFont_.Get(); }
    // Design pixels to the screen's: the scale of the desktop when the toolkit started.
    [[nodiscard]] const Scale& Scaling() const { return scale_; }
    void FormCreated(Win32Form* form, bool mainWindow);
    void FormDestroyed(Win32Form* form);
    // The main window when it is on screen and is not `window` itself, else null:
    // the other forms and every message box open above it.
    [[nodiscard]] HWND OwnerFor(HWND window) const;

    // Runs an event handler unless the program has ended.
    template <class F, class... Args>
    void RunHandler(const F& handler, Args&&... args)
    {
        if (!ended_ && handler) {
            handler(std::forward<Args>(args)...);
        }
    }

private:
    bool DispatchPending();
    bool RunPostedTasks();
    bool RunReadyWatches();

    struct Watched {
        HANDLE handle;
        std::shared_ptr<std::function<void()>> ready;
    };

    HINSTANCE instance_;
    DWORD thread_;
    Scale scale_;
    UniqueFont guiFont_;
    std::deque<std::function<void()>> tasks_;
    std::vector<Win32Form*> forms_;
    Win32Form* mainForm_ = nullptr;
    std::vector<std::unique_ptr<Notice>> notices_;
    std::vector<Watched> watched_;
    std::function<void()> screensChanged_;
    bool screensChangePosted_ = false;
    bool ended_ = false;
    int exitStatus_ = 0;
};

}  // namespace platform::win32
