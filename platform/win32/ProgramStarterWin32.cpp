#include <process.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"
#include "win32/Handles.h"
#include "win32/LaunchPlan.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace platform::win32 {

namespace {

// ERROR_ELEVATION_REQUIRED, which older headers lack.
constexpr DWORD kElevationRequired = 740;
// The longest command line CreateProcessW takes, in UTF-16 units with its NUL.
constexpr std::size_t kMaxCommandLine = 32767;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trimmed(std::wstring_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsExistingFile(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

LaunchPlan PlanLaunch(std::wstring_view text, const std::function<bool(const std::wstring&)>& isExistingFile,
                      const std::function<std::optional<std::wstring>(const std::wstring&)>& findProgram)
{
    LaunchPlan plan;
    const std::wstring whole(Trimmed(text));
    if (whole.empty()) {
        return plan;
    }
    if (whole.front() != L'"') {
        // The longest part of the line, ending at a blank, that names an existing file.
        for (std::size_t end = whole.size(); end > 0; --end) {
            if (end < whole.size() && !IsBlank(whole[end])) {
                continue;
            }
            const std::wstring prefix(Trimmed(std::wstring_view(whole).substr(0, end)));
            if (!prefix.empty() && (end == whole.size() || !IsBlank(whole[end - 1])) && isExistingFile(prefix)) {
                plan.application = prefix;
                plan.commandLine = L"\"" + prefix + L"\"" + whole.substr(end);
                plan.program = prefix;
                return plan;
            }
        }
    }
    plan.commandLine = whole;
    if (whole.front() == L'"') {
        const std::size_t close = whole.find(L'"', 1);
        plan.program = whole.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    } else {
        std::size_t end = 0;
        while (end < whole.size() && !IsBlank(whole[end])) {
            ++end;
        }
        plan.program = whole.substr(0, end);
    }
    plan.application = findProgram(plan.program);
    return plan;
}

std::optional<std::wstring> FindProgram(const std::wstring& program)
{
    if (program.empty()) {
        return std::nullopt;
    }
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = ::SearchPathW(nullptr, program.c_str(), L".exe", static_cast<DWORD>(buffer.size()),
                                           buffer.data(), nullptr);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return IsExistingFile(buffer) ? std::optional<std::wstring>(buffer) : std::nullopt;
        }
        buffer.assign(length, L'\0');
    }
    return std::nullopt;
}

std::wstring ProgramFolder(const std::wstring& program)
{
    if (program.empty()) {
        return {};
    }
    std::wstring found = program;
    if (program.find_first_of(L"\\/:") == std::wstring::npos) {
        const auto searched = FindProgram(program);
        if (!searched) {
            return {};
        }
        found = *searched;
    }
    const std::size_t separator = found.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return {};
    }
    std::wstring folder = found.substr(0, separator);
    if (folder.size() == 2 && folder[1] == L':') {
        folder += L'\\';  // "C:" alone means the drive's current folder
    }
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return {};
    }
    return folder;
}

std::string LaunchFailureReason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return "ファイルが見つかりません";
    case ERROR_ACCESS_DENIED:
    case kElevationRequired:
        return "実行する権限がありません";
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_EXE_MARKED_INVALID:
        return "プログラムではありません";
    case ERROR_FILENAME_EXCED_RANGE:
        return "コマンドラインが長すぎます";
    default:
        break;
    }
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) {
        ::LocalFree(text);
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty()) {
        return "起動できません (" + std::to_string(error) + ")";
    }
    return Narrow(message);
}

namespace {

StartResult StartNow(const std::string& commandLine)
{
    // The line ends at its first NUL, as the balloon shows it.
    const std::wstring text = Widen(std::string_view(commandLine).substr(0, commandLine.find('\0')));
    if (Trimmed(text).empty()) {
        return {false, "ファイルが見つかりません"};
    }
    const LaunchPlan plan = PlanLaunch(text, IsExistingFile, FindProgram);
    if (!plan.application) {
        // Left to itself, CreateProcessW would try shorter names at each blank (C:\Program.exe).
        return {false, LaunchFailureReason(ERROR_FILE_NOT_FOUND)};
    }
    if (plan.commandLine.size() >= kMaxCommandLine) {
        return {false, LaunchFailureReason(ERROR_FILENAME_EXCED_RANGE)};  // what Windows would say, in Japanese
    }
    const std::wstring folder = ProgramFolder(plan.program);

    std::vector<wchar_t> line(plan.commandLine.begin(), plan.commandLine.end());
    line.push_back(L'\0');  // CreateProcessW may write into its command line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    const BOOL ok = ::CreateProcessW(plan.application->c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    if (!ok) {
        return {false, LaunchFailureReason(::GetLastError())};
    }
    const KernelHandle processHandle(process.hProcess);
    const KernelHandle threadHandle(process.hThread);
    ::AllowSetForegroundWindow(process.dwProcessId);  // let it take the focus from whoever has it
    return {true, {}};
}

