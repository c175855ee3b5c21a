#include "x11/X11Services.h"

namespace platform {
namespace {
class NoKeys final : public KeyState {
public:
    std::int16_t GetAsyncKeyState(VirtualKey) override { return 0; }
};
}  // namespace
std::unique_ptr<KeyState> MakeX11KeyState(Toolkit&) { return std::make_unique<NoKeys>(); }
}  // namespace platform
