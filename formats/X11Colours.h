// Colour names as the X Window System knows them ("gray85", "dark slate grey", "wheat").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace formats {

// The 0xRRGGBB value of the colour name, in any case and with or without its
// spaces; nothing for a name X does not know.
std::optional<std::uint32_t> X11Colour(std::string_view name);

}  // namespace formats
