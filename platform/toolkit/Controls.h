// The form-and-control toolkit the mascot and its dialogs are written against.
//
// Everything here is plain C++: a backend (Qt widgets on Linux, native windows
// on Windows, an in-memory one for tests) implements these interfaces. All
// geometry is in pixels, relative to the control's container; a form's own
// position is in screen pixels. Text is UTF-8.
//
// Ownership: the object that calls Add...() owns the returned control. A
// control may be destroyed before or after its container; either order is safe.
// Handlers run only while the toolkit processes events (Toolkit::ProcessEvents),
// on the one thread of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Image.h"

namespace platform {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Design values in twips (1/1440 inch) are turned into pixels at 15 twips a pixel.
inline constexpr int kTwipsPerPixel = 15;
constexpr int Twips(int twips) { return twips / kTwipsPerPixel; }
constexpr PixelRect TwipsRect(int left, int top, int width, int height)
{
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

// Mouse buttons as a bit set: a press reports the one button pressed, a move
// reports every button held (0 when none).
enum MouseButtons : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// What a drop carried: a file list (local paths, in the order of the drag) or
// something else (text, images...), which has no files. A path is UTF-8, but for
// a name that is not: that keeps the bytes the file system names it by.
struct DropData {
    bool hasFiles = false;
    std::vector<std::string> files;
};

// Common to every control. tabIndex orders the focus (lowest first); controls
// that take no focus (labels, frames, shapes) ignore it.
class Control {
public:
    virtual ~Control() = default;

    virtual void SetVisible(bool visible) = 0;
    [[nodiscard]] virtual bool Visible() const = 0;
    // Moves the control's top-left corner within its container; the size stays.
    virtual void Move(int left, int top) = 0;
    [[nodiscard]] virtual PixelRect Rect() const = 0;
    [[nodiscard]] int Left() const { return Rect().left; }
    [[nodiscard]] int Top() const { return Rect().top; }
};

class Label : public Control {
public:
    virtual void SetCaption(const std::string& text) = 0;
};

// One-line editable text box.
class TextBox : public Control {
public:
    // Replaces the text; a text longer than the box is shown from its start.
    virtual void SetText(const std::string& text) = 0;
    [[nodiscard]] virtual std::string Text() const = 0;
    virtual void SetFocus() = 0;
};

class Button : public Control {
public:
    virtual void OnClick(std::function<void()> handler) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class CheckBox : public Control {
public:
    [[nodiscard]] virtual bool Checked() const = 0;
};

// A list box in which single clicks select and deselect several items.
class ListBox : public Control {
public:
    virtual void AddItem(const std::string& text) = 0;
    virtual void RemoveItem(int index) = 0;
    [[nodiscard]] virtual int ItemCount() const = 0;
    [[nodiscard]] virtual bool Selected(int index) const = 0;
};

// A filled rectangle without outline.
class Shape : public Control {};

class PictureBox;
class Frame;

struct LabelDesign {
    PixelRect rect;
    std::string caption;
    bool autoSize = false;  // the label takes the size of its text
    int tabIndex = -1;
};
struct TextBoxDesign {
    PixelRect rect;
    int tabIndex = -1;
};
struct ButtonDesign {
    PixelRect rect;
    std::string caption;
    int tabIndex = -1;
};
struct CheckBoxDesign {
    PixelRect rect;
    std::string caption;
    bool checked = false;
    int tabIndex = -1;
};
struct ListBoxDesign {
    PixelRect rect;
    int tabIndex = -1;
};
struct FrameDesign {
    PixelRect rect;
    std::string caption;
    int tabIndex = -1;
};
struct ShapeDesign {
    PixelRect rect;
    image::Rgb fill;
};
struct PictureBoxDesign {
    PixelRect rect;
    image::Rgb backColor{255, 255, 255};
    bool border = false;         // a single-line border
    bool autoSize = false;       // the box takes the size of its picture
    bool acceptsDrops = false;   // drops reach OnDrop
    // The design picture; it stays as it is while the box lives (a backend
    // may show it without a copy).
    const image::Image* picture = nullptr;
    int tabIndex = -1;
};

// Something that holds controls: a form, a frame or a picture box.
class Container {
public:
    virtual ~Container() = default;

    virtual std::unique_ptr<Label> AddLabel(const LabelDesign& design) = 0;
    virtual std::unique_ptr<TextBox> AddTextBox(const TextBoxDesign& design) = 0;
    virtual std::unique_ptr<Button> AddButton(const ButtonDesign& design) = 0;
    virtual std::unique_ptr<CheckBox> AddCheckBox(const CheckBoxDesign& design) = 0;
    virtual std::unique_ptr<ListBox> AddListBox(const ListBoxDesign& design) = 0;
    virtual std::unique_ptr<Frame> AddFrame(const FrameDesign& design) = 0;
    virtual std::unique_ptr<Shape> AddShape(const ShapeDesign& design) = 0;
    virtual std::unique_ptr<PictureBox> AddPictureBox(const PictureBoxDesign& design) = 0;
};

class Frame : public Control, public Container {};

// A picture with a persistent drawing surface over it. What is drawn stays
// until Cls(), also while the box is hidden or covered.
class PictureBox : public Control, public Container {
public:
    // Shows the picture (copied); an auto-sized box takes its size.
    virtual void SetPicture(const image::Image& picture) = 0;
    // The same for a picture that is never changed once made: a backend may
    // show it without a copy, holding it as long as it shows it.
    virtual void SetSharedPicture(std::shared_ptr<const image::Image> picture) { SetPicture(*picture); }
    // Clears the drawing to the back colour; the picture stays.
    virtual void Cls() = 0;
    // Draws text in the current font and the default text colour with its top-left at (x, y).
    virtual void PrintText(int x, int y, const std::string& text) = 0;
    // Font size of later text, in points. Until the first call the text uses the
    // toolkit's default interface font at its default size.
    virtual void SetFontSize(double points) = 0;
    // Draws an icon with its top-left at (x, y), blending its alpha over what is there.
    virtual void DrawIcon(int x, int y, const image::Image& icon) = 0;

    // Mouse press: the button pressed and the pointer in pixels of this box.
    virtual void OnMouseDown(std::function<void(int button, double x, double y)> handler) = 0;
    // Pointer moved over the box (or dragged from it): the buttons held and the pointer.
    virtual void OnMouseMove(std::function<void(int buttons, double x, double y)> handler) = 0;
    // Something was dropped on the box (only when designed with acceptsDrops).
    virtual void OnDrop(std::function<void(const DropData&)> handler) = 0;
};

struct MenuItem {
    std::string name;     // the item's name in the program, e.g. "Quit"
    std::string caption;  // what the user reads
    std::function<void()> chosen;
};

// A menu that is never shown as a bar, only popped up.
class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // Pops the menu up at the pointer. Returns at once; a choice runs its handler later.
    virtual void Popup() = 0;
};

}  // namespace platform
