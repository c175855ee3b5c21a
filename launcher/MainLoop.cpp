// Start-up and the polling main loop.
#include <utility>

#include "Clock.h"
#include "InstanceChannel.h"
#include "FileChanges.h"
#include "KeyState.h"
#include "MascotView.h"
#include "Module1.h"
#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace launcher {
namespace {

// Where the character stands, and which picture she wears, in each state.
struct Pose {
    int top;
    int left;
    const char* picture;
};
constexpr Pose kShownPose{64, 144, "T_1.bmp"};
constexpr Pose kHiddenPose{150, 188, "T_2.bmp"};

}  // namespace

Module1::Module1(LauncherServices services)
    : ListLines(kTableSlots), services_(std::move(services)), pictures_(services_.changes)
{
}

Module1::~Module1() = default;

void Module1::ApplyAlwaysOnTop(bool on) { mascot_->Window().SetAlwaysOnTop(on); }

void Module1::StartUp(const StartupHooks& hooks)
{
    LoadLaunchList(kListId);
    mascot_ = &hooks.createMascot();
    mascot_->Marker().Move(kMarkerLeft, kFirstRowTop);
    PageStart = 0;
    ShowPage(PageStart);
    DrawPrompt();
    ApplyAlwaysOnTop(hooks.readAlwaysOnTop());
    mascot_->Window().Show();
    ListShown = 0;
}

int Module1::Main(const StartupHooks& hooks)
{
    StartUp(hooks);
    platform::Toolkit& toolkit = services_.toolkit;
    bool first = true;
    while (!toolkit.Ended()) {
        Pass();
        Pause(100);
        if (std::exchange(first, false) && hooks.afterFirstPass && !toolkit.Ended()) {
            hooks.afterFirstPass();
        }
    }
    return toolkit.ExitStatus();
}

bool Module1::LayOut()
{
    const bool shown = ListShown != 0;
    const Pose& pose = shown ? kShownPose : kHiddenPose;
    bool changed = laidOutShown_ != static_cast<int>(shown);
    laidOutShown_ = shown;
    mascot_->Balloon().SetVisible(shown);
    mascot_->IconBox().SetVisible(shown);
    platform::PictureBox& character = mascot_->Character();
    character.Move(pose.left, pose.top);
    // The picture is looked at on every pass, so a replaced file shows at once;
    // an unchanged file is not read, decoded or set again.
    const std::string path = DataPath(pose.picture);
    std::shared_ptr<const image::Image> picture;
    try {
        picture = pictures_.Load(path);
        unreadable_.reset();
    } catch (const PictureError& error) {
        picture = pictures_.LastGood(path);
        if (!picture) {
            throw CharacterPictureError(error.what());
        }
        KeepLastGoodPicture(path, error.what());
    }
    if (picture != characterShown_) {
        character.SetSharedPicture(picture);
        characterShown_ = std::move(picture);
        changed = true;
    }
    return changed;
}

void Module1::KeepLastGoodPicture(const std::string& path, const std::string& why)
{
    // A file being saved is read half-written now and then; it reads well a
    // moment later. Only one that stays unreadable is worth telling.
    const std::uint32_t now = services_.clock.TimeGetTime();
    if (!unreadable_ || unreadable_->path != path) {
        unreadable_ = Unreadable{path, now, false};
        return;
    }
    if (!unreadable_->told && now - unreadable_->since >= kUnreadableToldAfterMs) {
        unreadable_->told = true;
        services_.toolkit.Notify("画像を読めません",
                                 why + "\n読めるようになるまで、前の画像のまま表示します。");
    }
}

