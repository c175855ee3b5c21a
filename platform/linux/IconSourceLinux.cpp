// Icons of the launch list's entries on Linux.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "linux/DesktopEntryIndex.h"
#include "linux/ExecutableSearch.h"
#include "linux/IconSearch.h"
#include "linux/IconTheme.h"
#include "linux/IconThemeIndex.h"
#include "linux/LinuxServices.h"
#include "linux/PngDecoderLibpng.h"
#include "IconReader.h"
#include "RegularFileSource.h"

namespace platform {
namespace {

// The most bytes one lookup reads of a program or icon file, read by offsets:
// its headers and directories, the first bytes of its images and the few
// images decoded (each at most formats::kMostIconImageBytes). A usual program
// needs a few KB.
constexpr std::uint64_t kMostIconFileBytes = 32 * 1024 * 1024;
// Paths remembered at most; when more are asked for, the memory starts afresh.
constexpr std::size_t kMaxCachedPaths = 512;

std::vector<std::string> SplitFolders(const char* value, const char* fallback)
{
    const std::string text = value != nullptr && *value != '\0' ? value : fallback;
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t colon = std::min(text.find(':', start), text.size());
        if (colon > start) {
            folders.push_back(text.substr(start, colon - start));
        }
        start = colon + 1;
    }
    return folders;
}

// A Windows program or icon file, known by its content: its own first icon
// (null when it has none). Nothing for every other kind of file.
std::optional<std::shared_ptr<const image::Image>> WindowsIcon(const std::string& path, const PictureDecoder& decode)
{
    RegularFileSource file(path, kMostIconFileBytes);
    if (!file.Opened().Ok() || formats::DetectIconFile(file) == formats::IconFileKind::None) {
        return std::nullopt;
    }
    auto icon = formats::ReadFirstIcon(file, IconPngDecoder(decode));
    if (!icon) {
        return std::shared_ptr<const image::Image>();
    }
    return std::make_shared<const image::Image>(std::move(*icon));
}

class LinuxIconSource final : public IconSource {
public:
    LinuxIconSource(IconSearchFolders folders, PictureDecoder decode)
        : folders_(std::move(folders)), decode_(std::move(decode)), entries_(folders_.applications, folders_.searchPath)
    {
    }

    std::shared_ptr<const image::Image> FirstIcon(const std::string& path) override
    {
        if (entries_.Refresh()) {
            cache_.clear();  // new or changed desktop entries may give other answers
        }
        if (const auto found = cache_.find(path); found != cache_.end()) {
            return found->second;
        }
        if (cache_.size() >= kMaxCachedPaths) {
            cache_.clear();
        }
        auto icon = Look(path);
        cache_.emplace(path, icon);
        return icon;
    }

private:
    std::shared_ptr<const image::Image> Look(const std::string& path) const
    {
        if (path.empty()) {
            return nullptr;
        }
        if (path.find('/') != std::string::npos) {
            if (auto icon = WindowsIcon(path, decode_)) {
                return *icon;
            }
        }
        const auto program = ProgramIdentity(path, folders_.searchPath);
        const auto iconName = program ? entries_.IconFor(*program) : std::nullopt;
        auto image = iconName ? FindIconImage(*iconName, folders_, decode_) : std::nullopt;
        if (!image) {
            return nullptr;
        }
        return std::make_shared<const image::Image>(std::move(*image));
    }

    IconSearchFolders folders_;
    PictureDecoder decode_;
    DesktopEntryIndex entries_;
    std::unordered_map<std::string, std::shared_ptr<const image::Image>> cache_;
};

// The icon source of the folders the environment names, made at the first
// lookup: the desktop's theme is asked for then, once.
class IconSourceMadeAtFirstLookup final : public IconSource {
public:
    IconSourceMadeAtFirstLookup(PictureDecoder decode, std::function<std::optional<std::string>()> desktopTheme)
        : decode_(std::move(decode)), desktopTheme_(std::move(desktopTheme))
    {
    }

    std::shared_ptr<const image::Image> FirstIcon(const std::string& path) override
    {
        if (!made_) {
            made_ = MakeLinuxIconSource(IconSearchFolders::FromEnvironment(desktopTheme_ ? desktopTheme_() : std::nullopt),
                                        std::move(decode_));
        }
        return made_->FirstIcon(path);
    }

private:
    PictureDecoder decode_;
    std::function<std::optional<std::string>()> desktopTheme_;
    std::unique_ptr<IconSource> made_;
};

}  // namespace

IconSearchFolders IconSearchFolders::FromEnvironment(std::optional<std::string> desktopTheme)
{
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home != nullptr ? home : "";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::vector<std::string> data;
    if (dataHome != nullptr && *dataHome != '\0') {
        data.emplace_back(dataHome);
    } else if (!homeFolder.empty()) {
        data.push_back(homeFolder + "/.local/share");
    }
    const auto dataDirs = SplitFolders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    IconSearchFolders folders;
    if (!homeFolder.empty()) {
        folders.iconThemes.push_back(homeFolder + "/.icons");
    }
    for (const std::string& folder : data) {
        folders.applications.push_back(folder + "/applications");
        folders.iconThemes.push_back(folder + "/icons");
    }
    for (const std::string& folder : dataDirs) {
        folders.applications.push_back(folder + "/applications");
        folders.iconThemes.push_back(folder + "/icons");
        folders.pixmaps.push_back(folder + "/pixmaps");
    }
    folders.searchPath = SearchPathFromEnvironment();
    if (desktopTheme && !desktopTheme->empty()) {
        folders.userTheme = std::move(desktopTheme);
        return folders;
    }
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    folders.userTheme = UserIconTheme(configHome != nullptr && *configHome != '\0' ? configHome : homeFolder + "/.config", homeFolder,
                                      desktop != nullptr && std::string_view(desktop).find("KDE") != std::string_view::npos);
    return folders;
}

std::unique_ptr<IconSource> MakeLinuxIconSource(IconSearchFolders folders, PictureDecoder decode)
{
    return std::make_unique<LinuxIconSource>(std::move(folders), std::move(decode));
}

std::unique_ptr<IconSource> MakeLinuxIconSource(PictureDecoder decode, std::function<std::optional<std::string>()> desktopTheme)
{
    return std::make_unique<IconSourceMadeAtFirstLookup>(std::move(decode), std::move(desktopTheme));
}

}  // namespace platform
