// Keeping a window above all others.
#pragma once

namespace platform {

class Form;

class WindowStacking {
public:
    virtual ~WindowStacking() = default;
    // Puts the form above every normal window (on) or back into the normal
    // stacking (off). Takes effect at once, also before the form is first shown,
    // without hiding or re-creating the window.
    virtual void SetAlwaysOnTop(Form& form, bool on) = 0;
};

}  // namespace platform
