// Stored secrets: passwords and PINs kept only as salted scrypt hashes in the six-field text
// "scrypt$N$r$p$<salt hex>$<key hex>", and their constant-time verification.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// The parameters new secrets are hashed with; stored values carry their own.
inline constexpr std::uint64_t kScryptN = 16384;
inline constexpr std::uint32_t kScryptR = 8;
inline constexpr std::uint32_t kScryptP = 1;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kDerivedKeyBytes = 32;

// A fresh 16-byte salt from the system's cryptographic generator and the 32-byte scrypt key
// of the secret's UTF-8 bytes, as the stored text. Takes a noticeable fraction of a second
// and 16 MiB: call it without holding any lock another request may wait for.
//   hashSecret("1234")  // "scrypt$16384$8$1$9f0c...(32 hex)$5ab1...(64 hex)"
std::string hashSecret(std::string_view secret);

// True exactly when the secret derives the stored key with the stored N, r, p and salt.
// A stored text of another scheme, or with an empty salt or key, verifies nothing (false).
// Throws std::runtime_error when the stored text is damaged (parameters that are not
// decimal or out of range, salt or key that is not hexadecimal).
bool verifySecret(std::string_view secret, std::string_view stored);

// The two operations as a service receives them, so tests can observe or count derivations.
struct SecretHashing {
  std::function<std::string(std::string_view secret)> hash = hashSecret;
  std::function<bool(std::string_view secret, std::string_view stored)> verify = verifySecret;
};

}  // namespace quorvel
