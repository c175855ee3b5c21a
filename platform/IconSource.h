// The icon that stands for a program or file.
#pragma once

#include <memory>
#include <string>

#include "Image.h"

namespace platform {

class IconSource {
public:
    virtual ~IconSource() = default;
    // The first icon of the file, as close to 32x32 as the file has it; null when
    // the file has none or cannot be read. Results may be cached per path.
    virtual std::shared_ptr<const image::Image> FirstIcon(const std::string& path) = 0;
};

}  // namespace platform
