// The toolkit on Qt 6 Widgets. It owns the QApplication (or uses the one that
// exists already) and must outlive every form it made.
//
// Shape statistics: MaskRebuilds() counts how often a window's shape was
// recomputed. With the environment variable MASCOT_REPORT_MASK_REBUILDS set to
// a non-empty value, the toolkit prints "mask rebuilds: N" on stderr when it
// is destroyed, for checks from outside the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/Toolkit.h"

namespace platform {
class OpeningKeyConnection;
}

namespace platform::qt {

class QtToolkit final : public Toolkit {
public:
    // Under a Wayland session the windows go through XWayland (the xcb platform)
    // unless the user chose a platform in QT_QPA_PLATFORM. `keys` is the keys'
    // connection being opened meanwhile, kept for the system services.
    QtToolkit(int& argc, char** argv, std::shared_ptr<OpeningKeyConnection> keys = nullptr);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    std::unique_ptr<Form> CreateForm(const FormDesign& design) override;
    // Pending window events, deferred deletions and posted tasks, then the shapes
    // of windows whose content changed. Does nothing once the program ended.
    void ProcessEvents() override;
    // Sleeps in the event dispatcher until an event arrives or `ms` pass.
    void WaitForEvents(std::uint32_t ms) override;
    // A file descriptor, watched by a socket notifier of the event dispatcher.
    std::unique_ptr<ReadyWatch> WatchReady(SystemWaitable object, std::function<void()> ready) override;
    void Post(std::function<void()> task) override;
    // Each screen's available geometry, in device-independent pixels.
    std::vector<PixelRect> ScreenAreas() const override;
    void OnScreensChanged(std::function<void()> handler) override;
    // Hides every window and drops posted tasks; no handler runs afterwards.
    void EndProgram(int status) override;
    [[nodiscard]] bool Ended() const override;
    [[nodiscard]] int ExitStatus() const override;
    void Notify(const std::string& title, const std::string& message) override;
    // Prints on stderr; shows a box too unless Qt runs without a real display
    // (the offscreen and minimal platforms).
    void ReportFatal(const std::string& message) override;

    // How often a window's shape was recomputed since the toolkit started.
    [[nodiscard]] std::uint64_t MaskRebuilds() const;
    // The keys' connection given at the start, once; null after that or without one.
    std::shared_ptr<OpeningKeyConnection> TakeKeyConnection();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::qt
