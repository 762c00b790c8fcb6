/*
 * Turns 32 bytes from OpenSSL's random generator into lowercase hex text.
 */
#include "host/util/random_secret.hpp"

#include <stdexcept>

#include <openssl/rand.h>

namespace quorvel {

std::string makeSecret() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    throw std::runtime_error("the system random generator failed");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // High four bits first, so byte 0x3f becomes 3 then f.
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace quorvel
