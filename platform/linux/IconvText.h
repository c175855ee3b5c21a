// Converting text between character sets with iconv.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when the character set name is UTF-8 in any spelling ("utf8", "UTF-8", "utf_8").
bool IsUtf8Charset(const std::string& name);

// The input converted from the character set `from` to `to`. With `lossy`, input
// that has no form in the target (or does not decode) becomes `replacement` and
// conversion goes on; otherwise it fails with nothing. Nothing too when iconv
// knows one of the two character sets not.
std::optional<std::string> ConvertWithIconv(const std::string& from, const std::string& to, std::string_view input, bool lossy,
                                            std::string_view replacement);

}  // namespace platform
