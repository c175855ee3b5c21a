/*
 * Turns the program's calls into drawing on a PictureWidget and hands that widget the program's
 * mouse and drop handlers. A new picture is first compared with the one shown and converted only
 * when they differ. Changes of picture and drawings are then reported to the form through
 * ContentChanged. Without a widget these calls do nothing.
 */
#include "QtPictureBox.h"

#include "QtImage.h"
#include "QtText.h"

namespace platform::qt {

QtPictureBox::QtPictureBox(QWidget& parent, std::shared_ptr<FormContext> form, const PictureBoxDesign& design)
    : QtContainer(new PictureWidget(parent, design, [context = std::weak_ptr<FormContext>(form)] {
                      // The weak pointer keeps the widget from holding the form's context alive;
                      // once the context is gone, the answer is that handlers may not run.
                      const auto alive = context.lock();
                      return alive && alive->HandlersMayRun();
                  }),
                  form, design.rect)
{
    // A negative tab index leaves the box out of the form's focus order.
    if (design.tabIndex >= 0) {
        Form().Focus().Add(*widget_, design.tabIndex);
    }
    if (design.picture != nullptr) {
        // The design picture lives as long as the box: shown without a copy.
        widget_->SetPicture(ToQImageOver(*design.picture));
        Form().ContentChanged();
    }
}

// The widget may outlive the wrapper until its deferred deletion; the program's
// handlers must not be called then.
QtPictureBox::~QtPictureBox()
{
    if (widget_) {
        widget_->pressed = nullptr;
        widget_->moved = nullptr;
        widget_->dropped = nullptr;
    }
}

void QtPictureBox::SetPicture(const image::Image& picture)
{
    Show(picture, [&] { return ToQImage(picture); });
}

void QtPictureBox::SetSharedPicture(std::shared_ptr<const image::Image> picture)
{
    // Taken before the lambda moves the pointer away. Show compares through this reference before
    // it calls convert and does not read it afterwards.
    const image::Image& pixels = *picture;
    Show(pixels, [&] { return ToQImageHolding(std::move(picture)); });
}

void QtPictureBox::Show(const image::Image& picture, const std::function<QImage()>& convert)
{
    // The widget's own image tells the same picture again; no other copy is kept.
    if (!widget_ || SameImage(widget_->Picture(), picture)) {
        return;
    }
    widget_->SetPicture(convert());
    Form().ContentChanged();
}

void QtPictureBox::Cls()
{
    if (widget_) {
        widget_->ClearDrawing();
        Form().ContentChanged();
    }
}

void QtPictureBox::PrintText(int x, int y, const std::string& text)
{
    if (widget_) {
        widget_->DrawText(x, y, ToQString(text));
        Form().ContentChanged();
    }
}

void QtPictureBox::SetFontSize(double points)
{
    // Unlike the drawing calls, this reports no content change to the form.
    if (widget_) {
        widget_->SetFontPoints(points);
    }
}

void QtPictureBox::DrawIcon(int x, int y, const image::Image& icon)
{
    // An empty icon draws nothing and reports no change.
    if (widget_ && !icon.Empty()) {
        widget_->DrawImage(x, y, ToQImage(icon));
        Form().ContentChanged();
    }
}

void QtPictureBox::OnMouseDown(std::function<void(int, double, double)> handler)
{
    if (widget_) {
        widget_->pressed = std::move(handler);
    }
}

void QtPictureBox::OnMouseMove(std::function<void(int, double, double)> handler)
{
    if (widget_) {
        widget_->moved = std::move(handler);
    }
}

void QtPictureBox::OnDrop(std::function<void(const DropData&)> handler)
{
    // Replaces the earlier handler; the widget holds it until the destructor clears it.
    if (widget_) {
        widget_->dropped = std::move(handler);
    }
}

}  // namespace platform::qt
