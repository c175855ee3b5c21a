// The BMP files of the pictures, as the build embedded them.
#pragma once

#include <cstdint>
#include <span>

namespace assets::embedded {

std::span<const std::uint8_t> BalloonBmp();
std::span<const std::uint8_t> DesignCharacterBmp();
std::span<const std::uint8_t> WindowIconBmp();

}  // namespace assets::embedded
