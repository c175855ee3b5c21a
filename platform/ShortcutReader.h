// Resolving a shortcut file to the path it points at.
#pragma once

#include <string>

namespace platform {

struct ShortcutResult {
    enum class Kind {
        Target,       // a shortcut whose target is in `target`
        NotShortcut,  // the file is not a shortcut of any kind this reader knows
        Damaged,      // a shortcut that cannot be read; `error` says why
    };
    Kind kind = Kind::NotShortcut;
    std::string target;  // UTF-8
    std::string error;   // UTF-8, for the user
};

class ShortcutReader {
public:
    virtual ~ShortcutReader() = default;
    // Reads the shortcut at `path` (UTF-8). Never throws for a bad file.
    virtual ShortcutResult Resolve(const std::string& path) = 0;
};

}  // namespace platform
