// scrypt through OpenSSL's KDF interface; salt from RAND_bytes.
#include "core/secret_hash.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quorvel {
namespace {

using Bytes = std::vector<unsigned char>;

// Stored parameters far beyond the defaults would make one verification take the machine's
// memory; 256 MiB leaves room for much stronger settings than today's 16 MiB.
constexpr std::uint64_t kMaxScryptMemory = 256ull << 20;
// Bounds the key length a stored text can ask for, since the derivation is as long as the stored
// key: 1024 bytes are 2048 hex digits, against 64 for a new secret.
constexpr std::size_t kMaxDerivedKeyBytes = 1024;

[[noreturn]] void damaged(const char* what) {
  throw std::runtime_error(std::string("damaged stored secret: ") + what);
}

Bytes scrypt(std::string_view secret, const Bytes& salt, std::uint64_t n, std::uint32_t r,
             std::uint32_t p, std::size_t length) {
  // Both handles free themselves on every exit, the throws included; ctx is declared second and so
  // is released first.
  std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "SCRYPT", nullptr),
                                                        EVP_KDF_free);
  if (!kdf) throw std::runtime_error("scrypt is not available from the crypto library");
  std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()),
                                                                EVP_KDF_CTX_free);
  if (!ctx) throw std::runtime_error("scrypt context could not be created");
  std::uint64_t maxMem = kMaxScryptMemory;
  // The entries hold addresses, not values: n, r, p, maxMem, the secret and the salt must all stay
  // alive until EVP_KDF_derive returns.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(secret.data()),
                                        secret.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                        const_cast<unsigned char*>(salt.data()), salt.size()),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
      OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
      OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMem),
      OSSL_PARAM_construct_end()};
  Bytes key(length);
  // Bad parameters surface here rather than in the parser, for example N = 1000, which is not a
  // power of two, or settings needing more than maxMem.
  if (EVP_KDF_derive(ctx.get(), key.data(), key.size(), params) != 1) {
    throw std::runtime_error("scrypt derivation failed (parameters out of range?)");
  }
  return key;
}

std::string toHex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits make one byte, high digit first: "9f" gives 9 * 16 + 15 = 159. Upper-case digits are
// read too, though toHex writes lower case. The field name only serves the error message.
Bytes fromHex(std::string_view hex, const char* field) {
  if (hex.size() % 2 != 0) damaged(field);
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = hexDigit(hex[2 * i]);
    int lo = hexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) damaged(field);
    out[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return out;
}

template <typename T>
T decimal(std::string_view text, const char* field) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole field: "8x" stops before the end, an overflow sets ec, and zero
  // is refused because no scrypt parameter may be zero.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0) {
    damaged(field);
  }
  return value;
}

// Keeps empty fields, so "a$$b" gives three and an empty text gives one; verifySecret relies on
// this to count fields and spot an empty salt. The views point into the argument, which must
// outlive them.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('$', start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

}  // namespace

std::string hashSecret(std::string_view secret) {
  Bytes salt(kSaltBytes);
  // Anything but 1 means the salt was not filled with random bytes, so no hash may be made from
  // it.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw std::runtime_error("the system random generator failed");
  }
  Bytes key = scrypt(secret, salt, kScryptN, kScryptR, kScryptP, kDerivedKeyBytes);
  std::string stored = "scrypt$" + std::to_string(kScryptN) + "$" + std::to_string(kScryptR) + "$" +
                       std::to_string(kScryptP) + "$" + toHex(salt) + "$" + toHex(key);
  // Freeing the vector would leave the raw key in memory; it is wiped once its hex form is in the
  // stored text.
  OPENSSL_cleanse(key.data(), key.size());
  return stored;
}

bool verifySecret(std::string_view secret, std::string_view stored) {
  std::vector<std::string_view> fields = splitFields(stored);
  // The shape is checked before any number is parsed, so a text of another scheme returns false,
  // while damage inside a six-field scrypt text throws.
  if (fields.size() != 6 || fields[0] != "scrypt" || fields[4].empty() || fields[5].empty()) {
    return false;
  }
  auto n = decimal<std::uint64_t>(fields[1], "N");
  auto r = decimal<std::uint32_t>(fields[2], "r");
  auto p = decimal<std::uint32_t>(fields[3], "p");
  Bytes salt = fromHex(fields[4], "salt");
  Bytes expected = fromHex(fields[5], "key");
  // Must come before the derivation, which allocates and computes as many bytes as the stored key
  // has.
  if (expected.size() > kMaxDerivedKeyBytes) damaged("key");
  Bytes derived = scrypt(secret, salt, n, r, p, expected.size());

  // Every byte is compared whatever the earlier ones were, so the time taken tells nothing.
  unsigned acc = static_cast<unsigned>(derived.size() ^ expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    unsigned char got = i < derived.size() ? derived[i] : 0;
    // OR keeps every differing bit: 0x41 against 0x40 sets bit 0, and later equal bytes cannot
    // clear it, so acc ends at 0 only when all bytes match.
    acc |= static_cast<unsigned>(got ^ expected[i]);
  }
  OPENSSL_cleanse(derived.data(), derived.size());
  return acc == 0;
}

}  // namespace quorvel
