// The picture box on Qt: a PictureWidget and the controls on it.
#pragma once

#include <functional>
#include <memory>

#include "PictureWidget.h"
#include "QtContainer.h"
#include "QtControl.h"

namespace platform::qt {

class QtPictureBox final : public QtContainer<QtControl<PictureBox, PictureWidget>> {
public:
    QtPictureBox(QWidget& parent, std::shared_ptr<FormContext> form, const PictureBoxDesign& design);
    ~QtPictureBox() override;
    QtPictureBox(const QtPictureBox&) = delete;
    QtPictureBox& operator=(const QtPictureBox&) = delete;

    // Setting the picture that is shown already does nothing.
    void SetPicture(const image::Image& picture) override;
    void SetSharedPicture(std::shared_ptr<const image::Image> picture) override;
    void Cls() override;
    void PrintText(int x, int y, const std::string& text) override;
    void SetFontSize(double points) override;
    void DrawIcon(int x, int y, const image::Image& icon) override;
    void OnMouseDown(std::function<void(int button, double x, double y)> handler) override;
    void OnMouseMove(std::function<void(int buttons, double x, double y)> handler) override;
    void OnDrop(std::function<void(const DropData&)> handler) override;

protected:
    [[nodiscard]] QWidget& ChildParent() const override { return *widget_; }
    [[nodiscard]] const std::shared_ptr<FormContext>& ChildForm() const override { return SharedForm(); }

private:
    // Shows the picture as `convert` makes it, unless it is shown already.
    void Show(const image::Image& picture, const std::function<QImage()>& convert);
};

}  // namespace platform::qt
