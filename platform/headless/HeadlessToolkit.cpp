/*
 * Runs the program's windows without a display: forms and controls record in memory what was asked
 * of them, and user input arrives as plain calls that run the stored handlers. The caller owns the
 * forms, controls and watches, while the toolkit and the containers keep plain pointers or map
 * entries to find them by. ProcessEvents drains the posted tasks, and EndProgram hides the forms
 * and drops the tasks still queued. The toolkit must outlive its forms and watches, whose
 * destructors reach back into it.
 */
#include "HeadlessToolkit.h"

#include <algorithm>

namespace platform::headless {

// The caller owns the new control; `children` keeps a plain pointer that is good only while the
// caller holds on to it. The other Add methods work the same way.
template <class Base>
std::unique_ptr<Label> Holder<Base>::AddLabel(const LabelDesign& d)
{
    auto c = std::make_unique<HeadlessLabel>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<TextBox> Holder<Base>::AddTextBox(const TextBoxDesign& d)
{
    auto c = std::make_unique<HeadlessTextBox>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<Button> Holder<Base>::AddButton(const ButtonDesign& d)
{
    auto c = std::make_unique<HeadlessButton>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<CheckBox> Holder<Base>::AddCheckBox(const CheckBoxDesign& d)
{
    auto c = std::make_unique<HeadlessCheckBox>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<ListBox> Holder<Base>::AddListBox(const ListBoxDesign& d)
{
    auto c = std::make_unique<HeadlessListBox>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<Frame> Holder<Base>::AddFrame(const FrameDesign& d)
{
    auto c = std::make_unique<HeadlessFrame>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<Shape> Holder<Base>::AddShape(const ShapeDesign& d)
{
    auto c = std::make_unique<HeadlessShape>(d);
    children.push_back(c.get());
    return c;
}
template <class Base>
std::unique_ptr<PictureBox> Holder<Base>::AddPictureBox(const PictureBoxDesign& d)
{
    auto c = std::make_unique<HeadlessPictureBox>(d);
    children.push_back(c.get());
    return c;
}

// The Add methods are defined in this source file only, so each base in use has to be instantiated
// here or other files would fail to link.
template class Holder<Form>;
template class Holder<Widget<Frame>>;
template class Holder<Widget<PictureBox>>;

HeadlessPictureBox::HeadlessPictureBox(const PictureBoxDesign& d)
    : Holder(d.rect, d.tabIndex),
      backColor(d.backColor),
      border(d.border),
      autoSize(d.autoSize),
      acceptsDrops(d.acceptsDrops)
{
    if (d.picture != nullptr) {
        SetPicture(*d.picture);
        // A picture that comes with the design is not counted, so pictureSets tells only of later
        // calls.
        pictureSets = 0;
    }
}

void HeadlessPictureBox::SetPicture(const image::Image& p)
{
    picture = p;
    ++pictureSets;
    // Only the size follows the picture, the position stays: a 48 by 32 picture makes the box 48
    // wide and 32 high.
    if (autoSize) {
        rect.width = p.width;
        rect.height = p.height;
    }
}

void HeadlessPictureBox::PrintText(int x, int y, const std::string& text)
{
    drawing.push_back({DrawOp::Kind::Text, x, y, text, fontPoints, 0});
}

void HeadlessPictureBox::DrawIcon(int x, int y, const image::Image& icon)
{
    drawing.push_back({DrawOp::Kind::Icon, x, y, {}, 0, icon.width});
}

std::vector<std::string> HeadlessPictureBox::Texts() const
{
    std::vector<std::string> texts;
    for (const DrawOp& op : drawing) {
        if (op.kind == DrawOp::Kind::Text) {
            texts.push_back(op.text);
        }
    }
    return texts;
}

// The search runs to the end instead of stopping at the first match, because a later text at the
// same point is the one that counts.
std::optional<std::string> HeadlessPictureBox::TextAt(int x, int y) const
{
    std::optional<std::string> found;
    for (const DrawOp& op : drawing) {
        if (op.kind == DrawOp::Kind::Text && op.x == x && op.y == y) {
            found = op.text;
        }
    }
    return found;
}

// Only the first item with the name is run. True means that the item exists, even when it has no
// handler.
bool HeadlessMenu::Choose(const std::string& name)
{
    for (const MenuItem& item : items) {
        if (item.name == name) {
            if (item.chosen) {
                item.chosen();
            }
            return true;
        }
    }
    return false;
}

HeadlessForm::HeadlessForm(HeadlessToolkit& tk, const FormDesign& d) : toolkit(tk), design(d)
{
    toolkit.forms.push_back(this);
}

HeadlessForm::~HeadlessForm()
{
    auto& forms = toolkit.forms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void HeadlessForm::Show()
{
    shown = true;
    ++showCalls;
}

std::unique_ptr<PopupMenu> HeadlessForm::AddPopupMenu(const std::string& caption, std::vector<MenuItem> items)
{
    auto menu = std::make_unique<HeadlessMenu>(caption, std::move(items));
    menus.push_back(menu.get());
    return menu;
}

void HeadlessForm::SetAlwaysOnTop(bool on) { toolkit.alwaysOnTop.push_back({this, on}); }

// With a handler set, the form stays shown unless the handler itself hides it; without one,
// closing just hides it.
void HeadlessForm::RequestClose()
{
    if (closeRequested) {
        closeRequested();
    } else {
        shown = false;
    }
}

std::unique_ptr<Form> HeadlessToolkit::CreateForm(const FormDesign& design)
{
    return std::make_unique<HeadlessForm>(*this, design);
}

void HeadlessToolkit::ProcessEvents()
{
    ++processCalls;
    if (ended) {
        return;
    }
    if (onProcessEvents) {
        onProcessEvents();
    }
    // Tasks posted by a running task are run in this same call, in order. `ended` is checked again
    // each round because the hook or a task may end the program.
    while (!posted.empty() && !ended) {
        // The task is moved out and taken off the queue before it runs, so it may post more tasks
        // or call EndProgram, which clears the queue, without destroying itself.
        auto task = std::move(posted.front());
        posted.pop_front();
        task();
    }
}

std::unique_ptr<ReadyWatch> HeadlessToolkit::WatchReady(SystemWaitable object, std::function<void()> ready)
{
    class Watch final : public ReadyWatch {
    public:
        Watch(HeadlessToolkit& toolkit, SystemWaitable object) : toolkit_(toolkit), object_(object) {}
        // Dropping the returned watch is what ends the watching; after that Ready gives false for
        // the object.
        ~Watch() override { toolkit_.watches.erase(object_); }

    private:
        HeadlessToolkit& toolkit_;
        SystemWaitable object_;
    };
    watches[object] = std::move(ready);
    return std::make_unique<Watch>(*this, object);
}

bool HeadlessToolkit::Ready(SystemWaitable object)
{
    const auto found = watches.find(object);
    if (found == watches.end()) {
        return false;
    }
    found->second();
    return true;
}

// Returns at once whatever `ms` is; time passes only if the onWait hook makes it, for example by
// moving a fake clock on.
void HeadlessToolkit::WaitForEvents(std::uint32_t ms)
{
    ++waitCalls;
    if (ms == kWaitWithoutTimeout) {
        ++waitsWithoutTimeout;
    }
    if (onWait) {
        onWait(ms);
    }
}

void HeadlessToolkit::EndProgram(int status)
{
    ended = true;
    exitStatus = status;
    // The forms are hidden directly, so their close handlers do not run.
    for (HeadlessForm* form : forms) {
        form->shown = false;
    }
    posted.clear();
}

void HeadlessToolkit::Notify(const std::string& title, const std::string& message)
{
    notices.push_back({title, message});
}

HeadlessForm* HeadlessToolkit::FindForm(const std::string& caption) const
{
    for (HeadlessForm* form : forms) {
        if (form->design.caption == caption) {
            return form;
        }
    }
    return nullptr;
}

}  // namespace platform::headless
