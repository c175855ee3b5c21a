/*
 * Reads desktop settings and index.theme files to tell which themes to search and which of their
 * folders suit a 32-pixel icon best. ReadGroups parses such a file into nested maps, and Value
 * picks a single key out of it. A caller takes the name from UserIconTheme, expands it with
 * ThemeChain, then asks ThemeFolders for the sorted folders of each theme. No state is shared and
 * nothing is cached, so each Value call parses its file anew. An unreadable file counts as an
 * empty one, which lets the fallbacks take over.
 */
#include "linux/IconThemeIndex.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

#include "linux/FileBytes.h"

namespace platform {
namespace {

constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
constexpr int kWanted = 32;
constexpr std::size_t kMostThemes = 16;  // an inheritance chain longer than this is cut
// A "scalable" folder in a theme without an index.theme: serves every size.
constexpr int kScalableSize = 128;
constexpr int kMostScalable = 4096;

// Quotes go along with the blanks because GTK 2 settings quote their values. For
// gtk-icon-theme-name="Foo" the trim of the whole line drops the closing quote and the trim of the
// value the opening one, leaving Foo.
std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\"");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\"");
    return std::string(text.substr(first, last - first + 1));
}

// The groups of an ini-like file: group name -> key -> value ("" for lines before any group).
std::map<std::string, std::map<std::string, std::string>> ReadGroups(const std::string& path)
{
    std::map<std::string, std::map<std::string, std::string>> groups;
    const auto bytes = ReadFileBytes(path, kMaxSettingsBytes);
    if (!bytes) {
        return groups;
    }
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    std::string group;
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') {
            continue;
        }
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            group = trimmed.substr(1, trimmed.size() - 2);
            continue;
        }
        const auto equals = trimmed.find('=');
        if (equals != std::string::npos) {
            // try_emplace keeps the first value when a key is repeated in a group, and a group
            // header that appears twice continues the same map. A group without any key=value line
            // never enters the map, so lookups treat it as absent.
            groups[group].try_emplace(Trim(std::string_view(trimmed).substr(0, equals)),
                                      Trim(std::string_view(trimmed).substr(equals + 1)));
        }
    }
    return groups;
}

std::optional<std::string> Value(const std::string& path, const std::string& group, const std::string& key)
{
    const auto groups = ReadGroups(path);
    const auto found = groups.find(group);
    if (found == groups.end()) {
        return std::nullopt;
    }
    const auto value = found->second.find(key);
    // An empty value counts as not set, so that callers go on to their next source instead of
    // taking "" as a theme name.
    if (value == found->second.end() || value->second.empty()) {
        return std::nullopt;
    }
    return value->second;
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream parts(text);
    while (std::getline(parts, item, ',')) {
        if (std::string trimmed = Trim(item); !trimmed.empty()) {
            items.push_back(std::move(trimmed));
        }
    }
    return items;
}

int Number(const std::map<std::string, std::string>& keys, const std::string& key, int fallback)
{
    const auto found = keys.find(key);
    int value = fallback;
    if (found != keys.end()) {
        // from_chars leaves `value` untouched when the text does not start with a number or the
        // number does not fit an int, so the fallback survives. Trailing text is ignored: "48px"
        // gives 48.
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    }
    return value;
}

// The side of a folder named "48x48" or "48x48@2"; nothing for other names.
std::optional<int> FolderSide(std::string_view name)
{
    int width = 0;
    int height = 0;
    const char* end = name.data() + name.size();
    auto [afterWidth, e1] = std::from_chars(name.data(), end, width);
    // The end test must precede the dereference, since a name such as "48" is used up by the
    // width. "scalable" already fails at the first number.
    if (e1 != std::errc() || afterWidth == end || *afterWidth != 'x') {
        return std::nullopt;
    }
    auto [afterHeight, e2] = std::from_chars(afterWidth + 1, end, height);
    // "48x48@2" gives 48; "48x32", "0x0" and "48x48-old" give nothing.
    if (e2 != std::errc() || width != height || width <= 0 || (afterHeight != end && *afterHeight != '@')) {
        return std::nullopt;
    }
    return width;
}

// How well a folder fits a 32-pixel icon: lower is better.
std::pair<int, int> Rank(const ThemeFolder& folder)
{
    if (folder.minSize <= kWanted && kWanted <= folder.maxSize) {
        return {0, folder.size == kWanted ? 0 : 1};
    }
    if (folder.size > kWanted) {
        return {1, folder.size};
    }
    return {2, -folder.size};
}

}  // namespace

