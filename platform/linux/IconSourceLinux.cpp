#include "linux/LinuxServices.h"

namespace platform {
namespace {
class NoIcons final : public IconSource {
public:
    std::shared_ptr<const Image> FirstIcon(const std::string&) override { return nullptr; }
};
}  // namespace
std::unique_ptr<IconSource> MakeLinuxIconSource() { return std::make_unique<NoIcons>(); }
}  // namespace platform
