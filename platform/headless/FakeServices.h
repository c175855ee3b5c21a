// Stand-ins for the system services, driven by tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Clock.h"
#include "FileChanges.h"
#include "IconSource.h"
#include "InstanceChannel.h"
#include "KeyState.h"
#include "NarrowText.h"
#include "ProgramStarter.h"
#include "ShortcutReader.h"
#include "toolkit/Toolkit.h"
#include "portable/FileStamps.h"

namespace platform::headless {

// Keys a test presses: a tap is a press and release between two queries (it
// counts as pressed at the next query of that key); a held key is down at every
// query until released, and pressed at the first query after it went down.
class FakeKeyState final : public KeyState {
public:
    std::int16_t GetAsyncKeyState(VirtualKey key) override;
    bool WakesTheLoop() const override { return wakes; }
    void Tap(VirtualKey key) { tapped.insert(key); }
    void Hold(VirtualKey key)
    {
        if (held.insert(key).second) tapped.insert(key);
    }
    void Release(VirtualKey key) { held.erase(key); }

    std::set<VirtualKey> tapped;
    std::set<VirtualKey> held;
    bool wakes = true;
    std::map<VirtualKey, int> queries;
};

// A clock that moves only when told, optionally a fixed step at every reading.
class FakeClock final : public Clock {
public:
    std::uint32_t TimeGetTime() override
    {
        const std::uint32_t t = now;
        now += stepPerRead;
        ++reads;
        return t;
    }
    std::uint32_t now = 0;
    std::uint32_t stepPerRead = 0;
    int reads = 0;
};

// UTF-8 as the narrow code page (the usual Linux case).
class Utf8NarrowText : public NarrowText {
public:
    std::optional<std::string> ToNarrow(std::string_view utf8) override { return std::string(utf8); }
    std::string ToNarrowLossy(std::string_view utf8) override { return std::string(utf8); }
    std::string FromNarrow(std::string_view narrow) override;
    std::size_t CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes) override;
    [[nodiscard]] bool IsUtf8() const override { return true; }
};

// Latin-1 as the narrow code page: characters above U+00FF have no narrow form,
// which lets tests see what happens to text the list file cannot hold.
class Latin1NarrowText final : public NarrowText {
public:
    std::optional<std::string> ToNarrow(std::string_view utf8) override;
    std::string ToNarrowLossy(std::string_view utf8) override;
    std::string FromNarrow(std::string_view narrow) override;
    std::size_t CutAtCharBoundary(std::string_view narrow, std::size_t maxBytes) override
    {
        return narrow.size() < maxBytes ? narrow.size() : maxBytes;
    }
    [[nodiscard]] bool IsUtf8() const override { return false; }
};

class FakeIconSource final : public IconSource {
public:
    std::shared_ptr<const image::Image> FirstIcon(const std::string& path) override
    {
        asked.push_back(path);
        const auto it = icons.find(path);
        return it == icons.end() ? nullptr : it->second;
    }
    // A plain square icon for the path.
    void Give(const std::string& path, int size = 32);
    std::map<std::string, std::shared_ptr<const image::Image>> icons;
    std::vector<std::string> asked;
};

class FakeStarter final : public ProgramStarter {
public:
    StartResult Start(const std::string& commandLine) override
    {
        started.push_back(commandLine);
        const auto it = failures.find(commandLine);
        if (it != failures.end()) {
            return {false, it->second};
        }
        return {true, {}};
    }
    // With `toldThrough` set, StartThen gives its result in a task posted to
    // that toolkit, as a starter that makes the process off the caller's thread.
    void StartThen(const std::string& commandLine, std::function<void(const StartResult&)> done) override
    {
        if (toldThrough == nullptr) {
            done(Start(commandLine));
            return;
        }
        toldThrough->Post([result = Start(commandLine), done = std::move(done)] { done(result); });
    }
    std::vector<std::string> started;
    std::map<std::string, std::string> failures;  // command line -> reason
    Toolkit* toldThrough = nullptr;
};

class FakeShortcutReader final : public ShortcutReader {
public:
    ShortcutResult Resolve(const std::string& path) override
    {
        const auto it = results.find(path);
        return it == results.end() ? ShortcutResult{} : it->second;
    }
    std::map<std::string, ShortcutResult> results;
};

// Commands of later starts that a test sends.
class FakeInstanceInbox final : public InstanceInbox {
public:
    std::vector<InstanceCommand> TakeCommands() override
    {
        ++takes;
        return std::exchange(pending, {});
    }
    std::vector<InstanceCommand> pending;
    int takes = 0;
};

// Change notification that a test gives: Change(path) is a notification of
// the path. With `notifies` false nothing is notified and every file falls
// back to its real stamp, as where the system cannot watch it.
class FakeFileChanges final : public FileChanges {
public:
    void Watch(const std::string& path) override
    {
        if (watched.insert(path).second) changed.insert(path);
    }
    bool MayHaveChanged(const std::string& path) override
    {
        ++asks;
        if (!notifies) return stamps.MayHaveChanged(path);
        return changed.erase(path) != 0;
    }
    bool Notified(const std::string& path) const override { return notifies && watched.count(path) != 0; }
    void Change(const std::string& path) { changed.insert(path); }

    bool notifies = true;
    std::set<std::string> watched;
    std::set<std::string> changed;
    int asks = 0;
    FileStamps stamps;
};

// Every fake service, for a test or benchmark to hold (or derive from) at once.
struct FakeSystem {
    FakeKeyState keys;
    FakeClock clock;
    Utf8NarrowText narrow;
    // Lists brought from Japanese Windows: the system's own code page 932 service.
    std::unique_ptr<NarrowText> codePage932 = MakeCodePageText(932);
    FakeIconSource icons;
    FakeStarter starter;
    FakeShortcutReader shortcuts;
    FakeInstanceInbox commands;
    FakeFileChanges changes;
};

}  // namespace platform::headless
