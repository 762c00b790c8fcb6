// Unguessable secrets for the channel and for session tokens, from the system's
// cryptographically secure generator.
#pragma once

#include <string>

namespace quorvel {

// 32 random bytes as 64 hex digits.
std::string makeSecret();

}  // namespace quorvel
