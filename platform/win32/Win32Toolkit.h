// The toolkit over native windows: forms, the message pump, posted tasks and
// the end of the program. One thread: everything runs inside ProcessEvents.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
    // Each monitor's work area, in the design pixels of the main window's
    // scale (the start scale before there is one), as its position is.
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
    // The interface font at the start scale.
    [[nodiscard]] HFONT GuiFont() const;
    // The design of the interface font (MessageFontDesign), as it was when the
    // program first wanted a font: every font of the program is made from it.
    // Read then, not when the toolkit starts: her window shows no text in its
    // first frame, and the fonts come after it.
    [[nodiscard]] const LOGFONTW& MessageFont() const;
    // The interface font for a window on this scale, made once per scale and
    // kept while the toolkit lives (the windows that use it may outlive a change).
    [[nodiscard]] HFONT GuiFont(const Scale& scale);
    // Design pixels to the screen's: the scale of the desktop when the toolkit
    // started, which a new form takes until the system gives it its own.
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
    mutable std::optional<LOGFONTW> messageFont_;  // from the first MessageFont on
    mutable UniqueFont guiFont_;
    std::vector<std::pair<int, UniqueFont>> scaledFonts_;  // by dots per inch, besides the start scale's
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
