// Top-level windows of the toolkit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Controls.h"

namespace platform {

enum class BorderStyle {
    FixedSingle,  // not resizable
    Sizable,
};

struct FormDesign {
    std::string caption;
    int clientWidth = 0;   // pixels
    int clientHeight = 0;  // pixels
    BorderStyle border = BorderStyle::FixedSingle;
    bool minButton = false;
    bool maxButton = false;
    image::Rgb backColor{240, 240, 240};
    const image::Image* icon = nullptr;  // window icon, copied; null for the toolkit's default
    // The program's main window (at most one). Every other form and every message
    // box then opens above it (transient for it, or in its topmost band), centred
    // on it within its monitor, and takes the focus.
    bool mainWindow = false;
};

// A top-level window. Created hidden; the system chooses its first position.
class Form : public Container {
public:
    // Shows the form modeless, or brings it to the front when it is shown already.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    [[nodiscard]] virtual bool Shown() const = 0;

    // Position of the client area's top-left corner on the screen, in pixels.
    [[nodiscard]] virtual int Left() const = 0;
    [[nodiscard]] virtual int Top() const = 0;
    virtual void Move(int left, int top) = 0;
    [[nodiscard]] virtual int ClientWidth() const = 0;
    [[nodiscard]] virtual int ClientHeight() const = 0;

    // The user or the system asked the window to close (its close button, a window
    // manager command). The handler decides what happens; without one the form hides.
    virtual void OnCloseRequest(std::function<void()> handler) = 0;

    // Makes pixels of exactly this colour see-through and click-through, in the
    // form's background and in every control on it; all other colours are drawn.
    virtual void SetTransparentColour(image::Rgb key) = 0;
    // Shows only this rectangle of the client area (in client pixels); the frame,
    // caption and the rest of the client area are cut away.
    virtual void KeepOnlyClientRect(const PixelRect& visible) = 0;

    // The menu is owned by the caller and shown only when popped up.
    virtual std::unique_ptr<PopupMenu> AddPopupMenu(const std::string& caption, std::vector<MenuItem> items) = 0;

    // Puts the form above every normal window (on) or back into the normal
    // stacking (off). Takes effect at once, also before the form is first shown,
    // without hiding or re-creating the window.
    virtual void SetAlwaysOnTop(bool on) = 0;

    // Asks the desktop to give the form the keyboard focus, so keys typed next
    // reach it, remembering the window that had the focus. Returns at once; the
    // desktop may refuse, and then nothing changes.
    virtual void TakeKeyboardFocus() = 0;
    // Hands the focus back to the window that had it before TakeKeyboardFocus,
    // if that window is still there, the form still has the focus and the
    // desktop lets a program do so; otherwise the desktop decides.
    virtual void ReturnKeyboardFocus() = 0;
};

}  // namespace platform
