/*
 * Makes and checks minisign signatures with OpenSSL's Ed25519 and BLAKE2b-512. A signature file
 * has four lines: an untrusted comment, the signature of the file with its key id, a trusted
 * comment, and a global signature that binds this comment to the first signature. Signing and
 * verifying build the same byte sequences independently, so a change to one layout must be made in
 * both. Malformed keys and signatures that do not pass end in SignatureRefused.
 */
#include "host/updates/minisign.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

using Bytes = std::vector<unsigned char>;

// These deleters let unique_ptr free the OpenSSL objects on each way out, including when an
// exception is thrown.
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};

std::optional<Bytes> fromBase64(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  // Base64 comes in groups of four characters, so other lengths are refused, and so is an empty
  // text.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  Bytes out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes: TQ== gives 3, of which only 1 is data.
  // The padding is subtracted here because callers compare exact sizes.
  std::size_t size = static_cast<std::size_t>(n);
  if (text.ends_with("=="))
    size -= 2;
  else if (text.ends_with("="))
    size -= 1;
  out.resize(size);
  return out;
}

std::string toBase64(const unsigned char* data, std::size_t size) {
  // EVP_EncodeBlock also writes a terminating null, hence the extra byte. A 42-byte key needs 57
  // bytes of room and gives 56 characters; the resize drops the null.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Bytes blake2b512(std::string_view bytes) {
  Bytes digest(64);
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_blake2b512(), nullptr) !=
      1) {
    throw std::runtime_error("BLAKE2b-512 is not available");
  }
  return digest;
}

// Reads 64 bytes at signature, so the caller must have checked the length. A failure inside
// OpenSSL gives the same answer as a wrong signature: false.
bool ed25519Verify(const MinisignPublicKey& key, const unsigned char* signature,
                   const unsigned char* message, std::size_t size) {
  Pkey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // No digest is named because Ed25519 does its own hashing, and OpenSSL takes the message for it
  // in a single call.
  return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), signature, 64, message, size) == 1;
}

Bytes ed25519Sign(EVP_PKEY* pkey, const unsigned char* message, std::size_t size) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  std::size_t length = 64;
  Bytes signature(length);
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &length, message, size) != 1) {
    throw std::runtime_error("Ed25519 signing failed");
  }
  return signature;
}

// A text that cannot be read as PEM and a key of another type, such as RSA, are refused with the
// same message.
Pkey readPrivateKey(std::string_view pem) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Pkey pkey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!pkey || EVP_PKEY_get_id(pkey.get()) != EVP_PKEY_ED25519) {
    throw SignatureRefused("the key file is not an Ed25519 private key (PEM)");
  }
  return pkey;
}

// The lines of a text, without their line ends.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final line end adds no empty line: two lines that both end in a newline give two entries.
  // The views point into the caller's text, which must outlive them.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

// Accepts the two-line key file with its comment, or the base64 line alone as publicKeyText writes
// it. The 42 bytes are the letters Ed, 8 bytes of key id and 32 bytes of key.
MinisignPublicKey parsePublicKey(std::string_view text) {
  std::vector<std::string_view> lines = linesOf(text);
  std::string_view keyLine = lines.empty() ? text : lines[0];
  if (keyLine.starts_with(kUntrusted) && lines.size() > 1) keyLine = lines[1];
  const auto bytes = fromBase64(keyLine);
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    throw SignatureRefused("the update public key is not a minisign Ed25519 key");
  }
  MinisignPublicKey key;
  std::copy(bytes->begin() + 2, bytes->begin() + 10, key.keyId.begin());
  std::copy(bytes->begin() + 10, bytes->end(), key.key.begin());
  return key;
}

std::string publicKeyText(const MinisignPublicKey& key) {
  Bytes bytes = {'E', 'd'};
  bytes.insert(bytes.end(), key.keyId.begin(), key.keyId.end());
  bytes.insert(bytes.end(), key.key.begin(), key.key.end());
  return toBase64(bytes.data(), bytes.size());
}

