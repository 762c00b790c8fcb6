// DomainError: a failure the user can act on, carrying a fixed code the screens translate,
// an English message for logs and fallback display, and optional machine-readable details.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvel {

class DomainError : public std::runtime_error {
 public:
  // details is null when the error carries none, otherwise a JSON object.
  DomainError(std::string code, const std::string& message, nlohmann::json details = nullptr)
      : std::runtime_error(message), code_(std::move(code)), details_(std::move(details)) {}

  const std::string& code() const { return code_; }
  std::string message() const { return what(); }
  const nlohmann::json& details() const { return details_; }

 private:
  std::string code_;
  nlohmann::json details_;
};

// True when the exception is a DomainError (any other exception is a fault or a host error).
inline bool isDomainError(const std::exception& e) {
  return dynamic_cast<const DomainError*>(&e) != nullptr;
}

}  // namespace quorvel