void Module1::Pass()
{
    const bool laidOutAnew = LayOut();
    const std::int16_t shownBefore = ListShown;
    platform::KeyState& keys = services_.keys;
    // Every key is queried on every pass, so a press while the balloon is hidden
    // is used up and does not act when it shows. Up and Down act while held, so
    // they repeat once a pass; Enter and F12 act once per press, however long
    // it is held and however many passes it spans.
    const std::int16_t up = keys.GetAsyncKeyState(platform::VirtualKey::Up);
    if (up != 0 && ListShown == -1) {
        CursorUp();
    }
    const std::int16_t down = keys.GetAsyncKeyState(platform::VirtualKey::Down);
    if (down != 0 && ListShown == -1) {
        CursorDown();
    }
    const std::int16_t enter = keys.GetAsyncKeyState(platform::VirtualKey::Return);
    if ((enter & platform::kKeyPressedSince) != 0 && ListShown == -1) {
        LaunchMarked();
    }
    const std::int16_t f12 = keys.GetAsyncKeyState(platform::VirtualKey::F12);
    if ((f12 & platform::kKeyPressedSince) != 0) {
        ListShown = static_cast<std::int16_t>(~ListShown);
    }
    const std::int16_t beforeCommands = ListShown;
    ActOnCommands();
    if (services_.toolkit.Ended()) {
        return;
    }
    // Escape counts only while she took the focus for a balloon a command showed.
    const std::int16_t escape = keys.GetAsyncKeyState(platform::VirtualKey::Escape);
    if ((escape & platform::kKeyPressedSince) != 0 && focusTaken_) {
        ListShown = 0;
    }
    FollowBalloonWithFocus(beforeCommands == 0 && ListShown != 0);
    // What F12, Enter or a command changed shows in this pass, not one pass later.
    if (ListShown != shownBefore) {
        LayOut();
    }
    const bool anyKey = (up | down | enter | f12 | escape) != 0;
    const bool pictureToReadAgain = unreadable_ && !unreadable_->told;
    const bool pictureNotified =
        services_.changes.Notified(DataPath(ListShown != 0 ? kShownPose.picture : kHiddenPose.picture));
    lastPassQuiet_ = !laidOutAnew && !anyKey && ListShown == shownBefore && !pictureToReadAgain && pictureNotified;
}

void Module1::ActOnCommands()
{
    for (const platform::InstanceCommand command : services_.commands.TakeCommands()) {
        switch (command) {
        case platform::InstanceCommand::ShowBalloon:
            ListShown = -1;
            break;
        case platform::InstanceCommand::ToggleBalloon:
            ListShown = static_cast<std::int16_t>(~ListShown);
            break;
        case platform::InstanceCommand::Quit:
            services_.toolkit.EndProgram(0);  // as the menu's 終了 does
            return;
        }
    }
}

void Module1::FollowBalloonWithFocus(bool shownByCommand)
{
    if (services_.otherWindowsKeysSeen) {
        return;
    }
    if (shownByCommand && !focusTaken_) {
        mascot_->Window().TakeKeyboardFocus();
        focusTaken_ = true;
    } else if (ListShown == 0 && focusTaken_) {
        mascot_->Window().ReturnKeyboardFocus();
        focusTaken_ = false;
    }
}

void Module1::Pause(std::int32_t ms)
{
    platform::Toolkit& toolkit = services_.toolkit;
    if (lastPassQuiet_ && services_.keys.WakesTheLoop()) {
        toolkit.WaitForEvents(platform::kWaitWithoutTimeout);
        toolkit.ProcessEvents();
        return;
    }
    platform::Clock& clock = services_.clock;
    const std::uint32_t start = clock.TimeGetTime();
    for (;;) {
        toolkit.ProcessEvents();
        if (toolkit.Ended()) {
            return;
        }
        // Unsigned subtraction keeps the elapsed time right across the wrap at 2^32.
        const std::uint32_t elapsed = clock.TimeGetTime() - start;
        if (ms < 0 || elapsed > static_cast<std::uint32_t>(ms)) {
            return;
        }
        toolkit.WaitForEvents(static_cast<std::uint32_t>(ms) - elapsed + 1);
    }
}

}  // namespace launcher