std::optional<std::string> UserIconTheme(const std::string& configHome, const std::string& home, bool kdeSession)
{
    // Both sources are lambdas so that the second one's files are read only when the first names
    // no theme.
    const auto kde = [&] { return Value(configHome + "/kdeglobals", "Icons", "Theme"); };
    const auto gtk = [&]() -> std::optional<std::string> {
        for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
            if (auto name = Value(configHome + "/" + version + "/settings.ini", "Settings", "gtk-icon-theme-name")) {
                return name;
            }
        }
        return Value(home + "/.gtkrc-2.0", "", "gtk-icon-theme-name");
    };
    if (kdeSession) {
        if (auto name = kde()) {
            return name;
        }
        return gtk();
    }
    if (auto name = gtk()) {
        return name;
    }
    return kde();
}

std::vector<std::string> ThemeChain(const std::optional<std::string>& first, const std::vector<std::string>& themeRoots)
{
    std::vector<std::string> chain;
    std::set<std::string> seen;
    // Depth first: a theme, then what it inherits, in the order given.
    std::vector<std::string> pending;
    if (first && *first != "hicolor") {
        pending.push_back(*first);
    }
    while (!pending.empty() && chain.size() < kMostThemes) {
        const std::string theme = pending.back();
        pending.pop_back();
        // `seen` ends cycles, such as two themes inheriting each other. hicolor is passed over
        // wherever it is inherited, because it is appended once after the loop; the result is
        // therefore never empty and holds at most 17 names.
        if (theme == "hicolor" || !seen.insert(theme).second) {
            continue;
        }
        chain.push_back(theme);
        for (const std::string& root : themeRoots) {
            if (const auto inherits = Value(root + "/" + theme + "/index.theme", "Icon Theme", "Inherits")) {
                const auto parents = SplitList(*inherits);
                // `pending` is a stack, so the parents go on in reverse to come off in their
                // listed order. If A inherits B,C and B inherits D, the chain is A, B, D, C,
                // hicolor.
                pending.insert(pending.end(), parents.rbegin(), parents.rend());
                // The first root whose index.theme names parents decides; the same theme's index
                // under later roots is not consulted.
                break;
            }
        }
    }
    chain.emplace_back("hicolor");
    return chain;
}

std::vector<ThemeFolder> ThemeFolders(const std::string& theme, const std::vector<std::string>& themeRoots)
{
    std::vector<ThemeFolder> folders;
    for (const std::string& root : themeRoots) {
        const std::string base = root + "/" + theme;
        const auto groups = ReadGroups(base + "/index.theme");
        const auto header = groups.find("Icon Theme");
        // Decided per root: one root may list its folders through the index while another, with no
        // Directories key, is scanned below.
        if (header != groups.end() && header->second.contains("Directories")) {
            for (const std::string& directory : SplitList(header->second.at("Directories"))) {
                const auto keys = groups.find(directory);
                if (keys == groups.end()) {
                    continue;
                }
                ThemeFolder folder;
                folder.path = base + "/" + directory;
                folder.size = Number(keys->second, "Size", 0);
                const bool scalable = keys->second.contains("Type") && keys->second.at("Type") == "Scalable";
                // Without MinSize or MaxSize a scalable folder serves just its own size. For other
                // types both limits equal the size, so Rank puts only an exact 32 in its best
                // group.
                folder.minSize = scalable ? Number(keys->second, "MinSize", folder.size) : folder.size;
                folder.maxSize = scalable ? Number(keys->second, "MaxSize", folder.size) : folder.size;
                // A missing or unreadable Size became 0 above, and such a folder is dropped as it
                // cannot be ranked.
                if (folder.size > 0) {
                    folders.push_back(std::move(folder));
                }
            }
            continue;
        }
        std::error_code error;
        // With the error code, a root that lacks this theme gives an empty range here instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            const std::string name = entry.path().filename().string();
            if (const auto side = FolderSide(name)) {
                folders.push_back({(entry.path() / "apps").string(), *side, *side, *side});
            } else if (name == "scalable") {
                folders.push_back({(entry.path() / "apps").string(), kScalableSize, 1, kMostScalable});
            }
        }
    }
    // The sort must be stable: folders of equal rank keep the order of the roots, so an earlier
    // root wins over a later one.
    std::stable_sort(folders.begin(), folders.end(), [](const ThemeFolder& a, const ThemeFolder& b) { return Rank(a) < Rank(b); });
    return folders;
}

}  // namespace platform
