// Recognising a unique-index violation in a failed write, so a service can answer it with a
// domain error (a second open register, a duplicate code).
#pragma once

#include <exception>
#include <string_view>

namespace quorvel {

// True when the text contains "UNIQUE constraint failed", in any letter case.
bool isUniqueViolation(std::string_view errorText);
// The same test on the exception's message.
bool isUniqueViolation(const std::exception& error);

}  // namespace quorvel
