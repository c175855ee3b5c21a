// The cursor marker, scrolling by one entry, the icon on her board and launching.
#include <cstdint>

#include "IconSource.h"
#include "MascotView.h"
#include "Module1.h"
#include "ProgramStarter.h"
#include "toolkit/Toolkit.h"

namespace launcher {
namespace {

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

void Module1::CursorUp()
{
    platform::Shape& marker = mascot_->Marker();
    if (marker.Top() < kFirstRowTop) {
        PageStart = static_cast<std::int16_t>(PageStart - 1);
        marker.Move(marker.Left(), kFirstRowTop);
        ShowPage(PageStart);
    } else {
        marker.Move(marker.Left(), marker.Top() - kRowStep);
    }
    RefreshIcon();
    DrawPrompt();
}

void Module1::CursorDown()
{
    platform::Shape& marker = mascot_->Marker();
    if (marker.Top() > kLastRowTop) {
        // One past the largest start is past LineCount, which ShowPage turns into 0.
        PageStart = PageStart == INT16_MAX ? 0 : static_cast<std::int16_t>(PageStart + 1);
        marker.Move(marker.Left(), kLastRowTop);
        ShowPage(PageStart);
    } else {
        marker.Move(marker.Left(), marker.Top() + kRowStep);
    }
    RefreshIcon();
    DrawPrompt();
}

void Module1::RefreshIcon()
{
    const int top = mascot_->Marker().Top();
    for (int r = 0; r < kPageRows; ++r) {
        if (top == kFirstRowTop + kRowStep * r) {
            platform::PictureBox& box = mascot_->IconBox();
            box.Cls();
            if (const auto icon = services_.icons.FirstIcon(PagePaths[static_cast<std::size_t>(r)])) {
                box.DrawIcon(0, 0, *icon);
            }
        }
    }
}

void Module1::DrawPrompt() { mascot_->Balloon().PrintText(25, 12, kPrompt); }

void Module1::LaunchMarked()
{
    const int top = mascot_->Marker().Top();
    for (int r = 0; r < kPageRows; ++r) {
        const std::string& path = PagePaths[static_cast<std::size_t>(r)];
        if (top == kFirstRowTop + kRowStep * r && !Blank(path)) {
            // Where the start is told later, its failure shows after the balloon has hidden.
            services_.starter.StartThen(path, [&toolkit = services_.toolkit, path](const platform::StartResult& result) {
                if (!result.started) {
                    toolkit.Notify("起動できませんでした", path + "\n" + result.reason);
                }
            });
        }
    }
    ListShown = 0;
}

}  // namespace launcher