// CreateProcessW returns only once the system has made the new process (under
// Wine through its server, some 15-20 ms). StartThen makes it on a thread of its
// own, one per start, which ends with the start; its end wakes the toolkit's
// wait, which then gives the result. The thread begins in a task of the event
// loop, after the pass that asked for the start has been drawn: a process made
// at once would compete with that drawing for the system (and Wine's server).
class CreateProcessStarter final : public ProgramStarter {
public:
    explicit CreateProcessStarter(Toolkit& toolkit) : toolkit_(toolkit) {}
    ~CreateProcessStarter() override
    {
        for (const std::unique_ptr<UnderWay>& start : underWay_) {
            if (start->thread) {
                ::WaitForSingleObject(start->thread.Get(), INFINITE);
            } else {
                StartNow(start->commandLine);  // asked for, not yet begun: made all the same
            }
        }
    }
    CreateProcessStarter(const CreateProcessStarter&) = delete;
    CreateProcessStarter& operator=(const CreateProcessStarter&) = delete;

    StartResult Start(const std::string& commandLine) override { return StartNow(commandLine); }

    void StartThen(const std::string& commandLine, std::function<void(const StartResult&)> done) override
    {
        auto start = std::make_unique<UnderWay>();
        start->id = ++lastId_;
        start->commandLine = commandLine;
        start->done = std::move(done);
        toolkit_.Post([this, alive = std::weak_ptr<const bool>(alive_), id = start->id] {
            if (!alive.expired()) {
                Begin(id);
            }
        });
        underWay_.push_back(std::move(start));
    }

private:
    struct UnderWay {
        std::uint64_t id = 0;
        std::string commandLine;
        StartResult result;  // written by the thread, read once it has ended
        std::function<void(const StartResult&)> done;
        KernelHandle thread;
        std::unique_ptr<ReadyWatch> watch;  // ends before the thread's handle is closed
    };

    static unsigned __stdcall RunStart(void* data)
    {
        auto& start = *static_cast<UnderWay*>(data);
        try {
            start.result = StartNow(start.commandLine);
        } catch (const std::exception&) {
            start.result = {false, LaunchFailureReason(ERROR_NOT_ENOUGH_MEMORY)};
        }
        return 0;
    }

    std::vector<std::unique_ptr<UnderWay>>::iterator Find(std::uint64_t id)
    {
        return std::find_if(underWay_.begin(), underWay_.end(),
                            [id](const std::unique_ptr<UnderWay>& start) { return start->id == id; });
    }

    void Begin(std::uint64_t id)
    {
        const auto found = Find(id);
        if (found == underWay_.end()) {
            return;
        }
        UnderWay& start = **found;
        start.thread.Reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &RunStart, &start, 0, nullptr)));
        if (!start.thread) {
            start.result = StartNow(start.commandLine);  // no thread to spare: made on this one
            Finish(id);
            return;
        }
        start.watch = toolkit_.WatchReady(reinterpret_cast<SystemWaitable>(start.thread.Get()), [this, id] { Finish(id); });
    }

    // On the toolkit's thread, once the start is done.
    void Finish(std::uint64_t id)
    {
        const auto found = Find(id);
        if (found == underWay_.end()) {
            return;
        }
        const std::unique_ptr<UnderWay> start = std::move(*found);
        underWay_.erase(found);
        start->watch.reset();
        start->done(start->result);
    }

    Toolkit& toolkit_;
    std::vector<std::unique_ptr<UnderWay>> underWay_;
    std::uint64_t lastId_ = 0;
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);  // for the posted tasks
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeCreateProcessStarter(Toolkit& toolkit)
{
    return std::make_unique<CreateProcessStarter>(toolkit);
}

}  // namespace platform::win32
