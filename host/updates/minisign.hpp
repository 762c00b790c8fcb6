// Signatures in the minisign format (Ed25519), checked and made with OpenSSL: a public key is
// "Ed" + an 8-byte key id + 32 key bytes in base64; a signature file holds an untrusted
// comment, the signature of the file (of its BLAKE2b-512 hash for the "ED" kind), a trusted
// comment and the signature of signature + trusted comment, so the comment cannot be swapped.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// A signature or key that does not hold: the text says why (for the user and the log).
class SignatureRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MinisignPublicKey {
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 32> key{};
};

// Reads the base64 key, alone or as the second line of a ".pub" file. Throws SignatureRefused.
MinisignPublicKey parsePublicKey(std::string_view text);
std::string publicKeyText(const MinisignPublicKey& key);

// Checks the signature file's text over the signed bytes and answers the trusted comment.
// Throws SignatureRefused for a malformed file, a signature by another key, or bytes or a
// comment that do not match.
std::string verifyMinisign(const MinisignPublicKey& key, std::string_view signatureFile,
                           std::string_view signedBytes);

// A signing key: the Ed25519 private key (PEM, as `openssl genpkey -algorithm ed25519` writes
// it) and the minisign key id derived from its public key.
class MinisignSigner {
 public:
  // Throws SignatureRefused when the text is not an Ed25519 private key.
  explicit MinisignSigner(std::string_view privateKeyPem);
  // A fresh key pair (tests make their own keys; none is ever stored).
  static MinisignSigner generate();

  const MinisignPublicKey& publicKey() const { return public_; }
  std::string privateKeyPem() const;
  // The signature file (prehashed "ED" kind) of the bytes with the trusted comment.
  std::string sign(std::string_view bytes, std::string_view trustedComment) const;

 private:
  MinisignSigner() = default;
  std::string pem_;
  MinisignPublicKey public_;
};

}  // namespace quorvel
