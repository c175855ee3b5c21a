/*
 * Implements the container interface's Add functions once for forms, frames and picture boxes.
 * Each builds the Qt wrapper as a child of ChildParent(), gives it the form context from
 * ChildForm(), reports the change through Added and returns the wrapper as its toolkit interface.
 * The caller owns the wrapper, while the widget also belongs to its Qt parent and may go first.
 */
#include "QtContainer.h"

#include "QtControls.h"
#include "QtForm.h"
#include "QtPictureBox.h"

namespace platform::qt {
namespace {

// A new control changes what the form shows.
template <class ControlType>
std::unique_ptr<ControlType> Added(std::unique_ptr<ControlType> control, FormContext& form)
{
    // The control is already placed and shown by now, as it was built for the argument; its
    // QtControl constructor does not tell the form.
    form.ContentChanged();
    return control;
}

}  // namespace

template <class Base>
std::unique_ptr<Label> QtContainer<Base>::AddLabel(const LabelDesign& design)
{
    return Added(std::make_unique<QtLabel>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<TextBox> QtContainer<Base>::AddTextBox(const TextBoxDesign& design)
{
    return Added(std::make_unique<QtTextBox>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<Button> QtContainer<Base>::AddButton(const ButtonDesign& design)
{
    return Added(std::make_unique<QtButton>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<CheckBox> QtContainer<Base>::AddCheckBox(const CheckBoxDesign& design)
{
    return Added(std::make_unique<QtCheckBox>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<ListBox> QtContainer<Base>::AddListBox(const ListBoxDesign& design)
{
    return Added(std::make_unique<QtListBox>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<Frame> QtContainer<Base>::AddFrame(const FrameDesign& design)
{
    return Added(std::make_unique<QtFrame>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<Shape> QtContainer<Base>::AddShape(const ShapeDesign& design)
{
    return Added(std::make_unique<QtShape>(ChildParent(), ChildForm(), design), *ChildForm());
}

template <class Base>
std::unique_ptr<PictureBox> QtContainer<Base>::AddPictureBox(const PictureBoxDesign& design)
{
    return Added(std::make_unique<QtPictureBox>(ChildParent(), ChildForm(), design), *ChildForm());
}

// The template bodies are visible only in this source file: a container over another base needs
// its own line here, or its Add functions fail to link.
template class QtContainer<Form>;
template class QtContainer<QtControl<Frame, QGroupBox>>;
template class QtContainer<QtControl<PictureBox, PictureWidget>>;

}  // namespace platform::qt
