#include "QtForm.h"

#include <QIcon>
#include <QPixmap>
#include <QWindow>

#include "AboveMainWindow.h"
#include "PictureWidget.h"
#include "QtImage.h"
#include "QtPopupMenu.h"
#include "QtText.h"

namespace platform::qt {
namespace {

Qt::WindowFlags FlagsOf(const FormDesign& design)
{
    // The other forms are dialogs of the main window: the X11 backend writes the
    // link to their transient parent (WM_TRANSIENT_FOR) only for dialogs.
    const Qt::WindowFlags type = design.mainWindow ? Qt::Window : Qt::Dialog;
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (design.minButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (design.maxButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

}  // namespace

QtForm::QtForm(RunState& run, const FormDesign& design)
    : window_(new FormWindow(ToQColor(design.backColor), FlagsOf(design))),
      context_(std::make_shared<FormContext>(run, *window_))
{
    window_->setWindowTitle(ToQString(design.caption));
    if (design.border == BorderStyle::FixedSingle) {
        window_->setFixedSize(design.clientWidth, design.clientHeight);
    } else {
        window_->resize(design.clientWidth, design.clientHeight);
    }
    if (design.icon != nullptr && !design.icon->Empty()) {
        window_->setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(*design.icon))));
    }
    window_->closeRequested = [this] { CloseRequested(); };
    // The text of the boxes not shown yet is drawn once the first frame is
    // out and the program idle, so that showing one later waits for no font,
    // and loading the fonts does not hold up that frame.
    window_->firstFramePainted = [&run, window = QPointer<FormWindow>(window_)] {
        run.whenIdle.push_back([window] {
            if (window) {
                DrawAllPendingText(*window);
            }
        });
    };
    if (design.mainWindow) {
        mainWindow_ = true;
        run.mainWindow = window_.data();
    }
}

QtForm::~QtForm()
{
    context_->CancelShow();
    if (window_) {
        window_->closeRequested = nullptr;
        window_->hide();
        window_->deleteLater();
    }
}

void QtForm::Show()
{
    if (!window_) {
        return;
    }
    if (window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    QWidget* owner = context_->Run().OwnerFor(window_);
    if (!shownBefore_ && mainWindow_) {
        // Mapped when the program next looks at events, as it is laid out by then.
        if (!context_->ShowAsked()) {
            context_->AskToShow([this] { ShowNow(nullptr); });
        }
        return;
    }
    ShowNow(owner);
}

void QtForm::ShowNow(QWidget* owner)
{
    if (owner != nullptr) {
        PlaceAbove(*window_, *owner);
    }
    context_->UpdateShape(true);
    window_->show();
    if (!shownBefore_) {
        shownBefore_ = true;
        if (QWidget* first = context_->Focus().First()) {
            first->setFocus(Qt::TabFocusReason);
        }
    }
    if (owner != nullptr) {
        window_->raise();
        window_->activateWindow();
    }
}

void QtForm::Hide()
{
    context_->CancelShow();
    if (window_) {
        window_->hide();
    }
}

bool QtForm::Shown() const { return window_ && (window_->isVisible() || context_->ShowAsked()); }

int QtForm::Left() const { return window_ ? window_->geometry().x() : 0; }

int QtForm::Top() const { return window_ ? window_->geometry().y() : 0; }

void QtForm::Move(int left, int top)
{
    if (window_ && window_->geometry().topLeft() != QPoint(left, top)) {
        window_->setGeometry(QRect(QPoint(left, top), window_->size()));
    }
}

int QtForm::ClientWidth() const { return window_ ? window_->width() : 0; }

int QtForm::ClientHeight() const { return window_ ? window_->height() : 0; }

void QtForm::OnCloseRequest(std::function<void()> handler) { closeHandler_ = std::move(handler); }

void QtForm::CloseRequested()
{
    if (!context_->HandlersMayRun()) {
        return;
    }
    if (closeHandler_) {
        closeHandler_();
    } else {
        Hide();
    }
}

void QtForm::SetTransparentColour(image::Rgb key)
{
    context_->Shape().SetTransparentColour(key);
    context_->UpdateShape(false);
}

void QtForm::KeepOnlyClientRect(const PixelRect& visible)
{
    if (!window_) {
        return;
    }
    if (!window_->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // The caption's hints would win over the frameless one: they go.
        const Qt::WindowFlags frameless = Qt::Window | Qt::FramelessWindowHint;
        if (window_->testAttribute(Qt::WA_WState_Created) && window_->windowHandle() != nullptr) {
            // Changing the widget's flags would re-create the native window and change its id.
            window_->windowHandle()->setFlags(frameless);
        } else {
            window_->setWindowFlags(frameless);
        }
    }
    context_->Shape().KeepOnly(QRect(visible.left, visible.top, visible.width, visible.height));
    context_->UpdateShape(false);
}

std::unique_ptr<PopupMenu> QtForm::AddPopupMenu(const std::string& caption, std::vector<MenuItem> items)
{
    return std::make_unique<QtPopupMenu>(*window_, context_, caption, std::move(items));
}

void QtForm::SetAlwaysOnTop(bool on) { context_->SetAlwaysOnTop(on); }

void QtForm::TakeKeyboardFocus()
{
    context_->ShowIfAsked();  // only a window on the screen can take the focus
    if (window_) {
        focus_.Take(*window_);
    }
}

void QtForm::ReturnKeyboardFocus()
{
    if (window_) {
        focus_.GiveBack(*window_);
    }
}

}  // namespace platform::qt
