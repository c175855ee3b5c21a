// A toolkit that keeps every form and control in memory: no display, no
// events but the ones a test sends. Tests read what the program drew, where it
// put its controls and what it showed, and drive clicks, mouse moves and drops.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"

namespace platform::headless {

// One thing drawn on a picture box since its last Cls.
struct DrawOp {
    enum class Kind { Text, Icon } kind = Kind::Text;
    int x = 0;
    int y = 0;
    std::string text;         // Text
    double fontPoints = 0;    // Text: 0 = the default interface font
    int iconWidth = 0;        // Icon
};

// State every headless control keeps.
template <class Interface>
class Widget : public Interface {
public:
    explicit Widget(PixelRect designRect, int designTabIndex = -1) : rect(designRect), tabIndex(designTabIndex) {}

    void SetVisible(bool v) override { visible = v; }
    [[nodiscard]] bool Visible() const override { return visible; }
    void Move(int left, int top) override
    {
        rect.left = left;
        rect.top = top;
    }
    [[nodiscard]] PixelRect Rect() const override { return rect; }

    bool visible = true;
    PixelRect rect;
    int tabIndex = -1;
};

// Adds controls to whatever holds them, remembering them in design order.
template <class Base>
class Holder : public Base {
public:
    using Base::Base;

    std::unique_ptr<Label> AddLabel(const LabelDesign& d) override;
    std::unique_ptr<TextBox> AddTextBox(const TextBoxDesign& d) override;
    std::unique_ptr<Button> AddButton(const ButtonDesign& d) override;
    std::unique_ptr<CheckBox> AddCheckBox(const CheckBoxDesign& d) override;
    std::unique_ptr<ListBox> AddListBox(const ListBoxDesign& d) override;
    std::unique_ptr<Frame> AddFrame(const FrameDesign& d) override;
    std::unique_ptr<Shape> AddShape(const ShapeDesign& d) override;
    std::unique_ptr<PictureBox> AddPictureBox(const PictureBoxDesign& d) override;

    // The controls added here, in the order they were added (not owned).
    std::vector<Control*> children;
};

class HeadlessLabel final : public Widget<Label> {
public:
    HeadlessLabel(const LabelDesign& d) : Widget(d.rect, d.tabIndex), caption(d.caption), autoSize(d.autoSize) {}
    void SetCaption(const std::string& text) override { caption = text; }
    std::string caption;
    bool autoSize = false;
};

class HeadlessTextBox final : public Widget<TextBox> {
public:
    HeadlessTextBox(const TextBoxDesign& d) : Widget(d.rect, d.tabIndex) {}
    void SetText(const std::string& t) override { text = t; }
    [[nodiscard]] std::string Text() const override { return text; }
    void SetFocus() override { focused = true; }
    std::string text;
    bool focused = false;
};

class HeadlessButton final : public Widget<Button> {
public:
    HeadlessButton(const ButtonDesign& d) : Widget(d.rect, d.tabIndex), caption(d.caption) {}
    void OnClick(std::function<void()> h) override { clicked = std::move(h); }
    void SetEnabled(bool e) override { enabled = e; }
    // What a user's click does: nothing when the button is disabled or hidden.
    void Click()
    {
        if (enabled && visible && clicked) {
            clicked();
        }
    }
    std::string caption;
    bool enabled = true;
    std::function<void()> clicked;
};

class HeadlessCheckBox final : public Widget<CheckBox> {
public:
    HeadlessCheckBox(const CheckBoxDesign& d) : Widget(d.rect, d.tabIndex), caption(d.caption), checked(d.checked) {}
    [[nodiscard]] bool Checked() const override { return checked; }
    std::string caption;
    bool checked = false;
};

class HeadlessListBox final : public Widget<ListBox> {
public:
    HeadlessListBox(const ListBoxDesign& d) : Widget(d.rect, d.tabIndex) {}
    void AddItem(const std::string& text) override { items.push_back({text, false}); }
    void RemoveItem(int index) override { items.erase(items.begin() + static_cast<std::ptrdiff_t>(index)); }
    [[nodiscard]] int ItemCount() const override { return static_cast<int>(items.size()); }
    [[nodiscard]] bool Selected(int index) const override { return items.at(static_cast<std::size_t>(index)).selected; }
    struct Entry {
        std::string text;
        bool selected;
    };
    std::vector<Entry> items;
};

class HeadlessShape final : public Widget<Shape> {
public:
    HeadlessShape(const ShapeDesign& d) : Widget(d.rect), fill(d.fill) {}
    image::Rgb fill;
};

class HeadlessFrame final : public Holder<Widget<Frame>> {
public:
    HeadlessFrame(const FrameDesign& d) : Holder(d.rect, d.tabIndex), caption(d.caption) {}
    std::string caption;
};

class HeadlessPictureBox final : public Holder<Widget<PictureBox>> {
public:
    explicit HeadlessPictureBox(const PictureBoxDesign& d);

    void SetPicture(const image::Image& picture) override;
    void Cls() override { drawing.clear(); }
    void PrintText(int x, int y, const std::string& text) override;
    void SetFontSize(double points) override { fontPoints = points; }
    void DrawIcon(int x, int y, const image::Image& icon) override;
    void OnMouseDown(std::function<void(int, double, double)> h) override { mouseDown = std::move(h); }
    void OnMouseMove(std::function<void(int, double, double)> h) override { mouseMove = std::move(h); }
    void OnDrop(std::function<void(const DropData&)> h) override { dropped = std::move(h); }

