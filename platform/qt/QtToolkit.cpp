#include "SystemServices.h"
#include "toolkit/Toolkit.h"

namespace platform {
std::unique_ptr<Toolkit> CreateToolkit(int&, char**) { return nullptr; }
}  // namespace platform