// Checks the format, then the key id, then the file's signature, and last the trusted comment. The
// comment is returned only after both signatures pass, so a caller can rely on its text; the
// untrusted comment is never returned.
std::string verifyMinisign(const MinisignPublicKey& key, std::string_view signatureFile,
                           std::string_view signedBytes) {
  const std::vector<std::string_view> lines = linesOf(signatureFile);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    throw SignatureRefused("the signature is not in the minisign format");
  }
  const auto signature = fromBase64(lines[1]);
  const auto global = fromBase64(lines[3]);
  // The 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature. The fixed
  // offsets below depend on this check.
  if (!signature || signature->size() != 74 || !global || global->size() != 64) {
    throw SignatureRefused("the signature is not in the minisign format");
  }
  // ED means that the BLAKE2b-512 digest of the file was signed, Ed that the file's bytes were
  // signed directly. The second letter alone decides which message is verified.
  const bool prehashed = (*signature)[0] == 'E' && (*signature)[1] == 'D';
  const bool legacy = (*signature)[0] == 'E' && (*signature)[1] == 'd';
  if (!prehashed && !legacy) throw SignatureRefused("unknown signature algorithm");
  // Comparing ids first tells a signature by another key apart from a changed file. The id proves
  // nothing by itself; the verification below does.
  if (!std::equal(key.keyId.begin(), key.keyId.end(), signature->begin() + 2)) {
    throw SignatureRefused("the update is signed by another key");
  }
  const unsigned char* sig = signature->data() + 10;
  bool fileOk = false;
  if (prehashed) {
    const Bytes digest = blake2b512(signedBytes);
    fileOk = ed25519Verify(key, sig, digest.data(), digest.size());
  } else {
    fileOk = ed25519Verify(key, sig, reinterpret_cast<const unsigned char*>(signedBytes.data()),
                           signedBytes.size());
  }
  if (!fileOk) throw SignatureRefused("the signature does not match the downloaded file");
  const std::string_view comment = lines[2].substr(kTrusted.size());
  // The global signature covers the 64 signature bytes followed by the comment without its prefix.
  // A comment taken from another signature therefore fails here.
  Bytes commented(sig, sig + 64);
  commented.insert(commented.end(), comment.begin(), comment.end());
  if (!ed25519Verify(key, global->data(), commented.data(), commented.size())) {
    throw SignatureRefused("the signature's trusted comment was altered");
  }
  return std::string(comment);
}

// The PEM text is kept and parsed again for each signature, while the public half is worked out
// once here. A key that cannot be used is refused at construction.
MinisignSigner::MinisignSigner(std::string_view privateKeyPem) : pem_(privateKeyPem) {
  Pkey pkey = readPrivateKey(pem_);
  std::size_t size = public_.key.size();
  if (EVP_PKEY_get_raw_public_key(pkey.get(), public_.key.data(), &size) != 1 || size != 32) {
    throw SignatureRefused("the key file holds no Ed25519 public key");
  }
  // A key id that follows from the key itself, so one key file always signs under one id.
  const Bytes digest =
      blake2b512(std::string_view(reinterpret_cast<const char*>(public_.key.data()), 32));
  // The id is the first 8 bytes of the digest of the public key.
  std::copy(digest.begin(), digest.begin() + 8, public_.keyId.begin());
}

// The new key is written as PEM and read back by the constructor, so a generated signer gets its
// public key and id the same way as one loaded from a file.
MinisignSigner MinisignSigner::generate() {
  Pkey pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!pkey) throw std::runtime_error("cannot make an Ed25519 key");
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw std::runtime_error("cannot write an Ed25519 key");
  }
  char* data = nullptr;
  // data points into memory owned by bio, which stays alive until the constructor has finished.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return MinisignSigner(std::string_view(data, static_cast<std::size_t>(size)));
}

std::string MinisignSigner::privateKeyPem() const {
  return pem_;
}

std::string MinisignSigner::sign(std::string_view bytes, std::string_view trustedComment) const {
  // A line break would add a line to the file, and verifyMinisign, which finds its parts by line
  // position, would read the wrong one as the global signature.
  if (trustedComment.find('\n') != std::string_view::npos) {
    throw std::invalid_argument("a trusted comment is one line");
  }
  Pkey pkey = readPrivateKey(pem_);
  const Bytes digest = blake2b512(bytes);
  const Bytes signature = ed25519Sign(pkey.get(), digest.data(), digest.size());
  // ED matches the digest signed above; the older letters would make the verifier check the whole
  // file instead.
  Bytes line = {'E', 'D'};
  line.insert(line.end(), public_.keyId.begin(), public_.keyId.end());
  line.insert(line.end(), signature.begin(), signature.end());
  Bytes commented = signature;
  commented.insert(commented.end(), trustedComment.begin(), trustedComment.end());
  const Bytes global = ed25519Sign(pkey.get(), commented.data(), commented.size());
  std::string keyId;
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The id is printed from its last byte to its first, as a little-endian number: bytes 01 02 03
  // 04 05 06 07 08 read 0807060504030201. This text is only for people; the verifier compares the
  // bytes in the second line.
  for (auto it = public_.keyId.rbegin(); it != public_.keyId.rend(); ++it) {
    keyId += kHex[*it >> 4];
    keyId += kHex[*it & 15];
  }
  return std::string(kUntrusted) + "signature from quorvel release key " + keyId + "\n" +
         toBase64(line.data(), line.size()) + "\n" + std::string(kTrusted) +
         std::string(trustedComment) + "\n" + toBase64(global.data(), global.size()) + "\n";
}

}  // namespace quorvel
