// The simple controls on Qt widgets: label, text box, button, check box, list
// box, filled shape and frame.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "QtContainer.h"
#include "QtControl.h"

namespace platform::qt {

class QtLabel final : public QtControl<Label, QLabel> {
public:
    QtLabel(QWidget& parent, std::shared_ptr<FormContext> form, const LabelDesign& design);
    void SetCaption(const std::string& text) override;

private:
    void FitText();
    bool autoSize_;
};

class QtTextBox final : public QtControl<TextBox, QLineEdit> {
public:
    QtTextBox(QWidget& parent, std::shared_ptr<FormContext> form, const TextBoxDesign& design);
    void SetText(const std::string& text) override;
    [[nodiscard]] std::string Text() const override;
    void SetFocus() override;
};

class QtButton final : public QtControl<Button, QPushButton> {
public:
    QtButton(QWidget& parent, std::shared_ptr<FormContext> form, const ButtonDesign& design);
    ~QtButton() override;
    QtButton(const QtButton&) = delete;
    QtButton& operator=(const QtButton&) = delete;
    void OnClick(std::function<void()> handler) override;
    void SetEnabled(bool enabled) override;

private:
    std::function<void()> clicked_;
    QMetaObject::Connection clicks_;
};

class QtCheckBox final : public QtControl<CheckBox, QCheckBox> {
public:
    QtCheckBox(QWidget& parent, std::shared_ptr<FormContext> form, const CheckBoxDesign& design);
    [[nodiscard]] bool Checked() const override;
};

// Single clicks select and deselect items, several at a time.
class QtListBox final : public QtControl<ListBox, QListWidget> {
public:
    QtListBox(QWidget& parent, std::shared_ptr<FormContext> form, const ListBoxDesign& design);
    void AddItem(const std::string& text) override;
    void RemoveItem(int index) override;
    [[nodiscard]] int ItemCount() const override;
    [[nodiscard]] bool Selected(int index) const override;
};

// A rectangle filled with one colour, without outline, above its container's drawing.
class QtShape final : public QtControl<Shape, QWidget> {
public:
    QtShape(QWidget& parent, std::shared_ptr<FormContext> form, const ShapeDesign& design);
};

// A captioned group box; its children are placed from its outer top-left corner.
class QtFrame final : public QtContainer<QtControl<Frame, QGroupBox>> {
public:
    QtFrame(QWidget& parent, std::shared_ptr<FormContext> form, const FrameDesign& design);

protected:
    [[nodiscard]] QWidget& ChildParent() const override { return *widget_; }
    [[nodiscard]] const std::shared_ptr<FormContext>& ChildForm() const override { return SharedForm(); }
};

}  // namespace platform::qt
