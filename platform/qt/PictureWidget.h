// The widget of a picture box: back colour, picture, a drawing layer that is
// kept in an image (so it survives covering and hiding), then child controls.
// Reports mouse presses, moves and drops to handlers.
#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/Controls.h"

namespace platform::qt {

class PictureWidget final : public QWidget {
public:
    // `mayRun` tells whether handlers may still run (false once the program ended).
    PictureWidget(QWidget& parent, const PictureBoxDesign& design, std::function<bool()> mayRun);

    // Shows the picture; an auto-sized box takes its size.
    void SetPicture(const QImage& picture);
    // Clears the drawing layer; the picture stays.
    void ClearDrawing();
    void DrawText(int x, int y, const QString& text);
    void SetFontPoints(double points) { fontPoints_ = points; }
    void DrawImage(int x, int y, const QImage& image);

    // The picture shown (null before the first).
    [[nodiscard]] const QImage& Picture() const { return picture_; }
    // The drawing layer as it is (transparent where nothing was drawn).
    [[nodiscard]] const QImage& Drawing() const { return drawing_; }
    // The font later text is drawn in.
    [[nodiscard]] QFont TextFont() const;

    std::function<void(int button, double x, double y)> pressed;
    std::function<void(int buttons, double x, double y)> moved;
    std::function<void(const DropData&)> dropped;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void GrowDrawing();

    QColor backColour_;
    bool border_;
    bool autoSize_;
    QImage picture_;
    QImage drawing_;
    std::optional<double> fontPoints_;
    std::function<bool()> mayRun_;
};

// The toolkit's bit of one Qt mouse button (0 for buttons it does not know).
int ButtonBit(Qt::MouseButton button);
// The toolkit's bits of the Qt buttons held.
int ButtonBits(Qt::MouseButtons buttons);

}  // namespace platform::qt
