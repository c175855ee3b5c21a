// A form that is created on first use and destroyed when it is closed.
//
// F is the program's form class: its constructor builds the window and runs the
// form's load step. The form is given a function that unloads it; the window
// hides at once and the object is destroyed after the handler now running has
// returned, so a form may unload itself from its own button.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "toolkit/Toolkit.h"

namespace platform {

template <class F>
class FormInstance {
public:
    using Factory = std::function<std::unique_ptr<F>(std::function<void()> unload)>;

    FormInstance(Toolkit& toolkit, Factory create) : toolkit_(toolkit), create_(std::move(create)) {}

    // The form, created (and its load step run) when it is not loaded.
    F& Get()
    {
        if (!form_) {
            form_ = create_([this] { Unload(); });
        }
        return *form_;
    }
    [[nodiscard]] bool Loaded() const { return form_ != nullptr; }
    // The loaded form, or null.
    [[nodiscard]] F* Peek() const { return form_.get(); }

    // Hides the form now and destroys it after the current handler.
    void Unload()
    {
        if (!form_) {
            return;
        }
        form_->Window().Hide();
        std::shared_ptr<F> doomed(std::move(form_));
        toolkit_.Post([doomed]() mutable { doomed.reset(); });
    }

private:
    Toolkit& toolkit_;
    Factory create_;
    std::unique_ptr<F> form_;
};

}  // namespace platform
