/*
 * Maps program files to icon names by reading the desktop entries below the given folders. Refresh
 * compares the folders' current stamps with those of the last reading and runs Scan only when they
 * differ. Scan resolves the program of each usable entry to a device and inode through
 * ProgramIdentity, the key that IconFor looks up. IconFor finds nothing until Refresh has run
 * once, so callers must refresh first.
 */
#include "linux/DesktopEntryIndex.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "linux/ExecutableSearch.h"
#include "DesktopEntry.h"
#include "RegularFile.h"

namespace platform {
namespace {

constexpr std::size_t kMaxEntryBytes = 256 * 1024;
constexpr std::size_t kMaxEntries = 20000;
constexpr int kMaxDepth = 3;

}  // namespace

std::optional<FileIdentity> ProgramIdentity(const std::string& program, const std::string& searchPath)
{
    const std::string path = program.find('/') == std::string::npos ? FindOnSearchPath(program, searchPath) : program;
    struct stat info {};
    // stat follows links, so a link and its target give the same identity.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

DesktopEntryIndex::DesktopEntryIndex(std::vector<std::string> folders, std::string searchPath)
    : folders_(std::move(folders)), searchPath_(std::move(searchPath))
{
}

std::vector<DesktopEntryIndex::Stamp> DesktopEntryIndex::Stamps() const
{
    std::vector<Stamp> stamps;
    for (const std::string& folder : folders_) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            stamps.push_back({true, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
        } else {
            // A missing folder still takes a slot, which keeps the stamps lined up with folders_
            // and makes its later appearance a difference.
            stamps.push_back({});
        }
    }
    return stamps;
}

bool DesktopEntryIndex::Refresh()
{
    auto now = Stamps();
    if (stamps_ && *stamps_ == now) {
        return false;
    }
    // The stamps were taken before the scan, so a folder that changes while Scan runs shows up at
    // the next call.
    stamps_ = std::move(now);
    Scan();
    return true;
}

void DesktopEntryIndex::Scan()
{
    namespace fs = std::filesystem;
    icons_.clear();
    std::size_t seen = 0;
    for (const std::string& folder : folders_) {
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && walk != fs::recursive_directory_iterator() && seen < kMaxEntries; walk.increment(error)) {
            // Items directly in the folder have depth 0, so files up to three sub-folders down are
            // read and deeper ones are not.
            if (walk.depth() >= kMaxDepth) {
                walk.disable_recursion_pending();
            }
            const fs::path& path = walk->path();
            if (path.extension() != ".desktop" || !walk->is_regular_file(error)) {
                continue;
            }
            // The count runs across all folders, and entries that turn out unreadable count too.
            ++seen;
            const FileRead bytes = ReadRegularFile(path.string(), kMaxEntryBytes);
            const auto entry = bytes.Ok() ? formats::ParseDesktopEntry(std::string_view(
                                                reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()))
                                          : std::nullopt;
            if (!entry || entry->Get("Type", "Application") != "Application" || entry->Get("Hidden") == "true" ||
                entry->Get("Icon").empty()) {
                continue;
            }
            const auto command = formats::SplitDesktopExec(entry->Get("Exec"));
            const auto program = command ? ProgramIdentity(command->program, searchPath_) : std::nullopt;
            if (program) {
                // An existing key is left alone, so the earlier folder wins.
                icons_.try_emplace(*program, entry->Get("Icon"));
            }
        }
    }
}

std::optional<std::string> DesktopEntryIndex::IconFor(const FileIdentity& program) const
{
    const auto found = icons_.find(program);
    if (found == icons_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace platform
