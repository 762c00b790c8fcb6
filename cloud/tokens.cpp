// OpenSSL's generator and digest.
#include "cloud/tokens.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace quorvel::cloud {
namespace {

// Each byte becomes two digits, high half first, so 0x3f gives "3f" and leading zeros are kept.
std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

}  // namespace

std::string randomToken() {
  unsigned char bytes[32];
  // Only a result of 1 means the buffer was filled; after anything else it must not become a
  // token.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the random generator failed");
  return hex(bytes, sizeof bytes);
}

std::string tokenDigest(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  // The buffer fits the largest digest OpenSSL has; length is what SHA-256 really wrote, 32 bytes,
  // hence 64 digits.
  return hex(digest, length);
}

}  // namespace quorvel::cloud
