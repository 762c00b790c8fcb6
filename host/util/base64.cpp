/*
 * Converts between bytes and base64 text with OpenSSL's EVP coder. Decoding answers nothing for
 * malformed text, while encoding splits long input to stay within OpenSSL's int lengths.
 */
#include "host/util/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace quorvel {

std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> ctx(EVP_ENCODE_CTX_new(),
                                                                 EVP_ENCODE_CTX_free);
  if (!ctx) throw std::bad_alloc();
  EVP_DecodeInit(ctx.get());
  // Three bytes for every four characters, plus room for a remainder: the 8 characters of
  // "UEsDBA==" get 9 bytes, and the final resize keeps 4.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  int written = 0;
  // Only a negative result is an error; 0 means the end of the data was reached.
  if (EVP_DecodeUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                       reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<int>(text.size())) < 0) {
    return std::nullopt;
  }
  int tail = 0;
  // Fails when the text ends inside a group of four.
  if (EVP_DecodeFinal(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail) <
      0) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

std::string encodeBase64(std::string_view bytes) {
  // EVP_EncodeBlock writes no line breaks; it takes at most INT_MAX bytes at a time, so long
  // inputs go in whole groups of three.
  constexpr std::size_t kChunk = 3 * (1 << 28);
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // Whole groups of three keep padding out of the middle; only the last part can end in "=".
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    // The extra byte holds the terminating NUL that EVP_EncodeBlock writes but does not count.
    std::string part((n + 2) / 3 * 4 + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(part.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                        static_cast<int>(n));
    out.append(part.data(), static_cast<std::size_t>(written));
  }
  return out;
}

}  // namespace quorvel
