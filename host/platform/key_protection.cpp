// Key wrapping for the database key file. Blob layout: "QK" 0x01, 16-byte salt, 12-byte nonce,
// ciphertext, 16-byte tag; the header bytes are authenticated as additional data.
#include "host/platform/key_protection.hpp"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "host/platform/build_config.hpp"

namespace quorvel {
namespace {

// Wraps a secret into a self-describing blob and unwraps it again. Both directions derive the same
// AES key from the machine id, user id, fixed text and the salt carried in the blob, so nothing
// but the blob has to be stored. Wrapping fills the header first, because the key depends on its
// salt and the tag covers all of it. Unwrapping checks the shape, derives the key again and
// answers the secret only after the tag has been verified.
constexpr std::uint8_t kMagic[3] = {'Q', 'K', 1};
constexpr std::size_t kSaltLen = 16, kNonceLen = 12, kTagLen = 16;
// 3 + 16 + 12 = 31 bytes. The offsets in protect and unprotect follow this order, so a changed
// layout needs a new marker to tell old blobs apart.
constexpr std::size_t kHeaderLen = sizeof(kMagic) + kSaltLen + kNonceLen;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// A file that cannot be opened gives an empty string, just as an empty file does, which lets the
// caller try the next path.
std::string readFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

}  // namespace

KeyProtector::KeyProtector(std::string machineId, std::string userId, std::string entropy)
    : machineId_(std::move(machineId)), userId_(std::move(userId)), entropy_(std::move(entropy)) {}

KeyProtector KeyProtector::forCurrentUser() {
  std::string id = readFirstLine("/etc/machine-id");
  if (id.empty()) id = readFirstLine("/var/lib/dbus/machine-id");
  // An empty id must not go further: the derived key would no longer depend on the machine.
  if (id.empty()) throw std::runtime_error("cannot read the machine id (/etc/machine-id)");
  return KeyProtector(id, std::to_string(getuid()), kKeyEntropy);
}

std::vector<std::uint8_t> KeyProtector::deriveKey(const std::uint8_t* salt,
                                                  std::size_t saltLen) const {
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  // The zero byte keeps the two ids apart: "12" with "3" and "1" with "23" would otherwise give
  // the same input. Changing this composition makes existing blobs unreadable.
  std::string ikm = machineId_ + '\0' + userId_;
  std::vector<std::uint8_t> out(32);
  std::size_t outLen = out.size();
  // The chain stops at the first failing call, and the context must be initialized before its
  // parameters are set. The program's fixed text enters as the HKDF info.
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0 ||
      EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), salt, static_cast<int>(saltLen)) <= 0 ||
      EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), reinterpret_cast<const unsigned char*>(ikm.data()),
                                 static_cast<int>(ikm.size())) <= 0 ||
      EVP_PKEY_CTX_add1_hkdf_info(ctx.get(),
                                  reinterpret_cast<const unsigned char*>(entropy_.data()),
                                  static_cast<int>(entropy_.size())) <= 0 ||
      EVP_PKEY_derive(ctx.get(), out.data(), &outLen) <= 0) {
    throw std::runtime_error("key derivation failed");
  }
  return out;
}

std::vector<std::uint8_t> KeyProtector::protect(const std::vector<std::uint8_t>& secret) const {
  std::vector<std::uint8_t> blob(kHeaderLen + secret.size() + kTagLen);
  std::copy(std::begin(kMagic), std::end(kMagic), blob.begin());
  std::uint8_t* salt = blob.data() + sizeof(kMagic);
  std::uint8_t* nonce = salt + kSaltLen;
  // Salt and nonce lie next to each other, so one call fills all 28 bytes. Fresh values for each
  // blob keep a key and nonce pair from being reused, which GCM depends on.
  if (RAND_bytes(salt, kSaltLen + kNonceLen) != 1) {
    throw std::runtime_error("the system random generator failed");
  }
  auto wrapKey = deriveKey(salt, kSaltLen);
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  std::uint8_t* out = blob.data() + kHeaderLen;
  // The order matters: the update with a null output feeds the header as authenticated data and
  // must precede the secret, and the tag exists only after the final call. GCM adds no padding, so
  // the ciphertext is as long as the secret.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, wrapKey.data(), nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, blob.data(), kHeaderLen) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out, &len, secret.data(), static_cast<int>(secret.size())) !=
          1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen,
                          blob.data() + kHeaderLen + secret.size()) != 1) {
    throw std::runtime_error("key encryption failed");
  }
  return blob;
}

std::size_t KeyProtector::protectedSize(std::size_t secretSize) {
  // A 32-byte secret gives 31 + 32 + 16 = 79 bytes.
  return kHeaderLen + secretSize + kTagLen;
}

bool KeyProtector::looksProtected(const std::vector<std::uint8_t>& blob, std::size_t secretSize) {
  // The size is compared first, so the marker comparison never reads past a short blob.
  return blob.size() == protectedSize(secretSize) &&
         std::equal(std::begin(kMagic), std::end(kMagic), blob.begin());
}

std::vector<std::uint8_t> KeyProtector::unprotect(const std::vector<std::uint8_t>& blob) const {
  // The minimum of 47 bytes also keeps the cipherLen subtraction below from wrapping around.
  if (blob.size() < kHeaderLen + kTagLen ||
      !std::equal(std::begin(kMagic), std::end(kMagic), blob.begin())) {
    throw std::runtime_error("the data is not a protected key (wrong size or format)");
  }
  const std::uint8_t* salt = blob.data() + sizeof(kMagic);
  const std::uint8_t* nonce = salt + kSaltLen;
  // A 79-byte blob leaves 79 - 31 - 16 = 32 bytes of ciphertext.
  std::size_t cipherLen = blob.size() - kHeaderLen - kTagLen;
  auto wrapKey = deriveKey(salt, kSaltLen);
  std::vector<std::uint8_t> secret(cipherLen);
  std::vector<std::uint8_t> tag(blob.end() - kTagLen, blob.end());
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // The header must be fed exactly as in protect, and the tag set before the final call, which
  // does the verification. Bytes decrypted before that are unverified, and a failure throws them
  // away. A wrong key and a changed byte both show up as a tag mismatch, so the error names both
  // causes.
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, wrapKey.data(), nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, blob.data(), kHeaderLen) != 1 ||
      EVP_DecryptUpdate(ctx.get(), secret.data(), &len, blob.data() + kHeaderLen,
                        static_cast<int>(cipherLen)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), secret.data() + len, &len) != 1) {
    throw std::runtime_error(
        "the key was protected for another user or machine, or the file is damaged");
  }
  return secret;
}

}  // namespace quorvel
