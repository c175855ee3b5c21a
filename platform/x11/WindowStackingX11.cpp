#include "x11/X11Services.h"

namespace platform {
namespace {
class NoStacking final : public WindowStacking {
public:
    void SetAlwaysOnTop(Form&, bool) override {}
};
}  // namespace
std::unique_ptr<WindowStacking> MakeX11WindowStacking() { return std::make_unique<NoStacking>(); }
}  // namespace platform
