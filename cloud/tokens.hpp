// Bearer tokens of devices and sign-ins: 256 random bits as hexadecimal text, kept by the
// service only as their SHA-256 digest (the token itself is too random to need a slow hash).
#pragma once

#include <string>
#include <string_view>

namespace quorvel::cloud {

// 64 lower-case hexadecimal digits from the system's cryptographic generator.
std::string randomToken();

// SHA-256 of the token's bytes as 64 lower-case hexadecimal digits.
std::string tokenDigest(std::string_view token);

}  // namespace quorvel::cloud
