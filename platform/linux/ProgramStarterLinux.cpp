#include "linux/LinuxServices.h"

namespace platform {
namespace {
class NoStarter final : public ProgramStarter {
public:
    StartResult Start(const std::string&) override { return {false, "未実装"}; }
};
}  // namespace
std::unique_ptr<ProgramStarter> MakeLinuxProgramStarter() { return std::make_unique<NoStarter>(); }
}  // namespace platform
