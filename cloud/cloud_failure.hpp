// A request the cloud service refuses: the HTTP status, the code the device shows (through its
// message catalogue) and the English text it keeps beside it.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel::cloud {

// Codes of the service's error answers, {"code": ..., "error": ...}.
namespace codes {
inline constexpr const char* kBadRequest = "BAD_REQUEST";
inline constexpr const char* kUnauthorized = "UNAUTHORIZED";
inline constexpr const char* kDeviceRevoked = "DEVICE_REVOKED";
inline constexpr const char* kForbidden = "FORBIDDEN";
inline constexpr const char* kNotFound = "NOT_FOUND";
inline constexpr const char* kMethodNotAllowed = "METHOD_NOT_ALLOWED";
inline constexpr const char* kConflict = "CONFLICT";
inline constexpr const char* kPayloadTooLarge = "PAYLOAD_TOO_LARGE";
inline constexpr const char* kTooManyRows = "TOO_MANY_ROWS";
inline constexpr const char* kTooManyAttempts = "TOO_MANY_ATTEMPTS";
inline constexpr const char* kInternal = "INTERNAL";
inline constexpr const char* kUnavailable = "UNAVAILABLE";
}  // namespace codes

class CloudFailure : public std::runtime_error {
 public:
  CloudFailure(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status_(status), code_(std::move(code)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }

 private:
  int status_;
  std::string code_;
};

inline CloudFailure badRequest(const std::string& message) {
  return {400, codes::kBadRequest, message};
}

}  // namespace quorvel::cloud
