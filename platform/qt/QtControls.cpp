/*
 * Wraps Qt widgets as the toolkit's simple controls. Each constructor makes the widget under its
 * parent, lets QtControl place and show it, then sets what is special to it; those that take input
 * also join the form's focus order by tab index. Later calls test widget_ first, since the
 * container may have destroyed it: setters then do nothing and getters return an empty, false or
 * zero value.
 */
#include "QtControls.h"

#include <QFontMetrics>
#include <QPalette>

#include "QtImage.h"
#include "QtText.h"

namespace platform::qt {

// --- Label ---

QtLabel::QtLabel(QWidget& parent, std::shared_ptr<FormContext> form, const LabelDesign& design)
    : QtControl(new QLabel(ToQString(design.caption), &parent), std::move(form), design.rect), autoSize_(design.autoSize)
{
    widget_->setFocusPolicy(Qt::NoFocus);
    widget_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Comes after QtControl has set the design rectangle, so an auto-sized label keeps its left
    // and top but not its design width and height.
    FitText();
}

void QtLabel::SetCaption(const std::string& text)
{
    const QString caption = ToQString(text);
    if (!widget_ || widget_->text() == caption) {
        return;
    }
    widget_->setText(caption);
    FitText();
    // Told last, so that the form sees the label with its new text and size.
    Form().ContentChanged();
}

void QtLabel::FitText()
{
    if (autoSize_ && widget_) {
        widget_->resize(QFontMetrics(widget_->font()).size(Qt::TextSingleLine, widget_->text()));
    }
}

// --- Text box ---

QtTextBox::QtTextBox(QWidget& parent, std::shared_ptr<FormContext> form, const TextBoxDesign& design)
    : QtControl(new QLineEdit(&parent), std::move(form), design.rect)
{
    // QtForm focuses the first widget of this order when it is first shown.
    Form().Focus().Add(*widget_, design.tabIndex);
}

void QtTextBox::SetText(const std::string& text)
{
    if (widget_) {
        widget_->setText(ToQString(text));
        widget_->setCursorPosition(0);  // a text longer than the box shows its start, not its end
    }
}

std::string QtTextBox::Text() const { return widget_ ? ToUtf8(widget_->text()) : std::string(); }

void QtTextBox::SetFocus()
{
    if (widget_) {
        // With this reason the line edit keeps its cursor and selection; a Tab reason would select
        // all the text.
        widget_->setFocus(Qt::OtherFocusReason);
    }
}

// --- Button ---

QtButton::QtButton(QWidget& parent, std::shared_ptr<FormContext> form, const ButtonDesign& design)
    : QtControl(new QPushButton(ToQString(design.caption), &parent), std::move(form), design.rect)
{
    widget_->setAutoDefault(false);
    Form().Focus().Add(*widget_, design.tabIndex);
    // clicked_ is read at each click, so OnClick may set or replace the handler at any time. The
    // connection ends with the widget, not with this wrapper, which is why its handle is kept for
    // the destructor.
    clicks_ = QObject::connect(widget_, &QPushButton::clicked, widget_, [this] {
        if (clicked_ && Form().HandlersMayRun()) {
            clicked_();
        }
    });
}

// The widget may outlive the wrapper until its deferred deletion: no click may reach us then.
QtButton::~QtButton() { QObject::disconnect(clicks_); }

void QtButton::OnClick(std::function<void()> handler) { clicked_ = std::move(handler); }

void QtButton::SetEnabled(bool enabled)
{
    if (widget_) {
        widget_->setEnabled(enabled);
    }
}

// --- Check box ---

QtCheckBox::QtCheckBox(QWidget& parent, std::shared_ptr<FormContext> form, const CheckBoxDesign& design)
    : QtControl(new QCheckBox(ToQString(design.caption), &parent), std::move(form), design.rect)
{
    widget_->setChecked(design.checked);
    Form().Focus().Add(*widget_, design.tabIndex);
}

bool QtCheckBox::Checked() const { return widget_ && widget_->isChecked(); }

// --- List box ---

QtListBox::QtListBox(QWidget& parent, std::shared_ptr<FormContext> form, const ListBoxDesign& design)
    : QtControl(new QListWidget(&parent), std::move(form), design.rect)
{
    widget_->setSelectionMode(QAbstractItemView::MultiSelection);
    Form().Focus().Add(*widget_, design.tabIndex);
}

void QtListBox::AddItem(const std::string& text)
{
    if (widget_) {
        widget_->addItem(ToQString(text));
    }
}

void QtListBox::RemoveItem(int index)
{
    if (widget_ && index >= 0 && index < widget_->count()) {
        // takeItem hands the item over, so it must be deleted here. Later items move down: after
        // removing 1 of 0, 1, 2, the old 2 is 1, so remove several from the highest index down.
        delete widget_->takeItem(index);
    }
}

int QtListBox::ItemCount() const { return widget_ ? widget_->count() : 0; }

bool QtListBox::Selected(int index) const
{
    // item() gives null for an index out of range, which then counts as not selected.
    const QListWidgetItem* item = widget_ ? widget_->item(index) : nullptr;
    return item != nullptr && item->isSelected();
}

// --- Shape ---

QtShape::QtShape(QWidget& parent, std::shared_ptr<FormContext> form, const ShapeDesign& design)
    : QtControl(new QWidget(&parent), std::move(form), design.rect)
{
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, ToQColor(design.fill));
    widget_->setPalette(palette);
    // A plain child QWidget paints no background of its own without this, and the fill colour
    // would not show.
    widget_->setAutoFillBackground(true);
    widget_->setFocusPolicy(Qt::NoFocus);
}

// --- Frame ---

QtFrame::QtFrame(QWidget& parent, std::shared_ptr<FormContext> form, const FrameDesign& design)
    : QtContainer(new QGroupBox(ToQString(design.caption), &parent), std::move(form), design.rect)
{
    widget_->setFocusPolicy(Qt::NoFocus);
}

}  // namespace platform::qt
