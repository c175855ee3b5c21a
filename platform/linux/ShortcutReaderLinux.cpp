#include "linux/LinuxServices.h"

namespace platform {
namespace {
class NoShortcuts final : public ShortcutReader {
public:
    ShortcutResult Resolve(const std::string&) override { return {}; }
};
}  // namespace
std::unique_ptr<ShortcutReader> MakeLinuxShortcutReader() { return std::make_unique<NoShortcuts>(); }
}  // namespace platform
