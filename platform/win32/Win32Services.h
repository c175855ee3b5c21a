// Makers of the Windows system services.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "Clock.h"
#include "FileChanges.h"
#include "IconSource.h"
#include "KeyState.h"
#include "NarrowText.h"
#include "ProgramStarter.h"
#include "ShortcutReader.h"

namespace platform {
class Toolkit;
}

namespace platform::win32 {

// GetAsyncKeyState: down now, or pressed since the previous query. Other
// programs that poll it take presses away.
std::unique_ptr<KeyState> MakeAsyncKeyState();
// A low-level keyboard hook on a thread of its own records every press and
// release as it happens and passes each key on unchanged; it wakes the message
// loop of the thread that makes it. The hook is set while the caller goes on;
// when it cannot be set, the first query says so on stderr and `fallback`
// answers that query and every later one (no fallback: no key is ever down and
// WakesTheLoop is false).
std::unique_ptr<KeyState> MakeHookedKeyState(std::unique_ptr<KeyState> fallback);
// QueryPerformanceCounter in milliseconds, wrapping at 2^32 (no multimedia
// library to load for it).
std::unique_ptr<Clock> MakePerformanceCounterClock();
// A performance counter's reading in milliseconds, cut to its low 32 bits.
std::uint32_t CounterMilliseconds(std::int64_t counter, std::int64_t frequency);
// Text in the given code page (CP_ACP for the system's narrow code page).
std::unique_ptr<NarrowText> MakeCodePageNarrowText(UINT codePage = CP_ACP);
// ExtractIconW of the file's first icon, drawn into a 32-bit image.
std::unique_ptr<IconSource> MakeShellIconSource();
// .lnk files read by the program's own shell-link reader; other files are not shortcuts.
std::unique_ptr<ShortcutReader> MakeShellLinkShortcutReader();
// Change notifications of the files' folders, waited on by the toolkit's message loop; stamps where there are none.
std::unique_ptr<FileChanges> MakeChangeNotificationFileChanges(Toolkit& toolkit);
// CreateProcessW, started in the program's own folder; StartThen makes the
// process on a thread of its own, begun in a task posted to the toolkit, and
// gives the result inside its ProcessEvents. The toolkit must outlive the starter.
std::unique_ptr<ProgramStarter> MakeCreateProcessStarter(Toolkit& toolkit);

}  // namespace platform::win32
