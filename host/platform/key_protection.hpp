// Protects the database key so that only this user on this machine can read it back:
// AES-256-GCM under a key derived with HKDF-SHA256 from the machine id, the user id and a fixed
// text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

class KeyProtector {
 public:
  // machineId and userId name the scope; entropy is the program's fixed text.
  KeyProtector(std::string machineId, std::string userId, std::string entropy);
  // The scope of the current process: /etc/machine-id (or the D-Bus copy) and the real uid.
  static KeyProtector forCurrentUser();

  // Answers the protected blob; throws std::runtime_error with a description on failure.
  std::vector<std::uint8_t> protect(const std::vector<std::uint8_t>& secret) const;
  // Answers the secret; throws std::runtime_error when the blob is damaged or from another scope.
  std::vector<std::uint8_t> unprotect(const std::vector<std::uint8_t>& blob) const;

  // The size of the protected blob of a secret of secretSize bytes.
  static std::size_t protectedSize(std::size_t secretSize);
  // True when the blob has the shape of a protected secret of secretSize bytes (its format
  // marker and its length); false means a cut-short or foreign file, not another user's key.
  static bool looksProtected(const std::vector<std::uint8_t>& blob, std::size_t secretSize);

 private:
  std::vector<std::uint8_t> deriveKey(const std::uint8_t* salt, std::size_t saltLen) const;
  std::string machineId_;
  std::string userId_;
  std::string entropy_;
};

}  // namespace quorvel
