// How customer texts are stored: blank optional texts become null and phones lose every
// white-space character, so a phone typed in groups matches one typed without them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The text trimmed; nothing when absent or blank.
std::optional<std::string> cleanText(const std::optional<std::string>& text);

// The text without any white-space character (Unicode white space and the byte-order mark),
// "0555 12 34 56" -> "0555123456"; nothing when absent or nothing is left.
std::optional<std::string> cleanPhone(const std::optional<std::string>& phone);
std::string withoutWhiteSpace(std::string_view text);

}  // namespace quorvel
