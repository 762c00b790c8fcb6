/*
 * Builds the sixteen bytes of an identifier, the random tail first and then the instant and the
 * fixed bits, and writes them out as hexadecimal text.
 */
#include "core/uuid.hpp"

#include <array>
#include <stdexcept>

#include <openssl/rand.h>

namespace quorvel {

std::string uuidv7(std::int64_t nowMs) {
  if (nowMs < 0 || nowMs >= (std::int64_t{1} << 48)) {
    throw std::invalid_argument("uuidv7: instant out of range: " + std::to_string(nowMs));
  }
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data() + 6, 10) != 1) {
    throw std::runtime_error("uuidv7: the random generator failed");
  }
  // Most significant byte first, so that the text sorts by time: the shift is 40 bits for i = 0
  // and 0 for i = 5.
  for (int i = 0; i < 6; ++i) {
    bytes[i] = static_cast<unsigned char>(nowMs >> (8 * (5 - i)));
  }
  bytes[6] = static_cast<unsigned char>(0x70 | (bytes[6] & 0x0F));  // version 7
  bytes[8] = static_cast<unsigned char>(0x80 | (bytes[8] & 0x3F));  // variant 10

  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace quorvel
