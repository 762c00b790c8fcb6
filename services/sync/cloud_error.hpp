// CloudError: a failed exchange with the cloud service, with the service's code ("UNAUTHORIZED",
// "DEVICE_REVOKED", ...) or one of the device's own: OFFLINE, NOT_LINKED, INTERNAL.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

class CloudError : public std::runtime_error {
 public:
  CloudError(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }
  std::string message() const { return what(); }

 private:
  std::string code_;
};

inline CloudError offline(const std::string& message) {
  return CloudError("OFFLINE", message);
}

}  // namespace quorvel
