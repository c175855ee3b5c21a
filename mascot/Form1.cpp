#include "Form1.h"

#include <cmath>

#include "Module1.h"
#include "Pictures.h"

namespace mascot {
namespace {

constexpr image::Rgb kGreen = image::kTransparentGreen;
constexpr image::Rgb kBoardBrown{130, 50, 15};
constexpr image::Rgb kMarkerPink{255, 128, 255};
// What shows of the window: its client area from (0, 0) to (217, 201).
constexpr platform::PixelRect kVisibleArea{0, 0, 217, 201};

// Rounds to the nearest integer, halves to the even one.
std::int16_t RoundHalfEven(double value) { return static_cast<std::int16_t>(std::nearbyint(value)); }

// Takes the whole pixels out of a drag distance counted in fifteenths of a pixel,
// leaving the remainder for the next move.
int TakeWholePixels(double& pending)
{
    const double pixels = std::trunc(pending / platform::kTwipsPerPixel);
    pending -= pixels * platform::kTwipsPerPixel;
    return static_cast<int>(pixels);
}

}  // namespace

Form1::Form1(platform::Toolkit& toolkit, launcher::Module1& module, Actions actions)
    : toolkit_(toolkit), module_(module), actions_(std::move(actions))
{
    form_ = toolkit_.CreateForm({.caption = "Form1",
                                 .clientWidth = platform::Twips(3405),
                                 .clientHeight = platform::Twips(3075),
                                 .border = platform::BorderStyle::FixedSingle,
                                 .minButton = false,
                                 .maxButton = false,
                                 .backColor = kGreen,
                                 .icon = &assets::WindowIcon(),
                                 .mainWindow = true});
    Picture_Hito = form_->AddPictureBox({.rect = {144, 64, 66, 128},
                                         .backColor = kGreen,
                                         .autoSize = true,
                                         .acceptsDrops = true});
    Picture_Hito->SetSharedPicture(assets::DesignCharacter());
    Picture_icon = Picture_Hito->AddPictureBox(
        {.rect = {18, 79, 32, 32}, .backColor = kBoardBrown, .acceptsDrops = true});
    Picture_Serihu = form_->AddPictureBox({.rect = {0, 0, 144, 192},
                                           .backColor = kGreen,
                                           .autoSize = true,
                                           .acceptsDrops = true,
                                           .picture = &assets::Balloon()});
    Shape1 = Picture_Serihu->AddShape({.rect = {56, 72, 8, 8}, .fill = kMarkerPink});
    PM = form_->AddPopupMenu("見えない", {{"Settei", "設定", [this] { Settei_Click(); }},
                                          {"Quit", "終了", [this] { Quit_Click(); }}});

    for (platform::PictureBox* picture : {Picture_Hito.get(), Picture_icon.get(), Picture_Serihu.get()}) {
        picture->OnMouseDown([this](int button, double x, double y) { MouseDown(button, x, y); });
        picture->OnMouseMove([this](int buttons, double x, double y) { MouseMove(buttons, x, y); });
    }
    Picture_Serihu->OnDrop([this](const platform::DropData& data) { Dropped(data); });
    // She has no title bar; a close from the system ends the program cleanly.
    form_->OnCloseRequest([this] { toolkit_.EndProgram(0); });
    // A monitor unplugged or a smaller resolution must not leave her off the screens.
    toolkit_.OnScreensChanged([this] { KeepOnAScreen(); });
    Load();
    // At start too, once she is shown where the system put her.
    toolkit_.Post([this] { KeepOnAScreen(); });
}

platform::PixelRect Form1::VisibleOnScreen() const
{
    return {form_->Left() + kVisibleArea.left, form_->Top() + kVisibleArea.top, kVisibleArea.width,
            kVisibleArea.height};
}

void Form1::KeepOnAScreen()
{
    const std::vector<platform::PixelRect> screens = toolkit_.ScreenAreas();
    const platform::PixelRect visible = VisibleOnScreen();
    const std::optional<platform::PixelRect> screen = ScreenOf(screens, visible);
    if (!screen) {
        return;  // the system tells of no screen
    }
    if (OnAScreen(screens, visible)) {
        placeOnScreen_ = OffsetsOn(*screen, visible);
        return;
    }
    const EdgeOffsets offsets = placeOnScreen_.value_or(OffsetsOn(*screen, visible));
    const platform::PixelRect placed = PlaceOn(*screen, visible, offsets);
    form_->Move(placed.left - kVisibleArea.left, placed.top - kVisibleArea.top);
    placeOnScreen_ = OffsetsOn(*screen, placed);
}

void Form1::Load()
{
    form_->SetTransparentColour(kGreen);
    form_->KeepOnlyClientRect(kVisibleArea);
}

void Form1::MouseDown(int button, double x, double y)
{
    if (button == platform::kLeftButton) {
        GrabX = RoundHalfEven(x);
        GrabY = RoundHalfEven(y);
        pendingX_ = 0;
        pendingY_ = 0;
    }
    if (button == platform::kRightButton) {
        PM->Popup();
    }
}

void Form1::MouseMove(int buttons, double x, double y)
{
    if (buttons != platform::kLeftButton) {
        return;
    }
    // The offset from the grab point counts as twips, so she trails the pointer
    // by a fifteenth of it at each move.
    pendingX_ += x - GrabX;
    pendingY_ += y - GrabY;
    const int dx = TakeWholePixels(pendingX_);
    const int dy = TakeWholePixels(pendingY_);
    if (dx != 0 || dy != 0) {
        form_->Move(form_->Left() + dx, form_->Top() + dy);
        // Where the user puts her is the place to keep; dragged partly off
        // the screens, she keeps the place she had last stood whole on one.
        const std::vector<platform::PixelRect> screens = toolkit_.ScreenAreas();
        const platform::PixelRect visible = VisibleOnScreen();
        if (const auto screen = ScreenOf(screens, visible); screen && OnAScreen(screens, visible)) {
            placeOnScreen_ = OffsetsOn(*screen, visible);
        }
    }
}

void Form1::Dropped(const platform::DropData& data)
{
    if (!data.hasFiles || data.files.empty()) {
        return;
    }
    module_.DroppedPath = data.files.front();
    if (actions_.showAddEntry) {
        actions_.showAddEntry();
    }
}

void Form1::Settei_Click()
{
    if (actions_.showSettings) {
        actions_.showSettings();
    }
}

void Form1::Quit_Click() { toolkit_.EndProgram(0); }

}  // namespace mascot
