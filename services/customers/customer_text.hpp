// How customer texts are stored and matched: blank optional texts become null, phones lose
// every white-space character, and typed text is matched literally inside LIKE patterns.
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

// A LIKE pattern (with ESCAPE '\') matching any text that contains the given text literally.
std::string containsPattern(std::string_view text);

}  // namespace quorvel