    // What a user does to the box.
    void Press(int button, double x, double y)
    {
        if (mouseDown) {
            mouseDown(button, x, y);
        }
    }
    void MoveMouse(int buttons, double x, double y)
    {
        if (mouseMove) {
            mouseMove(buttons, x, y);
        }
    }
    void Drop(const DropData& data)
    {
        if (acceptsDrops && dropped) {
            dropped(data);
        }
    }

    // The texts drawn since the last Cls, in order.
    [[nodiscard]] std::vector<std::string> Texts() const;
    // The text drawn last at exactly (x, y) since the last Cls, if any.
    [[nodiscard]] std::optional<std::string> TextAt(int x, int y) const;

    image::Rgb backColor;
    bool border = false;
    bool autoSize = false;
    bool acceptsDrops = false;
    std::optional<image::Image> picture;
    int pictureSets = 0;  // how often a picture was set
    double fontPoints = 0;
    std::vector<DrawOp> drawing;
    std::function<void(int, double, double)> mouseDown;
    std::function<void(int, double, double)> mouseMove;
    std::function<void(const DropData&)> dropped;
};

class HeadlessMenu final : public PopupMenu {
public:
    HeadlessMenu(std::string menuCaption, std::vector<MenuItem> menuItems)
        : caption(std::move(menuCaption)), items(std::move(menuItems))
    {
    }
    void Popup() override { ++popups; }
    // Chooses the item with that name, as a user would from the popped-up menu.
    bool Choose(const std::string& name);
    std::string caption;
    std::vector<MenuItem> items;
    int popups = 0;
};

class HeadlessToolkit;

class HeadlessForm final : public Holder<Form> {
public:
    HeadlessForm(HeadlessToolkit& toolkit, const FormDesign& design);
    ~HeadlessForm() override;

    void Show() override;
    void Hide() override { shown = false; }
    [[nodiscard]] bool Shown() const override { return shown; }
    [[nodiscard]] int Left() const override { return left; }
    [[nodiscard]] int Top() const override { return top; }
    void Move(int l, int t) override
    {
        left = l;
        top = t;
    }
    [[nodiscard]] int ClientWidth() const override { return design.clientWidth; }
    [[nodiscard]] int ClientHeight() const override { return design.clientHeight; }
    void OnCloseRequest(std::function<void()> h) override { closeRequested = std::move(h); }
    void SetTransparentColour(image::Rgb key) override { transparent = key; }
    void KeepOnlyClientRect(const PixelRect& r) override { visibleRect = r; }
    std::unique_ptr<PopupMenu> AddPopupMenu(const std::string& caption, std::vector<MenuItem> items) override;
    void SetAlwaysOnTop(bool on) override;
    void TakeKeyboardFocus() override { focusCalls.push_back(FocusCall::Take); }
    void ReturnKeyboardFocus() override { focusCalls.push_back(FocusCall::Return); }

    // The user closes the window with its close button.
    void RequestClose();

    HeadlessToolkit& toolkit;
    FormDesign design;
    bool shown = false;
    int showCalls = 0;
    int left = 100;
    int top = 100;
    std::optional<image::Rgb> transparent;
    std::optional<PixelRect> visibleRect;
    enum class FocusCall { Take, Return };
    std::vector<FocusCall> focusCalls;  // in the order they came
    std::vector<HeadlessMenu*> menus;
    std::function<void()> closeRequested;
};

class HeadlessToolkit final : public Toolkit {
public:
    std::unique_ptr<Form> CreateForm(const FormDesign& design) override;
    void ProcessEvents() override;
    void WaitForEvents(std::uint32_t ms) override;
    // Keeps `ready` in `watches` under the object; a test runs it through Ready().
    std::unique_ptr<ReadyWatch> WatchReady(SystemWaitable object, std::function<void()> ready) override;
    void Post(std::function<void()> task) override { posted.push_back(std::move(task)); }
    std::vector<PixelRect> ScreenAreas() const override { return screens; }
    void OnScreensChanged(std::function<void()> handler) override { screensChanged = std::move(handler); }
    // Sets the screens as a system would and tells the handler.
    void ChangeScreens(std::vector<PixelRect> areas)
    {
        screens = std::move(areas);
        if (screensChanged) screensChanged();
    }
    void EndProgram(int status) override;
    [[nodiscard]] bool Ended() const override { return ended; }
    [[nodiscard]] int ExitStatus() const override { return exitStatus; }
    void Notify(const std::string& title, const std::string& message) override;
    void ReportFatal(const std::string& message) override { fatal.push_back(message); }

    // The forms alive now, in creation order, and the first with that caption.
    std::vector<HeadlessForm*> forms;
    [[nodiscard]] HeadlessForm* FindForm(const std::string& caption) const;

    // Called by every ProcessEvents (a test's stand-in for arriving events) and
    // every WaitForEvents (for example to move a fake clock on).
    std::function<void()> onProcessEvents;
    std::function<void(std::uint32_t)> onWait;

    std::vector<PixelRect> screens{{0, 0, 1920, 1080}};
    std::function<void()> screensChanged;
    int processCalls = 0;
    int waitCalls = 0;
    int waitsWithoutTimeout = 0;  // WaitForEvents(kWaitWithoutTimeout)
    // The objects watched now and what runs when they are ready.
    std::map<SystemWaitable, std::function<void()>> watches;
    // Runs what the watch of the object does when it is ready; false when none watches it.
    bool Ready(SystemWaitable object);
    std::deque<std::function<void()>> posted;
    bool ended = false;
    int exitStatus = 0;
    struct Message {
        std::string title;
        std::string text;
    };
    std::vector<Message> notices;
    std::vector<std::string> fatal;
    // Every always-on-top change of a form, in order.
    struct StackingCall {
        Form* form;
        bool on;
    };
    std::vector<StackingCall> alwaysOnTop;
};

}  // namespace platform::headless
