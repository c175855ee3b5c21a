// The mascot window: the maid, her speech balloon with the rows and the cursor
// marker, the icon box on her board, and the context menu. She is dragged with
// the left button, the right button opens the menu, and files dropped on the
// balloon open the add-entry dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "MascotView.h"
#include "ScreenPlace.h"
#include "toolkit/Toolkit.h"

namespace launcher {
class Module1;
}

namespace mascot {

class Form1 final : public launcher::MascotView {
public:
    // What the menu and the drop open: the settings dialog and the add-entry dialog.
    struct Actions {
        std::function<void()> showSettings;
        std::function<void()> showAddEntry;
    };

    Form1(platform::Toolkit& toolkit, launcher::Module1& module, Actions actions);

    platform::Form& Window() override { return *form_; }
    platform::PictureBox& Balloon() override { return *Picture_Serihu; }
    platform::PictureBox& Character() override { return *Picture_Hito; }
    platform::PictureBox& IconBox() override { return *Picture_icon; }
    platform::Shape& Marker() override { return *Shape1; }

    // The window's parts, as the launcher and the tests see them.
    std::unique_ptr<platform::PictureBox> Picture_Hito;    // the character
    std::unique_ptr<platform::PictureBox> Picture_icon;    // the icon on her board
    std::unique_ptr<platform::PictureBox> Picture_Serihu;  // the speech balloon
    std::unique_ptr<platform::Shape> Shape1;               // the cursor marker
    std::unique_ptr<platform::PopupMenu> PM;               // 設定 / 終了

    // Pointer position of the last left-button press, in pixels of the pressed picture.
    std::int16_t GrabX = 0;
    std::int16_t GrabY = 0;

private:
    void Load();
    void MouseDown(int button, double x, double y);
    void MouseMove(int buttons, double x, double y);
    void Dropped(const platform::DropData& data);
    void Settei_Click();
    void Quit_Click();
    // Her visible area on the screen, in pixels.
    [[nodiscard]] platform::PixelRect VisibleOnScreen() const;
    // Moves her back onto a screen when her visible area is not whole on one,
    // keeping her offsets to the nearest edges; remembers them otherwise.
    void KeepOnAScreen();

    platform::Toolkit& toolkit_;
    launcher::Module1& module_;
    Actions actions_;
    std::unique_ptr<platform::Form> form_;
    // Her offsets to the nearest screen edges, as she last stood whole on a screen.
    std::optional<EdgeOffsets> placeOnScreen_;
    // The part of a drag not yet moved: the window moves in whole pixels, the
    // drag counts in fifteenths of a pixel.
    double pendingX_ = 0;
    double pendingY_ = 0;
};

}  // namespace mascot
