// The launcher: the launch list and its page of ten rows, the cursor, and the
// polling main loop that shows and hides the balloon and starts programs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ListFile.h"
#include "PictureCache.h"
#include "Image.h"

namespace platform {
class Clock;
class FileChanges;
class IconSource;
class InstanceInbox;
class KeyState;
class NarrowText;
class ProgramStarter;
class Toolkit;
}  // namespace platform

namespace launcher {

class MascotView;

// A failure that stops the program, at start-up or in the middle of a run; the
// message is for the user.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The launch list file cannot be read (at start-up, or when it is read again).
class ListReadError : public FatalError {
public:
    using FatalError::FatalError;
};

// Her picture cannot be read and no earlier reading of it can stand in.
class CharacterPictureError : public FatalError {
public:
    using FatalError::FatalError;
};

struct LauncherServices {
    platform::Toolkit& toolkit;
    platform::KeyState& keys;
    platform::Clock& clock;
    platform::NarrowText& narrow;
    platform::NarrowText& codePage932;  // lists brought from Japanese Windows
    platform::IconSource& icons;
    platform::ProgramStarter& starter;
    platform::InstanceInbox& commands;  // from later starts of the program
    platform::FileChanges& changes;
    std::string programDirectory;  // UTF-8, without a trailing separator
    // False where the key state cannot see keys typed into other programs'
    // windows (a Wayland session): a balloon shown by a command (a later
    // start, the desktop's shortcut) then takes the keyboard focus, so Up, Down
    // and Enter reach her, and Escape hides it.
    bool otherWindowsKeysSeen = true;
};

// How Main gets the windows it starts with.
struct StartupHooks {
    // Creates the mascot window, hidden, with its load step done.
    std::function<MascotView&()> createMascot;
    // Reads the always-on-top setting.
    std::function<bool()> readAlwaysOnTop;
    // Runs once, after the first pass and its pause, when she is on the screen:
    // what start-up makes that nobody sees yet (the settings dialog, hidden).
    // May be empty.
    std::function<void()> afterFirstPass;
};

inline constexpr int kPageRows = 10;
inline constexpr int kTableSlots = 500;         // slots that always exist
inline constexpr int kFirstRowTop = 32;
inline constexpr int kLastRowTop = 167;
inline constexpr int kRowStep = 15;
inline constexpr int kMarkerLeft = 10;
inline constexpr int kNameBytes = 261;
inline constexpr const char* kPrompt = "お選びください";
inline constexpr const char* kListId = "00";

class Module1 {
public:
    explicit Module1(LauncherServices services);
    ~Module1();
    Module1(const Module1&) = delete;
    Module1& operator=(const Module1&) = delete;

    // --- Launch list and page ---
    // Line i of the list file as of the last load (UTF-8). Holds at least 500
    // slots; slots past LineCount keep what an earlier, longer load left.
    std::vector<std::string> ListLines;
    std::int16_t LineCount = 0;
    std::int16_t PageStart = 0;                     // slot shown in row 0
    std::array<std::string, kPageRows> PagePaths;   // slots of the page
    std::array<std::string, kPageRows> PageNames;   // their names
    // The first file of the last drop on the balloon.
    std::string DroppedPath;

    // Reads Data/Data<listId>.ini beside the program into ListLines and sets
    // LineCount. Throws ListReadError naming the file when it cannot be read.
    void LoadLaunchList(const std::string& listId);
    // The name the user sees for a path: its last component, cut at 261 narrow
    // bytes; for a command line whose program stands first in quotes, the last
    // component of that program.
    std::string EntryName(const std::string& path);
    // Clamps start into 0..LineCount and draws its ten rows in the balloon.
    void ShowPage(std::int16_t& start);
    // The path of a file in the data folder beside the program.
    [[nodiscard]] std::string DataPath(const std::string& fileName) const;
    [[nodiscard]] std::string ListFilePath() const { return DataPath(std::string("Data") + kListId + ".ini"); }
    // The text services the list file is read and written with.
    [[nodiscard]] ListTexts Texts() const { return {services_.narrow, services_.codePage932}; }

    // --- Window stacking ---
    void ApplyAlwaysOnTop(bool on);

    // --- Start-up and main loop ---
    // Starts up and runs the loop until the program is ended; returns its exit
    // status. Throws a FatalError when start-up or a pass cannot go on.
    int Main(const StartupHooks& hooks);
    // The start-up steps before the loop.
    void StartUp(const StartupHooks& hooks);
    // One pass of the loop: lay out the mascot, the cursor keys and Enter, F12,
    // then the commands of later starts (show, toggle, quit), and the mascot
    // laid out again when F12, Enter or a command changed ListShown.
    void Pass();
    // The pause between two passes. What anyone can observe is as designed: it
    // returns after more than ms milliseconds, having handled pending window
    // events at least once, so a held key repeats about ten times a second and
    // every pass after a change follows 100 ms after it. Only a pass that could
    // change nothing is not waited for: when the last pass was quiet (no key
    // down or pressed, nothing laid out anew, no picture left to read again,
    // the picture's changes notified) and key presses wake the event loop, it
    // waits for the next event without a timeout, handles it and returns, so
    // the next pass runs at once. Such an event is a window event, a raw key
    // event, a change in the Data folder, a posted task or a command to the
    // program. Where the keys or the picture can only be polled, every pause is
    // the designed one.
    void Pause(std::int32_t ms);
    // Balloon shown (-1) or hidden (0), as the loop's passes see it.
    std::int16_t ListShown = 0;

    // --- Cursor, scrolling and launching (run by Pass while the balloon shows) ---
    void CursorUp();
    void CursorDown();
    void LaunchMarked();

    [[nodiscard]] MascotView& Mascot() { return *mascot_; }
    [[nodiscard]] const PictureCache& Pictures() const { return pictures_; }
    // Whether the last pass could change nothing, so the pause after it waits for an event.
    [[nodiscard]] bool LastPassQuiet() const { return lastPassQuiet_; }

private:
    void ActOnCommands();
    // Lays out the mascot for ListShown; true when that changed what she shows.
    bool LayOut();
    // A picture that was good, now cannot be read: she keeps the last good
    // one, reads it again every pass, and after this long says so.
    void KeepLastGoodPicture(const std::string& path, const std::string& why);
    static constexpr std::uint32_t kUnreadableToldAfterMs = 5000;
    void RefreshIcon();
    void DrawPrompt();
    void FollowBalloonWithFocus(bool shownByCommand);
    [[nodiscard]] const std::string& Slot(int index) const;

    LauncherServices services_;
    MascotView* mascot_ = nullptr;
    PictureCache pictures_;
    std::shared_ptr<const image::Image> characterShown_;
    bool focusTaken_ = false;  // by FollowBalloonWithFocus, not yet given back
    int laidOutShown_ = -1;  // the ListShown last laid out; -1 before the first pass
    struct Unreadable {
        std::string path;
        std::uint32_t since = 0;  // the clock when it was first unreadable
        bool told = false;
    };
    std::optional<Unreadable> unreadable_;
    bool lastPassQuiet_ = false;
};

}  // namespace launcher
