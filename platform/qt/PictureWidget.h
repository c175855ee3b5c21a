// The widget of a picture box: back colour, picture, a drawing layer that is
// kept in an image (so it survives covering), then child controls. While the
// box is hidden a layer of text alone is let go and drawn again, the same, when
// it is next painted: a hidden balloon holds its lines, not their pixels.
// Reports mouse presses, moves and drops to handlers.
#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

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
    // Draws the text in black, its top left at (x, y), in the font set now.
    // While the box cannot be seen the drawing waits for its next paint or
    // for DrawPendingText.
    void DrawText(int x, int y, const QString& text);
    // Draws the text that waits to be drawn.
    void DrawPendingText();
    [[nodiscard]] bool HasPendingText() const { return !textToDraw_.empty(); }
    // Lets the layer go, if it holds only text: it is drawn again from that
    // text when next painted. For a box that is hidden.
    void LetGoOfHiddenDrawing();
    // While held, painting leaves the text that waits out.
    void HoldText(bool held) { textHeld_ = held; }
    void SetFontPoints(double points) { fontPoints_ = points; }
    void DrawImage(int x, int y, const QImage& image);

    // The picture shown (null before the first).
    [[nodiscard]] const QImage& Picture() const { return picture_; }
    // The drawing layer as it is (transparent where nothing was drawn, null
    // before anything was), text that waits to be drawn left out.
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
    void hideEvent(QHideEvent* event) override;

private:
    struct PendingText {
        int x;
        int y;
        QString text;
        std::optional<double> points;
    };
    static QFont FontOf(std::optional<double> points);
    // Makes the drawing layer at least as large as the box (made at the first
    // drawing: a box that is never drawn on holds none).
    void GrowDrawing();

    QColor backColour_;
    bool border_;
    bool autoSize_;
    QImage picture_;
    QImage drawing_;
    std::optional<double> fontPoints_;
    std::vector<PendingText> textToDraw_;
    // The text on the layer since it was last cleared, in the order it was
    // drawn; no longer kept once an image is drawn on it.
    std::vector<PendingText> textDrawn_;
    bool onlyTextDrawn_ = true;
    bool textHeld_ = false;
    std::function<bool()> mayRun_;
};

// Holds the waiting text of the window's picture boxes (see HoldText) and
// returns those boxes, to be let go by the caller.
std::vector<PictureWidget*> HoldPendingText(QWidget& window);
// Draws the waiting text of all the window's picture boxes.
void DrawAllPendingText(QWidget& window);

// The toolkit's bit of one Qt mouse button (0 for buttons it does not know).
int ButtonBit(Qt::MouseButton button);
// The toolkit's bits of the Qt buttons held.
int ButtonBits(Qt::MouseButtons buttons);

}  // namespace platform::qt
