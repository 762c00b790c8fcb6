// The small text rules of setup and sign-in: the sign-in identifier of an e-mail, and the
// password and PIN shape checks (trimming itself is core/text_trim.hpp).
#pragma once

#include <string>
#include <string_view>

#include "core/text_trim.hpp"

namespace quorvel {

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMinPinLength = 4;
inline constexpr std::size_t kMaxPinLength = 8;

// The e-mail as a sign-in identifier: trimmed and lower-cased, with no shape check.
std::string emailIdentifier(std::string_view email);

// Whether the password has at least 8 characters (counted as the screens count them, in
// UTF-16 units).
bool passwordLongEnough(std::string_view password);

// Whether the PIN is 4 to 8 ASCII decimal digits.
bool pinShaped(std::string_view pin);

// VALIDATION "Password must be at least 8 characters" unless passwordLongEnough.
void assertPasswordLength(std::string_view password);

// VALIDATION "PIN must be 4 to 8 digits" unless pinShaped.
void assertPinShape(std::string_view pin);

}  // namespace quorvel
