// Adding controls to a form, a frame or a picture box: each control becomes a
// child widget of the container's widget, in the container's pixels.
#pragma once

#include <QWidget>
#include <memory>

#include "FormContext.h"
#include "toolkit/Controls.h"

namespace platform::qt {

// Base is the container interface being implemented (Form, Frame or PictureBox,
// or a wrapper of one); the container tells where its children go.
template <class Base>
class QtContainer : public Base {
public:
    using Base::Base;

    std::unique_ptr<Label> AddLabel(const LabelDesign& design) override;
    std::unique_ptr<TextBox> AddTextBox(const TextBoxDesign& design) override;
    std::unique_ptr<Button> AddButton(const ButtonDesign& design) override;
    std::unique_ptr<CheckBox> AddCheckBox(const CheckBoxDesign& design) override;
    std::unique_ptr<ListBox> AddListBox(const ListBoxDesign& design) override;
    std::unique_ptr<Frame> AddFrame(const FrameDesign& design) override;
    std::unique_ptr<Shape> AddShape(const ShapeDesign& design) override;
    std::unique_ptr<PictureBox> AddPictureBox(const PictureBoxDesign& design) override;

protected:
    // The widget that holds the children (alive while controls are added).
    [[nodiscard]] virtual QWidget& ChildParent() const = 0;
    [[nodiscard]] virtual const std::shared_ptr<FormContext>& ChildForm() const = 0;
};

}  // namespace platform::qt
