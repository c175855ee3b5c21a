// Placeholder until the BMP reader lands.
#include "PictureFiles.h"

namespace platform {
Image DecodeBmp(std::span<const std::uint8_t>) { throw PictureError("BMP reader missing"); }
std::shared_ptr<const Image> PictureFiles::Load(const std::string& path) { throw PictureError(path); }
}  // namespace platform
